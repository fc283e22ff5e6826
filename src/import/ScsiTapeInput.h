#pragma once
// The tape input window "SCSI-Tape Input" (TSCSITapeInput): its controls and
// handlers; the reading is TapeInputSession's.
#include <QDialog>
#include <QTimer>
#include <memory>

#include "import/TapeInput.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TSCSITapeInput : public QDialog, private TapeInputView {
  Q_OBJECT
 public:
  explicit TSCSITapeInput(QWidget* parent = nullptr);
  ~TSCSITapeInput() override;

  TapeInputSession& Session() { return session_; }

  QPlainTextEdit* Memo1;
  QLabel* Image1;
  QLabel *DeviceNameLabel, *BlocksizeLabel, *ScsiIDLabel, *SCSIWaitLabel;
  QPushButton *RewindButton, *LoadButton, *UnloadButton, *FilePlusButton, *FileMinusButton, *GoToFileButton;
  QLineEdit* GoToFileEdit;
  QPushButton *ReadHeaderButton, *ReadAllHeadersButton, *ReadDirectory, *ShowFile, *ShowTape, *SaveFile, *SaveFiles;
  QLineEdit* SaveFilesEdit;
  QPushButton *CancelButton, *BreakButton, *CopyToClipboardButton, *CloseButton;
  QLineEdit* SCSIWaitEdit;
  QCheckBox *OneHeaderForMulichannelData, *Fastread;

  void FormShow();
  void FormClose();
  void BreakButtonClick();
  void SCSIWaitEditChange();
  // Escape: as the close box.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TapeInputView
  void ClearMemo() override;
  void AddMemoLine(const std::string& Line) override;
  void ReplaceLastMemoLine(const std::string& Line) override;
  void ProcessEvents() override;
  bool CancelDown() override;
  bool BreakDown() override;
  void ReleaseLoopButtons() override;
  void ShowFileNumber(int32_t Number) override;
  int32_t ImageWidth() override;
  int32_t ImageHeight() override;
  void ImageChanged() override;

  // Runs a handler with the hourglass and the switches read.
  template <typename F>
  void Run(F&& handler);
  // A close while a command waits on the drive or reads: the command is
  // stopped as cancel and break stop it, and the window closes once it has
  // returned. False when no command runs.
  bool StopRunningCommand();
  TapeInputSession session_;
  QTimer imageTimer_;
  bool open_ = false;
  int running_ = 0;
  bool closeWhenStopped_ = false;
};
