/*
 * Puts up the tape dialog and ties its widgets to the session that does the tape work. A click
 * that starts work goes through Run, which hands the check box states to the session, counts the
 * running handlers and carries out a close that had to wait. The session talks back through the
 * view methods: it writes memo lines, lets events through and asks whether cancel or break is
 * down. Showing the window opens the session and closing it closes the session, while the window
 * object itself is kept for the next call.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "import/ScsiTapeInput.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"

namespace {

QPushButton* TapeButton(const char* caption, QWidget* parent) { return new QPushButton(caption, parent); }

constexpr char kBreakQuestion[] =
    "do you really want to break the actual SCSI-command? If yes please leave the SCSI-menu and actualize the "
    "hardware under settings/system.";

}  // namespace

// The session receives this dialog as its view, so what it reports ends in the widgets created
// here. The widgets are children of the dialog and are deleted with it.
TSCSITapeInput::TSCSITapeInput(QWidget* parent) : QDialog(parent), session_(*this) {
  setObjectName("SCSITapeInput");
  setWindowTitle("SCSI-Tape Input");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Image1 = new QLabel(this);
  Image1->setMinimumSize(400, 200);
  Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  DeviceNameLabel = new QLabel("device name: ", this);
  BlocksizeLabel = new QLabel("blocksize: ", this);
  ScsiIDLabel = new QLabel("SCSI_ID: ", this);
  SCSIWaitLabel = new QLabel("SCSIWait(ms):", this);
  RewindButton = TapeButton("rewind", this);
  LoadButton = TapeButton("Load", this);
  UnloadButton = TapeButton("Unload", this);
  UnloadButton->setToolTip("Sendet 'StopUnit'");
  FilePlusButton = TapeButton("File +", this);
  FileMinusButton = TapeButton("File -", this);
  GoToFileButton = TapeButton("goto file-pos.", this);
  GoToFileEdit = new QLineEdit("0", this);
  ReadHeaderButton = TapeButton("read header", this);
  ReadAllHeadersButton = TapeButton("read all headers", this);
  ReadDirectory = TapeButton("read directory", this);
  ShowFile = TapeButton("show file", this);
  ShowTape = TapeButton("show tape", this);
  SaveFile = TapeButton("save file", this);
  SaveFiles = TapeButton("save files", this);
  SaveFilesEdit = new QLineEdit(this);
  CancelButton = TapeButton("cancel", this);
  CancelButton->setObjectName("CancelButton");
  // Checkable, because the down state is itself the request: no click handler is connected, and
  // CancelDown reads the state when the session asks.
  CancelButton->setCheckable(true);
  BreakButton = TapeButton("break", this);
  BreakButton->setCheckable(true);
  CopyToClipboardButton = TapeButton("copy memo", this);
  CopyToClipboardButton->setToolTip("copy memo  to clipboard");
  CloseButton = TapeButton("close", this);
  SCSIWaitEdit = new QLineEdit(this);
  OneHeaderForMulichannelData = new QCheckBox("single header", this);
  OneHeaderForMulichannelData->setToolTip(
      "if activated it is assumed that only one single header exists for multichannel data");
  Fastread = new QCheckBox("Fastread", this);

  // The row counter moves on with the last widget of a row. The three labels take rows 0 to 2, so
  // the wait time stands in row 3 and rewind and Load share row 4.
  auto* controls = new QGridLayout;
  int row = 0;
  for (QWidget* w : {static_cast<QWidget*>(DeviceNameLabel), static_cast<QWidget*>(BlocksizeLabel),
                     static_cast<QWidget*>(ScsiIDLabel)})
    controls->addWidget(w, row++, 0, 1, 2);
  controls->addWidget(SCSIWaitLabel, row, 0);
  controls->addWidget(SCSIWaitEdit, row++, 1);
  controls->addWidget(RewindButton, row, 0);
  controls->addWidget(LoadButton, row++, 1);
  controls->addWidget(UnloadButton, row, 0);
  controls->addWidget(FileMinusButton, row++, 1);
  controls->addWidget(FilePlusButton, row, 0);
  controls->addWidget(GoToFileButton, row, 1);
  controls->addWidget(GoToFileEdit, row++, 2);
  controls->addWidget(ReadHeaderButton, row, 0);
  controls->addWidget(ReadAllHeadersButton, row++, 1);
  controls->addWidget(ReadDirectory, row, 0);
  controls->addWidget(ShowFile, row++, 1);
  controls->addWidget(ShowTape, row, 0);
  controls->addWidget(SaveFile, row++, 1);
  controls->addWidget(SaveFiles, row, 0);
  controls->addWidget(SaveFilesEdit, row++, 1, 1, 2);
  controls->addWidget(OneHeaderForMulichannelData, row, 0);
  controls->addWidget(Fastread, row++, 1);
  controls->addWidget(CancelButton, row, 0);
  controls->addWidget(BreakButton, row++, 1);
  controls->addWidget(CopyToClipboardButton, row, 0);
  controls->addWidget(CloseButton, row++, 1);
  // The counter is now one past the last used row; stretching that empty row keeps the controls
  // together at the top.
  controls->setRowStretch(row, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(Image1, 2);
  right->addWidget(Memo1, 1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(controls);
  top->addLayout(right, 1);
  resize(900, 600);
  // The image is fetched from the session when the timer fires, not when the change is reported,
  // so one drawing covers the changes gathered meanwhile.
  imageTimer_.setSingleShot(true);
  imageTimer_.setInterval(40);
  connect(&imageTimer_, &QTimer::timeout, this,
          [this] { Image1->setPixmap(QPixmap::fromImage(session_.TapeImage())); });

  connect(RewindButton, &QPushButton::clicked, this, [this] { Run([this] { session_.RewindClick(); }); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { Run([this] { session_.LoadClick(); }); });
  connect(UnloadButton, &QPushButton::clicked, this, [this] { Run([this] { session_.UnloadClick(); }); });
  connect(FilePlusButton, &QPushButton::clicked, this, [this] { Run([this] { session_.FilePlusClick(); }); });
  connect(FileMinusButton, &QPushButton::clicked, this, [this] { Run([this] { session_.FileMinusClick(); }); });
  connect(GoToFileButton, &QPushButton::clicked, this, [this] {
    int32_t n = session_.TapeFileNumber;
    // The number is taken before Run and captured by value, since ShowFileNumber may overwrite the
    // edit field while the command works.
    TryParseInt(GoToFileEdit->text().trimmed().toStdString(), n);
    Run([this, n] { session_.GoToFileClick(n); });
  });
  connect(ReadHeaderButton, &QPushButton::clicked, this,
          [this] { Run([this] { session_.ReadClick(TapeReadKind::ReadHeader); }); });
  connect(ShowFile, &QPushButton::clicked, this, [this] { Run([this] { session_.ReadClick(TapeReadKind::ShowFile); }); });
  connect(SaveFile, &QPushButton::clicked, this, [this] { Run([this] { session_.ReadClick(TapeReadKind::SaveFile); }); });
  connect(ReadAllHeadersButton, &QPushButton::clicked, this, [this] { Run([this] { session_.ReadAllHeadersClick(); }); });
  connect(ShowTape, &QPushButton::clicked, this, [this] { Run([this] { session_.ShowTapeClick(); }); });
  connect(SaveFiles, &QPushButton::clicked, this, [this] {
    const std::string list = SaveFilesEdit->text().toStdString();
    Run([this, list] { session_.SaveFilesClick(list); });
  });
  connect(ReadDirectory, &QPushButton::clicked, this, [this] { Run([this] { session_.ReadDirectoryClick(); }); });
  // Unlike clicked, toggled also fires when code sets the button. Code that presses it without
  // wanting the question must block its signals, as StopRunningCommand does.
  connect(BreakButton, &QPushButton::toggled, this, [this](bool down) {
    if (down) BreakButtonClick();
  });
  connect(CopyToClipboardButton, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Memo1->toPlainText()); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
  // textEdited fires for the user's typing only, so the setText in FormShow does not write the
  // setting back.
  connect(SCSIWaitEdit, &QLineEdit::textEdited, this, [this] { SCSIWaitEditChange(); });
}

// The session is closed here while the widgets still exist, as they go later with the base class;
// reports made during the closing still find them.
TSCSITapeInput::~TSCSITapeInput() { session_.Close(); }

// Handlers can nest, because ProcessEvents delivers clicks while a command is still working. With
// a second one started inside the first, running_ goes 1, 2, 1, 0, and only the return to 0 may
// close the window.
template <typename F>
void TSCSITapeInput::Run(F&& handler) {
  // The switches are copied as a command starts; a check box changed later counts from the next
  // Run on.
  session_.OneHeaderForMulichannelData = OneHeaderForMulichannelData->isChecked();
  session_.Fastread = Fastread->isChecked();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++running_;
  handler();
  --running_;
  QApplication::restoreOverrideCursor();
  if (running_ == 0 && closeWhenStopped_) {
    // Cleared before close(), so that a later command does not close the window again. With
    // running_ at 0, closeEvent now goes through to FormClose.
    closeWhenStopped_ = false;
    close();
  }
}

// True tells the caller to leave the window open: the command is still on the call stack below and
// ends only when it next asks for the buttons. Run then makes up for the close.
bool TSCSITapeInput::StopRunningCommand() {
  if (running_ == 0) return false;
  CancelButton->setChecked(true);
  // Without the question of the break button: the user has asked to leave.
  const QSignalBlocker block(BreakButton);
  BreakButton->setChecked(true);
  closeWhenStopped_ = true;
  return true;
}

void TSCSITapeInput::FormShow() {
  // A further show while the session is open must neither clear the memo nor open the device a
  // second time.
  if (open_) return;
  Memo1->clear();
  Run([this] { open_ = session_.Open(); });
  // Tested after Run, not inside it: a close requested during the opening is carried out at the
  // end of Run and sets open_ back to false. The device is used only past this point.
  if (!open_) return;
  TapeDevice& device = *session_.Device();
  BlocksizeLabel->setText("blocksize: " + QString::number(session_.TapeBlockLength));
  DeviceNameLabel->setText("device name: " + QString::fromStdString(device.DeviceName()));
  ScsiIDLabel->setText("SCSI_ID: " + QString::number(device.ScsiId()));
  SCSIWaitEdit->setText(QString::number(GlobalSettings.SCSIWaitTime));
}

void TSCSITapeInput::FormClose() {
  session_.Close();
  open_ = false;
}

void TSCSITapeInput::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormShow();
}

void TSCSITapeInput::closeEvent(QCloseEvent* event) {
  if (StopRunningCommand()) {
    // An ignored event keeps the window up while the command winds down.
    event->ignore();
    return;
  }
  FormClose();
  // The buttons that stopped a command are not left down for the next opening.
  ReleaseLoopButtons();
  QDialog::closeEvent(event);
}

// QDialog::closeEvent itself calls reject() on a visible dialog, so one close can pass through
// FormClose and ReleaseLoopButtons twice. Both have to bear being repeated.
void TSCSITapeInput::reject() {
  if (StopRunningCommand()) return;
  FormClose();
  ReleaseLoopButtons();
  QDialog::reject();
}

void TSCSITapeInput::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ImageChanged();
}

// The button is already down while the question stands, but a command that let the click in
// through ProcessEvents continues only after the answer. After a no it finds the button up again
// and carries on.
void TSCSITapeInput::BreakButtonClick() {
  if (!AskYesNo(kBreakQuestion)) {
    const QSignalBlocker block(BreakButton);
    BreakButton->setChecked(false);
  }
}

void TSCSITapeInput::SCSIWaitEditChange() {
  int32_t ms = 0;
  const std::string text = SCSIWaitEdit->text().trimmed().toStdString();
  // Runs at each keystroke: typing 250 sets 2, then 25, then 250. An empty or unreadable text
  // leaves the last value in force.
  if (text.empty() || !TryParseInt(text, ms)) return;
  GlobalSettings.SCSIWaitTime = GlobalSettings.SCSIWaitTimeSaved = ms;
}

void TSCSITapeInput::ClearMemo() { Memo1->clear(); }

void TSCSITapeInput::AddMemoLine(const std::string& Line) { Memo1->appendPlainText(QString::fromStdString(Line)); }

void TSCSITapeInput::ReplaceLastMemoLine(const std::string& Line) {
  QTextCursor cursor(Memo1->document()->lastBlock());
  cursor.select(QTextCursor::BlockUnderCursor);
  // Moving without KeepAnchor drops the selection, which for a block also takes in the separator
  // before it. Selecting again from start to end of the block replaces the text alone and keeps
  // the line break.
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromStdString(Line));
}

// Clicks on cancel and break reach their buttons here during a command, and so does the image
// timer; without it a long command could be neither stopped nor watched.
void TSCSITapeInput::ProcessEvents() { QCoreApplication::processEvents(); }

bool TSCSITapeInput::CancelDown() { return CancelButton->isChecked(); }

bool TSCSITapeInput::BreakDown() { return BreakButton->isChecked(); }

// Leaves closeWhenStopped_ alone, so a waiting close survives when the session releases the
// buttons at the end of its loop.
void TSCSITapeInput::ReleaseLoopButtons() {
  CancelButton->setChecked(false);
  const QSignalBlocker block(BreakButton);
  BreakButton->setChecked(false);
}

void TSCSITapeInput::ShowFileNumber(int32_t Number) { GoToFileEdit->setText(QString::number(Number)); }

int32_t TSCSITapeInput::ImageWidth() { return Image1->width(); }

int32_t TSCSITapeInput::ImageHeight() { return Image1->height(); }

// The picture follows the reading at most every 40 ms.
void TSCSITapeInput::ImageChanged() {
  // A running timer is not started again, as that would reset its 40 ms and steady changes could
  // put off the drawing for good. Changes at 0, 10 and 30 ms give one drawing at about 40 ms.
  if (!imageTimer_.isActive()) imageTimer_.start();
}

void ShowScsiTapeInput() {
  // Made on first use and kept, as the import dialog keeps it.
  // The owner may go before it; the pointer then empties and a new one is made.
  static QPointer<TSCSITapeInput> window;
  if (!window) window = new TSCSITapeInput(QApplication::activeWindow());
  // Blocks until the dialog is closed; each new exec shows the kept window again, and showEvent
  // then reopens the session.
  window->exec();
}
