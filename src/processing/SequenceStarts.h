#pragma once
// The starts of the sequence dialog: the flow on the current profile (its
// result shown as line 2), on profiles chosen in a file dialog or listed in a
// text file, and on the files of ".SEQ" batch files; and the generation of a
// batch file. The dialog supplies what is its own through SequenceStartHost.
#include <set>
#include <string>
#include <vector>

class SequenceStartHost {
 public:
  virtual ~SequenceStartHost() = default;
  // The windows a run locks: the 2D data analysis window and the windows of
  // other units, the step dialogs and the single-trace window; Modelling: the
  // modelling window too (a run on the current profile).
  virtual void SetWindowsEnabled(bool /*Enabled*/, bool /*Modelling*/) {}
  // With "plot data": the 2D window's smooth-zoom image released.
  virtual void ReleaseSmoothZoom() {}
  // The 2D window's zoom reset and its lines plotted again (line 2 included
  // when DataFileNames[2] was just set).
  virtual void ReplotDataWindow() {}
  // The label the spin edit shows (taken into ProcessingLabelNumber first).
  virtual std::string LabelText() { return std::to_string(0); }
  // The "filepath" choice: true for "rawdata".
  virtual bool RawDataPath() const { return false; }
  // The report's lines shown in the dialog's list.
  virtual void ShowReport(const std::vector<std::string>& /*Lines*/) {}
  // The name the dialog's flow-file dialog holds (the last chosen there).
  virtual std::string& FlowDialogFileName() = 0;
};

// "the processed data files are stored with the extension " + label: false
// when the user cancels.
bool ConfirmProcessingLabel(SequenceStartHost& Host);
// True when the run produced its output (DataFileNames[2], opened in slot 2).
bool StartFlowOnCurrentLine(SequenceStartHost& Host);
// Chooses the files (or a list of them) and runs the flow on each, the
// dialog's last file first. Batch: FileNameList, its count and
// ImportDirectory are set already; no question and no file dialog. Before
// the first file runs, the outputs of all are decided (DecideRunOutputs);
// Written: the names earlier batches of the same start wrote.
void StartFlowOnSeveralLines(SequenceStartHost& Host, bool Batch = false, int BatchCount = 0,
                             std::set<std::string>* Written = nullptr);
// Loads a flow into ProcessingFlow through the dialog's flow-file dialog;
// false when cancelled or refused (Refused, when given, tells which).
bool LoadFlowWithDialog(SequenceStartHost& Host, bool* Refused = nullptr);
// Saves ProcessingFlow through a save dialog.
bool SaveFlowWithDialog();
void GenerateBatchFileWithDialogs(SequenceStartHost& Host);
void StartBatchFilesWithDialog(SequenceStartHost& Host);
