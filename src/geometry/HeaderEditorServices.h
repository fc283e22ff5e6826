#pragma once
// What the header editors (file header editor, trace header window,
// trace-header table) need of the windows and routines above this folder:
// the 2D window, the trace reordering, the CMP geometry of the velocity
// analysis and the neighbouring windows. The 2D window installs its own
// through the program's composition. Without it (editors tested alone) the
// defaults below read and tell nothing, and what needs a window throws.
#include <cstdint>
#include <string>
#include <vector>

class HeaderEditorServices {
 public:
  virtual ~HeaderEditorServices() = default;

  // 2D window: makes line slot Slot the current profile (the default reads
  // the header of DataFileNames[Slot]).
  virtual void MakeLineCurrent(int Slot);
  // Replots the current line with the current zoom.
  virtual void ReplotCurrentLine() {}
  // Loads DataFileNames[1] again as the current profile and plots it.
  virtual void ReloadCurrentProfile() {}
  // Releases "edit single traces" when the trace header window closes.
  virtual void ReleaseEditSingleTraces() {}
  // Removes the check mark of "adjust trace &gain".
  virtual void UncheckAdjustTraceGain() {}

  // The import's header geometry of a data type (file header editor's save).
  virtual void ApplyImportProfileGeometry(bool /*ShotFromZ*/) {}
  virtual void ResetImportProfileGeometry(bool /*TakeIncrement*/) {}

  // Reverses the traces of DataFileNames[1] in place ("XFlipProfile").
  // False when it did not run (its message shown).
  virtual bool ReverseTraces();
  // The traces (from 1) that carry a distance marker (1..100), and with
  // WithComments also a comment marker (101 and above), found in the time
  // window; the default reads the marker words of the trace headers.
  virtual bool FindMarkerTraces(const std::string& DataFile, bool WithComments, double WindowStart,
                                double WindowEnd, std::vector<int32_t>& Traces);

  // CMP geometry of the 2D window: the arrays of the velocity analysis, the
  // sorting numbers made from them and the window's CMP table.
  virtual void ApplyCMPGeometry();

  // Neighbouring windows.
  virtual void ShowColumnChart(const std::string& Caption);
  virtual void CloseColumnChart() {}
  virtual void Show3DPointView(const std::string& DataFile);
  virtual void Close3DPointView() {}
  virtual void ShowLineChoice(int32_t SlotCount);
  virtual bool LineChoiceVisible() const { return false; }
  // A receiver as a blue cross over the restored map.
  virtual void MarkLineChoicePosition(double /*X*/, double /*Y*/) {}
  // A selected trace: its receiver, and its shot when the map shows shots,
  // with y or z as the second coordinate as the map's own options say.
  virtual void MarkLineChoiceTrace(const double (&/*Shot*/)[3], const double (&/*Receiver*/)[3]) {}
  virtual void CloseLineChoice() {}
  // The gain-values dialog over the current header's gain curve (modal).
  virtual void ShowGainValues();
};

HeaderEditorServices& CurrentHeaderEditorServices();
// Returns the one installed before (nullptr: none).
HeaderEditorServices* SetHeaderEditorServices(HeaderEditorServices* Services);
