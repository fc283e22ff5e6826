#pragma once
// The processing-flow view "Processing flow": the processing history of line
// slot 1's profile, saved as a flow file (".PFL"), exported as text
// (".PFL.txt", also for several profiles) or reset.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

class TProcFlow1Form : public QDialog {
 public:
  explicit TProcFlow1Form(QWidget* parent = nullptr);

  QListWidget* ListBox1;
  QGroupBox* ControlPanel;
  QCheckBox* ExportToAsciiSeveralFiles;
  QPushButton *SaveButton, *ResetButton, *ExportToAscii, *CloseButton;

  void FormActivate();
  void SaveButtonClick();
  void ExportToAsciiClick();
  void ResetButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The files of "several files", each made current in turn; line 1's
  // profile is current again afterwards.
  void ForEachChosenFile(const std::function<void()>& Work);
  bool AskFlowName(std::string& Name);
};
