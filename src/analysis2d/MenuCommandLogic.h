#pragma once
// The rules of the 2D window's menu commands apart from the menus: which step
// group a processing dialog shows, the checks before a dialog opens, the
// cursor items, and the texts of printing several files.
#include <array>
#include <string>
#include <vector>

enum class TProcessingMenuItem {
  OneDFilter, Declipping, ComplexTraceAnalysis, TwoDFilter, Migration,      // the filter dialog
  TraceInterpolation, EditTraces, Gain, StaticCorrection, FKFilter,        // the trace dialog
};
// True for the items of the filter dialog, false for those of the trace dialog.
bool IsFilterDialogItem(TProcessingMenuItem Item);
// The item's caption as the menu shows it ("&1D-Filter").
std::string ProcessingMenuCaption(TProcessingMenuItem Item);
// The dialog's caption: the item's caption without its first character.
std::string ProcessingDialogCaption(TProcessingMenuItem Item);

// Group flags [1..5] of the dialogs. The filter dialog shows only the item's
// group; the trace dialog's items set or clear the flags they own.
using TGroupFlags = std::array<bool, 6>;
void ApplyProcessingGroups(TProcessingMenuItem Item, TGroupFlags& OneDProcessingGroups,
                           TGroupFlags& TraceProcessingGroups);
// The trace dialog shows the first set group (0 when none is set).
int FirstSetGroup(const TGroupFlags& Groups);

// What a trace-dialog item does before the dialog opens.
enum class TMenuCheckOutcome {
  Open,                        // nothing in the way
  Refuse,                      // message, no dialog
  SwitchOffTraceHeaderDistances,  // message, option off, lines reloaded, then the dialog
  SwitchOffRotation,           // message, option off, lines reloaded, then the dialog
};
struct TMenuCheck {
  TMenuCheckOutcome Outcome = TMenuCheckOutcome::Open;
  std::string Message;
};
TMenuCheck CheckBeforeTraceDialog(TProcessingMenuItem Item, bool PlotRotated90, bool UseTraceHeaderDistances);

// The four cursor items: the clicked one is checked, "LargeCross" with
// "Cross1"; the shape follows the first checked of arrow, cross, black arrow.
enum class TCursorItem { Arrow, BlackArrow, Cross1, LargeCross };
enum class TCursorShape { Arrow, Cross, Custom1 };
struct TCursorChecks {
  bool Arrow = true, BlackArrow = false, Cross1 = false, LargeCross = false;
  bool operator==(const TCursorChecks&) const = default;
};
TCursorChecks CursorChecksAfterClick(TCursorItem Clicked);
TCursorShape CursorShapeOf(const TCursorChecks& Checks);

// Printing several files: the names in the order they are printed, and the
// status lines of file Index (1-based) of Count.
std::vector<std::string> SeveralFilesPrintOrder(std::vector<std::string> Names);
std::vector<std::string> SeveralFilesStatusLines(int Index, int Count, const std::string& Name);
