/*
 * Draws the trace under the cursor as a vertical wiggle beside the 2D window, or its amplitude or
 * phase spectrum, or all traces of a second file. ActualizeImage prepares the values for the
 * chosen mode and passes them in a Draw record to DrawWiggleWindowTraces, which paints them into
 * Picture. The scales and first values left behind by drawing are what Image1MouseMove uses to
 * turn a pixel back into amplitude and time or frequency, so both must use the same formulas.
 * Reading another file replaces the global Profile, and the header of the shown line is therefore
 * read back afterwards.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis2d/WiggleWindow.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "display/DisplayTrace.h"
#include "display/PixelSteps.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "platform/WindowFit.h"
#include "processing/SpectraAttributes.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {

// Rounds to the nearest integer; in the default rounding mode halves go to the even neighbour, so
// 2.5 gives 2.
int32_t Rnd(double v) { return int32_t(std::nearbyint(v)); }

std::string UpperFileName(const std::string& name) {
  std::string s = FromStoredName(name).filename().string();
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return Utf8Left(s, 20);
}

}  // namespace

// Larger values get fewer decimals: 1234.5 is shown with one, 50 with three, 0.5 with five. The
// limits themselves belong to the finer side, so exactly 1000 still has three.
std::string WiggleReadoutNumber(double Value) {
  const double a = std::fabs(Value);
  return FormatFixed(Value, 0, a > 1000 ? 1 : a > 10 ? 3 : 5);
}

TWiggleWindowForm::TWiggleWindowForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("WiggleWindowForm");
  setWindowTitle("act trace");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel_ = panel;
  auto* top = new QHBoxLayout(panel);
  RadioGroup1 = new RadioGroup("", {"current trace", "ampl.spectrum", "phase spectr.", "2. line", "other channels"},
                               panel);
  RadioGroup1->setObjectName("RadioGroup1");
  // "other channels" stays hidden until FormShow finds the crosshole mode on.
  RadioGroup1->Item(4)->hide();
  RadioGroup1->SetItemIndex(0);
  top->addWidget(RadioGroup1);
  auto* options = new QVBoxLayout;
  OpenSecondLine = new QPushButton("open", panel);
  TraceNormalize = new QCheckBox("normalize", panel);
  TraceNormalize->setChecked(true);
  AutoSize = new QCheckBox("AutoSize", panel);
  AutoDock = new QCheckBox("dock", panel);
  ViewSecTrace = new QCheckBox("view sec.trace", panel);
  SpinUp = new QToolButton(panel);
  SpinUp->setArrowType(Qt::UpArrow);
  SpinDown = new QToolButton(panel);
  SpinDown->setArrowType(Qt::DownArrow);
  SpectrumScaleEdit = new QSpinBox(panel);
  SpectrumScaleEdit->setRange(1, 10);
  SpectrumScaleEdit->setPrefix("frequ.scale ");
  for (QWidget* w : std::initializer_list<QWidget*>{OpenSecondLine, TraceNormalize, AutoSize, AutoDock, ViewSecTrace,
                                                     SpectrumScaleEdit, SpinUp, SpinDown})
    options->addWidget(w);
  top->addLayout(options);
  ListBox1 = new QListWidget(panel);
  // The two empty rows must exist, as Image1MouseMove writes amplitude and time into items 0 and 1
  // without creating them.
  ListBox1->addItems({"", ""});
  ListBox1->setMaximumHeight(50);
  top->addWidget(ListBox1);
  layout->addWidget(panel);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setMinimumSize(120, 200);
  // With tracking on, moves arrive without a pressed button, and the event filter passes them to
  // Image1MouseMove.
  Image1->setMouseTracking(true);
  Image1->installEventFilter(this);
  layout->addWidget(Image1, 1);
  OpenSecondLine->hide();
  SpectrumScaleEdit->hide();
  SpinUp->hide();
  SpinDown->hide();
  for (int i = 0; i < RadioGroup1->ItemCount(); ++i)
    connect(RadioGroup1->Item(i), &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
  connect(OpenSecondLine, &QPushButton::clicked, this, [this] { OpenSecondLineClick(); });
  connect(TraceNormalize, &QCheckBox::clicked, this, [this] { TraceNormalizeClick(); });
  connect(SpinUp, &QToolButton::clicked, this, [this] { SpinButtonClick(true); });
  connect(SpinDown, &QToolButton::clicked, this, [this] { SpinButtonClick(false); });
  connect(AutoDock, &QCheckBox::clicked, this, [this] {
    // Docking is done inside DoAutoSize, which returns early unless AutoSize is checked.
    if (AutoDock->isChecked()) AutoSize->setChecked(true);
    DoAutoSize();
  });
  connect(AutoSize, &QCheckBox::clicked, this, [this] {
    if (AutoSize->isChecked()) DoAutoSize();
  });
  resize(300, 600);
}

// 0 is the current trace, 1 the amplitude spectrum, 2 the phase spectrum, 3 the second line and 4
// the other channels. If no button is chosen it counts as 0.
int TWiggleWindowForm::Mode() const { return std::max(RadioGroup1->ItemIndex(), 0); }

void TWiggleWindowForm::FormShow() {
  const GlobalSettingsState& g = GlobalSettings;
  const WindowSettingsState& ws = WindowSettings;
  if (ws.WiggleWindowWidth > 0 || ws.WiggleWindowHeight > 0) {
    int w = ws.WiggleWindowWidth > 0 ? ws.WiggleWindowWidth : width();
    int h = ws.WiggleWindowHeight > 0 ? ws.WiggleWindowHeight : height();
    // A size kept from a larger screen is cut to this one.
    if (Analysis.ScreenWidth > 0) w = std::min(w, Analysis.ScreenWidth);
    if (Analysis.ScreenHeight > 0) h = std::min(h, Analysis.ScreenHeight);
    resize(w, h);
  }
  if (g.Lumox2DMode) {
    RadioGroup1->SetItemText(1, "ampl. spectrum");
    RadioGroup1->Item(3)->hide();
    RadioGroup1->Item(4)->hide();
    RadioGroup1->SetItemIndex(0);
  } else if (g.CrossholeMode) {
    RadioGroup1->SetItemText(1, "ampl. spectrum");
    RadioGroup1->Item(3)->show();
    RadioGroup1->Item(4)->show();
  }
  // The height left over when image and panel are taken off the window. DoAutoSize subtracts it,
  // so it has to be set first.
  WiggleFrameHeight = height() - Image1->height() - panel_->height();
  // As activation sizes it: the window system may activate it only later.
  DoAutoSize();
  OpenSecondLine->setVisible(Mode() == 3);
  // Each showing starts the manual scale from the plot's own; the spin buttons change only this
  // copy.
  WiggleManualScale = Plot.WiggleScale;
  NewPicture();
}

void TWiggleWindowForm::DoAutoSize() {
  if (!AutoSize->isChecked()) {
    // The design height, or what the controls need at this font.
    panel_->setFixedHeight(std::max(100, panel_->layout()->minimumSize().height()));
    return;
  }
  const auto* analysis = qobject_cast<const TDataAnalysis*>(parentWidget());
  if (!analysis || !analysis->Image[1]) return;
  // The two images start at the same height on the screen.
  const QWidget* image = analysis->Image[1];
  // The panel is made just high enough for the wiggle image to start level with the section image,
  // but at least 20 pixels.
  panel_->setFixedHeight(std::max(image->y() + WindowSettings.MainWindowFrameHeight - WiggleFrameHeight, 20));
  // The window grows or shrinks by the difference of the image heights: 600 high with its image at
  // 450 against a section image of 600 gives 750.
  const int h = height() + (image->height() - Image1->height());
  int x = this->x();
  const QRect frame = analysis->frameGeometry();
  // The window moves to the right of the 2D window only if its full width fits on the screen
  // there; otherwise it keeps its horizontal position. A screen width of 0 counts as unknown and
  // does not hinder docking.
  if (AutoDock->isChecked() && (Analysis.ScreenWidth <= 0 || frame.right() + width() < Analysis.ScreenWidth))
    x = frame.right() + 1;
  resize(width(), std::max(h, 100));
  move(x, frame.top());
  KeepOnScreen(this);
}

void TWiggleWindowForm::NewPicture() {
  Picture = QImage(std::max(Image1->width(), 1), std::max(Image1->height(), 1), QImage::Format_RGB32);
  Picture.fill(Qt::white);
  Image1->setPixmap(QPixmap::fromImage(Picture));
}

void TWiggleWindowForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The old drawing is dropped, not scaled; the view stays white until the next trace is drawn.
  NewPicture();
}

void TWiggleWindowForm::closeEvent(QCloseEvent* event) {
  WindowSettings.WiggleWindowWidth = width();
  WindowSettings.WiggleWindowHeight = height();
  QWidget::closeEvent(event);
}

bool TWiggleWindowForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseMove) {
    const auto* e = static_cast<QMouseEvent*>(event);
    Image1MouseMove(e->pos().x(), e->pos().y());
  }
  // The event is only observed, so the label still gets it.
  return QWidget::eventFilter(watched, event);
}

bool TWiggleWindowForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) DoAutoSize();
  return QWidget::event(event);
}

// Changes only which controls are visible. The picture itself follows with the next ActualizeImage
// or redraw.
void TWiggleWindowForm::RadioGroup1Click() {
  const int mode = Mode();
  ViewSecTrace->setVisible(mode != 1);
  SpectrumScaleEdit->setVisible(mode == 1);
  OpenSecondLine->setVisible(mode == 3);
}

void TWiggleWindowForm::OpenSecondLineClick() {
  FileDialogRequest q;
  q.InitialFolder = Dirs.ProjectDirectory;
  q.Filter = "all data|*.??t";
  const FileDialogResult r = ChooseFileToOpen(q);
  if (!r.Accepted || r.Files.empty()) return;
  // A line its traces contradict is not drawn as its header says.
  Files.HeaderFileName = HeaderFileNameFromDataName(r.Files[0]);
  ReadParameterFile(1, 1, 0);
  const bool opens = !Flags.ParameterFileReadError && CheckOpenedProfile(r.Files[0]);
  ReadHeaderOfLineSlot(1);
  if (!opens) return;
  SecondFileName = r.Files[0];
  Draw d;
  d.title = UpperFileName(SecondFileName);
  d.secondFile = true;
  DrawWiggleWindowTraces(d);
}

// The spin buttons set the manual scale, which has an effect only while normalizing is off.
void TWiggleWindowForm::TraceNormalizeClick() {
  SpinUp->setVisible(!TraceNormalize->isChecked());
  SpinDown->setVisible(!TraceNormalize->isChecked());
  Redraw();
}

void TWiggleWindowForm::SpinButtonClick(bool Up) {
  // The steps are not inverse to each other: one up and one down leaves 1.2 * 0.8 = 0.96 of the
  // scale.
  WiggleManualScale *= Up ? 1.2f : 0.8f;
  Redraw();
}

void TWiggleWindowForm::Redraw() {
  // The redraws of the window's own controls use line 1 and cursor time 0.
  if (Mode() == 3 || Mode() == 4) {
    Draw d;
    d.secondFile = true;
    d.title = UpperFileName(SecondFileName);
    DrawWiggleWindowTraces(d);
  } else if (!Files.DataFileNames[1].empty()) {
    ActualizeImage(lastYStart_, lastYEnd_, 0, 1);
  }
}

// Shows the time window YStart to YEnd for the chosen mode. The window is stored so that Redraw
// can repeat it when one of this window's own controls changes. Modes 0 to 2 use the samples
// already in TraceData and the current Profile, while modes 3 and 4 read their traces from a file.
void TWiggleWindowForm::ActualizeImage(float YStart, float YEnd, float CursorTime, int ActWindow) {
  lastYStart_ = YStart;
  lastYEnd_ = YEnd;
  const int mode = Mode();
  const int32_t ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
  if (mode == 0) {
    WiggleShownStart = YStart;
    WiggleShownEnd = YEnd;
    Draw d;
    d.values = &TraceData;
    d.slot = ActWindow;
    d.cursorTime = CursorTime;
    d.title = "act.trace";
    d.valueTime = float(Profile.StartTime);
    d.interval = Profile.TimeIncrement;
    d.count = ns;
    DrawWiggleWindowTraces(d);
    const int other = ActWindow == 2 ? 1 : 2;
    if (ViewSecTrace->isChecked() && Plot.PlotShowSecondLine && !Files.DataFileNames[size_t(other)].empty()) {
      const int32_t trace = Analysis.CursorTraceNumber;
      // From here Profile describes the other line, so start time, interval and sample count in
      // the second Draw are those of that line and not of the one under the mouse.
      ReadHeaderOfLineSlot(other);
      int32_t size = 0;
      TraceRecordSize(size);
      RecordFile f;
      auto second = std::make_unique<FilterArray>();
      // Cleared first so that samples the read does not deliver are drawn as zero.
      second->fill(0);
      if (!Flags.ParameterFileReadError && f.Open(Files.DataFileNames[size_t(other)], size, RecordFileMode::Read) &&
          trace >= 1 && trace <= Profile.NumberOfTraces) {
        LargeSeek(f, trace - 1);
        ReadTraceRecord(f, *second, int32_t(Profile.NumberOfSamples));
        Draw s;
        s.values = second.get();
        s.slot = other;
        // Keeps the first trace in the picture; the second is then drawn over it in gray.
        s.erase = false;
        s.cursorTime = CursorTime;
        s.valueTime = float(Profile.StartTime);
        s.interval = Profile.TimeIncrement;
        s.count = int32_t(Profile.NumberOfSamples);
        DrawWiggleWindowTraces(s);
      }
      // The read-out goes on with the line under the mouse.
      ReadHeaderOfLineSlot(ActWindow);
    }
  } else if ((mode == 1 || mode == 2) && Profile.TimeIncrement > 0) {
    const float dt = Profile.TimeIncrement;
    const double t0 = Profile.StartTime;
    // Turns the time window into sample offsets. With a start time of 0 and an interval of 0.5,
    // the window 10 to 60 gives i1 = 20 and i2 = 120.
    const int32_t i1 = std::clamp(Rnd((YStart - t0) / dt), 0, ns), i2 = Rnd((YEnd - t0) / dt);
    auto x = std::make_unique<FilterArray>(TraceData), spectrum = std::make_unique<FilterArray>();
    if (mode == 1) {
      for (int32_t k = 1; k <= ns; ++k) {
        const double t = (k - 1) * double(dt) + t0;
        float& v = (*x)[size_t(k)];
        // Samples outside the window are zeroed and those next to its ends are damped, because a
        // hard cut would smear the amplitude spectrum. Their positions are kept, as a shift in
        // time does not change amplitudes.
        if (t < YStart || t > YEnd) v = 0;
        if (k <= i1 + 5) v *= float(0.5 - 0.5 * std::cos((k - i1) * 1.5707 / 5));
        else if (k >= i2 - 5) v *= float(0.5 - 0.5 * std::cos((i2 - k) * 1.5707 / 5));
      }
    } else {
      // Phase does depend on position, so the window is moved to the front: with i1 = 20, sample
      // 21 goes to place 1. Working in place is possible because each read lies at or ahead of the
      // place being written.
      for (int32_t k = 1; k <= ns; ++k) (*x)[size_t(k)] = i1 + k <= std::min(i2, ns) ? (*x)[size_t(i1 + k)] : 0.0f;
    }
    int32_t m = 2;
    NextPowerOfTwo(std::max(ns, 1), m);
    // Fills the trace with zeros up to the transform length; 1000 samples give m = 1024 and zeros
    // in 1001 to 1024.
    std::fill(x->begin() + 1 + ns, x->begin() + 1 + m, 0.0f);
    float df = 0;
    if (mode == 1) AmplitudeSpectrum(*x, *spectrum, m, df, dt);
    else PhaseSpectrum(*x, *spectrum, m, df, dt);
    // Every bin of the transform is shown, also when the trace is not a power of two long.
    WiggleSampleCount = m / 2;
    WiggleSampleInterval = df;
    WiggleShownStart = 0;
    WiggleShownEnd = float(WiggleSampleCount - 1) * df;
    WiggleFirstSampleTime = 0;
    // A frequency scale of 4 shows the lowest quarter of the range. The phase spectrum keeps the
    // full range, and its mode hides the control.
    if (mode == 1) WiggleShownEnd /= float(std::max(SpectrumScaleEdit->value(), 1));
    Draw d;
    d.values = spectrum.get();
    d.spectrum = true;
    d.title = mode == 1 ? "ampl. spectrum" : "phase spectrum";
    d.valueTime = 0;
    d.interval = df;
    d.count = WiggleSampleCount;
    DrawWiggleWindowTraces(d);
  } else if (mode == 3 || mode == 4) {
    WiggleShownStart = YStart;
    WiggleShownEnd = YEnd;
    Draw d;
    d.secondFile = true;
    if (mode == 4) {
      SecondFileName = Dirs.ProjectDirectory + "/dummy.dat";
      d.cursorTime = CursorTime;
    }
    d.title = UpperFileName(SecondFileName);
    DrawWiggleWindowTraces(d);
    if (mode == 4 && Slots.ShownLineCount > 1 && Plot.PlotShowSecondLine && ViewSecTrace->isChecked()) {
      SecondFileName = Dirs.ProjectDirectory + "/dummyda1.dat";
      // The second channel file goes over the first, using the same Draw with only erasing turned
      // off and a new name and title.
      d.erase = false;
      d.title = UpperFileName(SecondFileName);
      DrawWiggleWindowTraces(d);
    }
  }
}

// Paints one prepared trace, or every trace of SecondFileName side by side, with time running
// downwards. The scale members it sets stay valid for the mouse read-out until the next drawing.
// WiggleShownStart and WiggleShownEnd must be set by the caller beforehand.
void TWiggleWindowForm::DrawWiggleWindowTraces(const Draw& D) {
  if (AutoSize->isChecked()) DoAutoSize();
  // Must happen before the painter starts, since NewPicture replaces the image being painted on.
  if (Picture.isNull() || Picture.size() != Image1->size()) NewPicture();
  const int w = Picture.width(), h = Picture.height(), top = Slots.PlotMarginTop;
  QPainter p(&Picture);
  p.setFont(ProgramFonts.NumberFont.Font);
  if (D.erase) p.fillRect(Picture.rect(), QColor(0, 255, 255));
  p.setPen(Qt::black);
  if (top > 0 && !D.title.empty()) p.drawText(5, top / 2, QString::fromStdString(D.title));
  const int mode = Mode();
  if (mode == 0) {
    p.setPen(QPen(Qt::red, 1, Qt::DotLine));
    p.drawLine(w / 2, top, w / 2, h);
  }
  // The traces to draw: one given trace, or every trace of a file.
  RecordFile f;
  int32_t traces = 1, count = D.count;
  float valueTime = D.valueTime, interval = D.interval;
  auto buffer = std::make_unique<FilterArray>();
  static FilterArray gained;
  const bool fromFile = D.secondFile;
  const auto finishFile = [&] {
    f.Close();
    ReadHeaderOfLineSlot(1);
  };
  if (fromFile) {
    if (SecondFileName.empty()) return;
    Files.HeaderFileName = HeaderFileNameFromDataName(SecondFileName);
    ReadParameterFile(1, 1, 0);
    int32_t size = 0;
    TraceRecordSize(size);
    if (Flags.ParameterFileReadError || !f.Open(SecondFileName, size, RecordFileMode::Read)) {
      finishFile();
      return;
    }
    traces = WiggleTraceCount = std::max(Profile.NumberOfTraces, 0);
    valueTime = float(Profile.StartTime);
    interval = Profile.TimeIncrement;
    count = int32_t(Profile.NumberOfSamples);
  } else {
    WiggleTraceCount = 1;
  }
  // Written as negated comparisons so that NaN limits or intervals are turned away too.
  if (!(WiggleShownEnd > WiggleShownStart) || !(interval > 0) || traces < 1) {
    if (fromFile) finishFile();
    return;
  }
  WiggleSampleInterval = interval;
  WiggleFirstSampleTime = valueTime;
  WiggleSampleCount = count;
  // Ten pixels are left free, five on each side. A picture 310 wide with 100 traces gives columns
  // of 3 pixels; with more than about 600 traces the width rounds to 0 and the file cannot be
  // shown.
  WiggleTraceWidth = Rnd(double(w - 10) / traces);
  if (WiggleTraceWidth <= 0 && fromFile) {
    // The painter ends before the message appears, because a dialog can let a resize through, and
    // resizeEvent replaces Picture. Afterwards the window falls back to the current trace.
    p.end();
    finishFile();
    ShowErrorAbort("window too small for secondary file");
    RadioGroup1->SetItemIndex(0);
    RadioGroup1Click();
    return;
  }
  for (int32_t t = 1; t <= traces; ++t) {
    const FilterArray* v = D.values;
    if (fromFile) {
      buffer->fill(0);
      // A failed read ends the loop; the traces drawn up to then remain.
      if (!ReadTraceRecord(f, *buffer, count)) break;
      v = buffer.get();
    }
    // The display gains of the plot, as the section shows the trace.
    if (!D.spectrum && (Plot.PlotAGCGain || Plot.PlotEnergyDecay)) {
      // The gains work on a copy, so TraceData keeps its values for the next drawing.
      if (v != &gained) gained = *v;
      auto out = std::make_unique<FilterArray>();
      if (Plot.PlotAGCGain &&
          CurrentDisplayGainServices().ApplyAgcGain(gained, *out, Plot.PlotAGCWindow, Plot.PlotDataScale, count, 10000.0f))
        std::copy(out->begin() + 1, out->begin() + 1 + count, gained.begin() + 1);
      if (Plot.PlotEnergyDecay) {
        // The decay curve belongs to the line slot the trace came from, and the index is held
        // within the slots 1 to 4.
        const FilterArray& curve = StoredTraceBuffer(std::clamp(D.slot, 1, 4));
        for (int32_t i = 1; i <= count; ++i) gained[size_t(i)] *= curve[size_t(i)];
      }
      v = &gained;
    }
    float largest = 0;
    // Taken over the whole trace and not just the shown window, so the normalized size does not
    // change when the time window moves.
    for (int32_t i = 1; i <= count; ++i) largest = std::max(largest, std::fabs((*v)[size_t(i)]));
    // A wiggle swings to both sides of the middle, an amplitude spectrum rises from the left edge
    // and may use the full width. At 310 pixels and a largest value of 100, the wiggle scale is
    // 300 / 200 = 1.5, the spectrum scale 300 / 100 = 3.
    if (D.spectrum) largest /= 2;
    // Samples count from 1: start 10, first sample at 0 and interval 0.5 give i1 = 21. The result
    // may lie outside the trace; such rows are drawn at the middle of the picture.
    const int32_t i1 = Rnd((WiggleShownStart - valueTime) / interval) + 1;
    const int32_t i2 = Rnd((WiggleShownEnd - valueTime) / interval) + 1;
    if (i2 <= i1) break;
    if (TraceNormalize->isChecked() || D.spectrum) {
      // A trace of zeros gets scale 0 and is drawn as a straight line; Image1MouseMove then gives
      // no reading instead of dividing by it.
      WiggleAmplitudeScale = largest > 0 ? float(w - 10) / (2 * largest) : 0.0f;
      // Shrinks the swing to one trace's share of the width, so neighbouring traces do not run
      // into each other.
      if (fromFile) WiggleAmplitudeScale /= float(WiggleTraceCount);
    } else {
      WiggleAmplitudeScale = WiggleManualScale;
    }
    WiggleTimeScale = float(h - top) / float(i2 - i1 + 1);
    WiggleFirstShownValue = i1;
    WiggleShownValues = i2 - i1 + 1;
    const TPixelSteps rows{WiggleTimeScale, top};
    p.setPen(D.erase ? Qt::black : Qt::gray);
    QPolygon line;
    // Held between 2 and 65000 points; a longer trace is drawn in several pieces.
    const int32_t limit = std::min<int32_t>(std::max(Plot.MaxPolygonPoints, 2), 65000);
    for (int32_t d = 1; d <= i2 - i1 + 1; ++d) {
      const int32_t i = i1 + d - 1;
      int x;
      if (i < 1 || i > count) x = w / 2;
      else if (D.spectrum) x = Rnd((*v)[size_t(i)] * WiggleAmplitudeScale) + (t - 1) * WiggleTraceWidth + 5;
      else x = Rnd((*v)[size_t(i)] * WiggleAmplitudeScale) + (t - 1) * WiggleTraceWidth + WiggleTraceWidth / 2 + 5;
      const int y = rows.PixelOf(d);
      if (line.size() >= limit) {
        p.drawPolyline(line);
        line.clear();
      }
      line << QPoint(x, y);
    }
    if (line.size() > 1) p.drawPolyline(line);
  }
  if (fromFile) finishFile();
  if ((mode == 0 || mode == 4) && WiggleTimeScale > 0 && WiggleSampleInterval > 0) {
    p.setPen(QPen(Qt::red, 1));
    const TPixelSteps rows{WiggleTimeScale, top};
    // The same counting as the rows above: cursor time 30 with start 10 and interval 0.5 is row
    // 41.
    const int y = rows.PixelOf((double(D.cursorTime) - WiggleShownStart) / WiggleSampleInterval + 1);
    p.drawLine(0, y, w, y);
  }
  p.end();
  Image1->setPixmap(QPixmap::fromImage(Picture));
}

// Reverses the drawing formulas to read amplitude and time or frequency from a pixel. Nothing is
// shown until a drawing has left usable scales.
void TWiggleWindowForm::Image1MouseMove(int X, int Y) {
  if (!(WiggleAmplitudeScale > 0) || !(WiggleTimeScale > 0) || WiggleTraceWidth <= 0) return;
  const bool spectrum = Mode() == 1 || Mode() == 2;
  // Wiggles are drawn around the middle of their column and spectra from its left edge, so half a
  // column is taken off only for wiggles.
  if (!spectrum) X -= WiggleTraceWidth / 2;
  // Only a drawn trace is named: a spectrum's peak lies a full trace width from
  // the left edge and belongs to that one trace, not to a next one.
  const int a = std::clamp((X - 5) / WiggleTraceWidth, 0, std::max(WiggleTraceCount, 1) - 1);
  const double A = double(X - a * WiggleTraceWidth - 5) / WiggleAmplitudeScale;
  // The value drawn nearest to the pointer's row, named by its own time or
  // frequency: the row alone, unrounded, would name the next value. Above
  // the first or below the last drawn value the nearest is that one.
  const int64_t d = std::clamp<int64_t>(TPixelSteps{WiggleTimeScale, Slots.PlotMarginTop}.NearestAt(Y), 1,
                                        std::max(WiggleShownValues, 1));
  // Both the first shown sample and the row count from 1, hence the 2. First sample 21, row 41 and
  // interval 0.5 give 60 * 0.5 = 30, the time at which the cursor line marks row 41.
  const double v = WiggleFirstSampleTime + double(WiggleFirstShownValue + d - 2) * WiggleSampleInterval;
  ListBox1->item(0)->setText(QString::fromStdString("A: " + WiggleReadoutNumber(A)));
  ListBox1->item(1)->setText(QString::fromStdString((spectrum ? "f: " : "t: ") + WiggleReadoutNumber(v)));
}
