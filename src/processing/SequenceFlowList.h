#pragma once
// The sequence dialog's editing of ProcessingFlow: the text of each step
// line, putting the current step in (appended, or inserted at the marked
// row), replacing, deleting and exchanging steps, the processing label typed
// in the dialog, and the table that finds a stored step's dialog, group and
// button again.
#include <array>
#include <cstdint>
#include <string>

#include "processing/OneDStepTable.h"
#include "processing/TraceEditDialogServices.h"
#include "state/CurrentStep.h"

// Marks of the list rows 0..40 (row 0 is the list's title row).
using TFlowMarks = std::array<bool, kFlowSteps + 1>;

// The line of row K (1..40): the name, "/" and each used value, " / " and
// integers 1 to 4, then the option words. Builds it from the flow, whose
// "move starttime" entry of option 0 loses its first value's flag on the way.
std::string FlowStepLine(int K);
// The option words of row K ("/neg.", "/auto", ...).
std::string FlowStepOptionText(int K);

// The current step into the flow, before the first marked row (the entries
// behind move down and entry 40 is lost) or at the first empty entry,
// whichever comes first. Returns the row written, 0 when the flow is full,
// -1 when the step was refused (a 2D step without the 2D dialog, or an
// integer parameter outside 16 bits, after a message). The current values
// are kept; the parameters taken from the 2D dialog stay.
int PutCurrentStepIntoFlow(const TFlowMarks& Marks);
// Add: the refusals of an empty or excluded step, then the step put in.
// Marks are cleared when it was put in.
bool AddCurrentStepToFlow(TFlowMarks& Marks);
// Replace: as Add, at the marked row; the old step (moved down by one) is
// deleted. "the processing step to be replaced must be marked ..." when no
// row is marked.
bool ReplaceFlowStep(TFlowMarks& Marks);
// Every marked row deleted (ascending), the entries behind moving up; marks cleared.
void DeleteFlowSteps(TFlowMarks& Marks);
// Dragging row From onto row To exchanges the two entries (both in 1..40).
bool ExchangeFlowSteps(int From, int To);

// The label typed in the spin edit: ProcessingLabelNumber from Text (no
// integer: 0; clamped to 0..99); Shown is the text the edit should hold
// afterwards. An empty text changes nothing.
void TakeProcessingLabelText(const std::string& Text, std::string& Shown);

// Where a stored step's name is found again.
struct TFlowStepHome {
  bool Found = false;
  bool OneD = true;  // the 1D dialog's table row, else the 2D dialog's
  std::string StepName;  // the button's caption
  TOneDGroup OneDGroup = TOneDGroup::Filter1D;
  TTraceEditGroup TraceGroup = TTraceEditGroup::None;
};
// The first row of the table of both dialogs' steps that matches StoredName:
// the 1D filters by their first characters, all others by the whole name.
TFlowStepHome FindFlowStepHome(const std::string& StoredName);
