#pragma once
// The sequence processing window: the flow of up to 40 steps as a list the
// user edits with the current step of the step dialogs, the flow's ".pfl"
// files, the processing label, the starts on the current profile, on many
// profiles and on batch files, the sequence report, and the previews of a
// run's input and results. A double click reopens a step in its dialog.
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "processing/SequenceFlowList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TPreviewImage;

class TSequenceProcessing : public QWidget {
 public:
  explicit TSequenceProcessing(QWidget* Parent = nullptr);
  ~TSequenceProcessing() override;

  QGroupBox* SequenceGroupBox;
  QPushButton *AddFilter, *ReplaceFilter, *DeleteFilter, *ResetProcessing, *LoadSequence, *SaveSequence;
  QCheckBox *SingleProcessing, *PlotProcData;
  QLabel* ProcessingLabel;
  QSpinBox* ProcessingLabelSpinEdit;
  QListWidget* ProcLabelsMemo;
  QPushButton *StartActualLine, *StartSeveralLines;
  QLabel *FileFilterLabel, *FilePathLabel;
  QLineEdit* FileFilterEdit;
  QComboBox* Filepath;
  QListWidget* SequenceListBox;  // rows 0..40, checkable
  QPushButton* SequExit;
  QGroupBox* BatchGroupBox;
  QPushButton *GenerateBatchFile, *StartBatchFile;
  QScrollArea *ScrollBox1, *ScrollBox2;
  TPreviewImage *Image1, *Image2;
  QListWidget* ListBox1;
  QPushButton* ExitListBox1;

  void FormActivate();
  // Mode 0: the current step into the flow; mode 1: rows 1..40 from the flow.
  void UpdateFlowList(int Mode);
  void AddFilterClick();
  void ReplaceFilterClick();
  void DeleteFilterClick();
  void ResetProcessingClick();
  void LoadSequenceClick();
  void SaveSequenceClick();
  void ProcessingLabelSpinEditChange();
  void ProcessingLabelSpinEditEnter();
  void ProcessingLabelSpinEditExit();
  void FileFilterEditChange();
  void StartActualLineClick();
  void StartSeveralLinesClick();
  void GenerateBatchFileClick();
  void StartBatchFileClick();
  // A click on the mark of Row.
  void SequenceListBoxClickCheck(int Row);
  // Reopens the step of Row in the dialog that defined it.
  void SequenceListBoxDblClick(int Row);
  void SequenceListBoxMouseDown(int Row);
  void SequenceListBoxMouseUp(int Row);
  void SequExitClick();
  void ExitListBox1Click();
  // The lines of a text file in the list over the step list.
  void ShowTextLines(const std::vector<std::string>& Lines);

  // The marks of rows 0..40 as the list shows them.
  TFlowMarks Marks() const;
  void SetMarks(const TFlowMarks& Marks);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  class Services;
  class StartHost;
  void BuildControls();
  void ArrangeSequenceForm();
  void RememberMarks();
  std::unique_ptr<Services> services_;
  std::unique_ptr<StartHost> startHost_;
  TFlowMarks remembered_{};
  int pressedRow_ = -1;
  bool settingRows_ = false;
};

// The program's sequence processing window (created at start-up).
extern TSequenceProcessing* SequenceProcessing;
