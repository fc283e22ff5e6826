/*
 * Declares a Qt widget that is also a Progress, so that an operation can report through that
 * interface without handling widgets. The text lines, step and cancel state are kept here, while
 * the bar's range and value stay in the widget itself.
 */
#pragma once
// The shared modeless window in which long operations report their progress.
#include <QStringList>
#include <QWidget>

#include "platform/Progress.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TProcessingStatus : public QWidget, public Progress {
  Q_OBJECT
 public:
  explicit TProcessingStatus(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1;
  QPlainTextEdit* Memo1;
  QPushButton* CancelButton;

  void FormCreate();
  void Memo1Change();
  void CancelButtonClick();

  // Progress
  void show() override { QWidget::show(); }
  void hide() override { QWidget::hide(); }
  void clearLines() override;
  void addLine(const std::string& text) override;
  void deleteLine(int index) override;
  int lineCount() const override { return int(lines_.size()); }
  std::string line(int index) const override;
  void setMaximum(int maximum) override;
  void setPosition(int position) override;
  void setStep(int step) override { step_ = step; }
  void stepIt() override;
  bool processEvents() override;
  // True for code that runs from an event handler while processEvents is dispatching.
  bool atProgressPoint() const override { return dispatching_ > 0; }
  // Takes the button's path, so a cancel requested in code sets both flags even while the button
  // is disabled.
  void requestCancel() override { CancelButtonClick(); }
  void setCancelEnabled(bool enabled) override;

 private:
  void showLines();
  QStringList lines_;
  int step_ = 1;
  bool cancelClicked_ = false;
  int dispatching_ = 0;
};

// The one instance, created at start-up and installed as the current Progress.
extern TProcessingStatus* ProcessingStatus;
void CreateProcessingStatus();
