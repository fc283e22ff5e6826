/*
 * Runs the recorder window and turns its button states into one movie recording in ActMpg. Record
 * checks the file name, starts ActMpg and asks the checked 2D or 3D source for pictures. The
 * sources answer through AddSlide, which passes the picture on together with the state of
 * MPEGPlay, so that button decides between opening the movie and appending to it. Stopping and
 * closing both end the recording, release the buttons and uncheck the movie items of the sources.
 * The checked state of MPEGRecord marks a running session for the play and close handlers.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "output/CreateMPEGFile.h"
#include "core/FileNaming.h"
#include "state/AnalysisState.h"
#include "platform/WindowActivation.h"

// Null while no recorder exists; the destructor resets it, so test it before use.
TCreateMPEGFile* CreateMPEGFile = nullptr;

namespace {

// The buttons are checkable, so a click handler finds the new state already set and isChecked()
// tells whether the button was pressed or released.
QToolButton* RecorderButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setCheckable(true);
  return b;
}

}  // namespace

TCreateMPEGFile::TCreateMPEGFile(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("CreateMPEGFile");
  setWindowTitle("create MPEG file");
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  MPEGRecord = RecorderButton(this, "MPEGRecord", "record", "if activated the recording of the MPEG-file is started");
  MPEGPlay = RecorderButton(this, "MPEGPlay", "play", "if activated each new slide will be added to the MPEG-movie");
  MPEGPause = RecorderButton(this, "MPEGPause", "pause", "if activated the recording is interrupted");
  MPEGStop = RecorderButton(this, "MPEGStop", "stop", "stops the recording and closes the MPEG-file");
  for (QToolButton* b : {MPEGRecord, MPEGPlay, MPEGPause, MPEGStop}) buttons->addWidget(b);
  // Only record can be pressed at first; MPEGRecordClick enables the other three once ActMpg has
  // started, and ReleaseButtons disables them again.
  for (QToolButton* b : {MPEGPlay, MPEGPause, MPEGStop}) b->setEnabled(false);
  layout->addLayout(buttons);

  auto* name = new QHBoxLayout;
  MPEGFileNameLabel = new QLabel("filename: ", this);
  MPEGFileNameEdit = new QLineEdit(this);
  MPEGFileNameEdit->setObjectName("MPEGFileNameEdit");
  MPEGFileNameEdit->setToolTip("enter the filename of the MPEG-file without extension");
  name->addWidget(MPEGFileNameLabel);
  name->addWidget(MPEGFileNameEdit);
  layout->addLayout(name);

  auto* quality = new QHBoxLayout;
  Label1 = new QLabel("quality", this);
  tbQuant = new QSlider(Qt::Horizontal, this);
  tbQuant->setObjectName("tbQuant");
  tbQuant->setRange(0, 7);
  tbQuant->setValue(1);
  tbQuant->setToolTip("allows to either increase the quality or to increase the compression ");
  Label2 = new QLabel("compr.", this);
  quality->addWidget(Label1);
  quality->addWidget(tbQuant);
  quality->addWidget(Label2);
  layout->addLayout(quality);

  auto* frequency = new QGroupBox("frequency", this);
  frequency->setObjectName("MPEGFrequency");
  frequency->setToolTip("enter the frequency for the movie");
  auto* grid = new QGridLayout(frequency);
  // The position in this list is the FrequencyIndex handed to the movie: 0 is 24 Hz, 2 is 8 Hz, 5
  // is 1 Hz. Reordering the captions changes what a recording receives.
  const char* items[6] = {"24 Hz", "12 Hz", "8 Hz", "4 Hz", "2 Hz", "1 Hz"};
  for (int i = 0; i < 6; ++i) {
    MPEGFrequency[i] = new QRadioButton(items[i], frequency);
    // Two columns filled row by row: i = 3 ("4 Hz") goes to row 1, column 1.
    grid->addWidget(MPEGFrequency[i], i / 2, i % 2);
  }
  MPEGFrequency[2]->setChecked(true);
  layout->addWidget(frequency);

  auto* slide = new QHBoxLayout;
  MPEGActSlideLabel = new QLabel("act slide: ", this);
  MPEGActSlide = new QLineEdit("0", this);
  MPEGActSlide->setObjectName("MPEGActSlide");
  MPEGActSlide->setReadOnly(true);
  slide->addWidget(MPEGActSlideLabel);
  slide->addWidget(MPEGActSlide);
  layout->addLayout(slide);

  auto* boxes = new QHBoxLayout;
  MJPEGOnly = new QCheckBox("MJPEG", this);
  MJPEGOnly->setObjectName("MJPEGOnly");
  MJPEGOnly->setToolTip("if deactivated an additonal encoding is used resulting in about 50 % higher compression");
  MJPEGOnly->setChecked(true);
  MPEGTotalScreen = new QCheckBox("total screen", this);
  MPEGTotalScreen->setObjectName("MPEGTotalScreen");
  boxes->addWidget(MJPEGOnly);
  boxes->addWidget(MPEGTotalScreen);
  layout->addLayout(boxes);
  layout->setContentsMargins(2, 2, 2, 2);
  adjustSize();

  // The clicked signal comes from the user only, not from setChecked. The handlers can therefore
  // release each other's buttons without setting off another handler.
  connect(MPEGRecord, &QToolButton::clicked, this, [this] { MPEGRecordClick(); });
  connect(MPEGPlay, &QToolButton::clicked, this, [this] { MPEGPlayClick(); });
  connect(MPEGPause, &QToolButton::clicked, this, [this] { MPEGPauseClick(); });
  connect(MPEGStop, &QToolButton::clicked, this, [this] { MPEGStopClick(); });
}

TCreateMPEGFile::~TCreateMPEGFile() {
  // Ends a recording still running when the window is destroyed without having been closed.
  ActMpg.Stop();
  if (CreateMPEGFile == this) CreateMPEGFile = nullptr;
}

// The radio buttons share one parent and exclude each other, so the first checked one is the
// choice. Index 2, the 8 Hz preset, stands in if none is checked.
int TCreateMPEGFile::FrequencyIndex() const {
  for (int i = 0; i < 6; ++i)
    if (MPEGFrequency[i]->isChecked()) return i;
  return 2;
}

// Pressing record starts a movie; pressing it again releases the button and counts as stop. A
// blank or refused name, or a failed start, lets the button up again and leaves the other buttons
// disabled.
void TCreateMPEGFile::MPEGRecordClick() {
  if (!MPEGRecord->isChecked()) {
    MPEGStopClick();
    return;
  }
  const std::string name = MPEGFileNameEdit->text().trimmed().toStdString();
  if (name.empty() || !AcceptNewName(name)) {
    MPEGRecord->setChecked(false);
    return;
  }
  if (!ActMpg.Start(MovieFilePath(name))) {
    MPEGRecord->setChecked(false);
    return;
  }
  for (QToolButton* b : {MPEGPlay, MPEGPause, MPEGStop}) b->setEnabled(true);
  MPEGActSlide->setText("0");
  // Recording() is asked again for each source because a grab can end the recording through
  // AddSlide.
  for (TMovieSource* source : {Source3D, Source2D}) {
    if (!source || !source->MovieItemChecked() || !Recording()) continue;
    source->GrabMovieSlide();  // with MPEGPlay up: opens the movie
    // The opening grab may have ended the recording; the play button must then stay up.
    if (!Recording()) return;
    // Set from code, so MPEGPlayClick does not run and pause and stop have to be released here.
    // With play down, the next grab appends instead of opening.
    MPEGPlay->setChecked(true);
    MPEGPause->setChecked(false);
    MPEGStop->setChecked(false);
    source->GrabMovieSlide();  // the first slide
  }
}

void TCreateMPEGFile::ReleaseButtons() {
  for (QToolButton* b : {MPEGRecord, MPEGPlay, MPEGPause, MPEGStop}) b->setChecked(false);
  for (QToolButton* b : {MPEGPlay, MPEGPause, MPEGStop}) b->setEnabled(false);
}

// The order matters: ReleaseButtons lets MPEGRecord up before close(), so closeEvent does not take
// the recording for a running one and call this method again.
void TCreateMPEGFile::MPEGStopClick() {
  ActMpg.Stop();
  MPEGActSlide->setText("0");
  ReleaseButtons();
  for (TMovieSource* source : {Source3D, Source2D})
    if (source) source->UncheckMovieItem();
  close();
}

// Play stays down only during a recording. Releasing it by hand leaves pause as it is; slides then
// stop being appended just the same.
void TCreateMPEGFile::MPEGPlayClick() {
  if (!MPEGRecord->isChecked()) {
    MPEGPlay->setChecked(false);
    return;
  }
  if (MPEGPlay->isChecked()) {
    MPEGPause->setChecked(false);
    MPEGStop->setChecked(false);
  }
}

void TCreateMPEGFile::MPEGPauseClick() {
  // No action of its own: pressing it releases MPEGPlay, so no slides are added.
  if (MPEGPause->isChecked()) {
    MPEGPlay->setChecked(false);
    MPEGStop->setChecked(false);
  }
}

// The options are read from the controls at each call, not once at the start. When the movie
// refuses the picture, the slide counter keeps its old text and the caller gets false.
bool TCreateMPEGFile::AddSlide(const QImage& picture) {
  TMovieSlideOptions options;
  options.MJPEGOnly = MJPEGOnly->isChecked();
  options.FrequencyIndex = FrequencyIndex();
  options.QualityIndex = tbQuant->value();
  if (!ActMpg.AddSlide(picture, MPEGPlay->isChecked(), options)) return false;
  MPEGActSlide->setText(QString::number(ActMpg.ActSlide));
  return true;
}

void TCreateMPEGFile::FormActivate() {
  // The total screen choice can be used only while the 2D window is the one with a checked movie
  // item.
  MPEGTotalScreen->setEnabled(Source2D && Source2D->MovieItemChecked());
  Analysis.LastActiveWindowCode = 44;
}

void TCreateMPEGFile::closeEvent(QCloseEvent* event) {
  // Closing by the window frame during a recording takes the same path as the stop button.
  if (MPEGRecord->isChecked()) MPEGStopClick();
  // Needed for a window closed without a recording, where MPEGStopClick has not unchecked the
  // items.
  for (TMovieSource* source : {Source3D, Source2D})
    if (source) source->UncheckMovieItem();
  event->accept();
}

void TCreateMPEGFile::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event arrives when the window gains and when it loses activation; only the gain counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}
