/*
 * Decides what the 2D window's menu commands should do, without touching the window: functions
 * return captions, check results, cursor states and texts, or change the flag arrays passed in. A
 * processing item selects a step group through ApplyProcessingGroups, and FirstSetGroup then reads
 * the group to show from the flags. Trace-dialog items are also run through
 * CheckBeforeTraceDialog, whose outcome the caller has to carry out. No state is kept between
 * calls.
 */
#include <algorithm>

#include "analysis2d/MenuCommandLogic.h"

using I = TProcessingMenuItem;

bool IsFilterDialogItem(TProcessingMenuItem Item) {
  return Item == I::OneDFilter || Item == I::Declipping || Item == I::ComplexTraceAnalysis ||
         Item == I::TwoDFilter || Item == I::Migration;
}

std::string ProcessingMenuCaption(TProcessingMenuItem Item) {
  switch (Item) {
    case I::OneDFilter: return "&1D-Filter";
    case I::Declipping: return "&Declipping/arithmetic functions";
    case I::ComplexTraceAnalysis: return "&Complex traceanalysis/spectral analysis";
    case I::TwoDFilter: return "&2D-Filter";
    case I::Migration: return "&Migration/time-depth conversion";
    case I::TraceInterpolation: return "&Trace Interpolation/Resorting";
    case I::EditTraces: return "&Edit traces/traceranges";
    case I::Gain: return "&Gain";
    case I::StaticCorrection: return "&StaticCorrection/muting";
    case I::FKFilter: return "&FK-filter/FK-spectrum";
  }
  return std::string();
}

// Each listed caption begins with "&", the mark of the menu's shortcut letter, and this is the
// character removed: "&Gain" becomes "Gain".
std::string ProcessingDialogCaption(TProcessingMenuItem Item) { return ProcessingMenuCaption(Item).substr(1); }

void ApplyProcessingGroups(TProcessingMenuItem Item, TGroupFlags& OneD, TGroupFlags& Trace) {
  // Clears the whole array, including the unused entry 0, before setting the one group.
  const auto only = [](TGroupFlags& g, int k) {
    g.fill(false);
    g[size_t(k)] = true;
  };
  switch (Item) {
    case I::OneDFilter: only(OneD, 1); break;
    case I::Declipping: only(OneD, 2); break;
    case I::ComplexTraceAnalysis: only(OneD, 3); break;
    case I::TwoDFilter: only(OneD, 4); break;
    case I::Migration: only(OneD, 5); break;
    case I::TraceInterpolation:
      // Interpolation and editing only swap flags 1 and 2 and leave 3 to 5 as they were. After
      // Gain, flag 3 is still set next to flag 1, yet FirstSetGroup returns 1 because it searches
      // upwards.
      Trace[1] = true;
      Trace[2] = false;
      break;
    case I::EditTraces:
      Trace[1] = false;
      Trace[2] = true;
      break;
    case I::Gain: only(Trace, 3); break;
    case I::StaticCorrection: only(Trace, 4); break;
    case I::FKFilter: only(Trace, 5); break;
  }
}

int FirstSetGroup(const TGroupFlags& Groups) {
  // The lowest set group wins, which the items that leave higher flags standing depend on.
  for (int k = 1; k <= 5; ++k)
    if (Groups[size_t(k)]) return k;
  return 0;
}

TMenuCheck CheckBeforeTraceDialog(TProcessingMenuItem Item, bool PlotRotated90, bool UseTraceHeaderDistances) {
  TMenuCheck c;
  // Fills the result and returns true only when the trace header distances are on, so a caller can
  // stop at this finding.
  const auto distances = [&](const char* text) {
    if (!UseTraceHeaderDistances) return false;
    c.Outcome = TMenuCheckOutcome::SwitchOffTraceHeaderDistances;
    c.Message = text;
    return true;
  };
  switch (Item) {
    case I::TraceInterpolation:
    case I::EditTraces:
      // Rotation is tested first and refuses outright. With both options on, the result is Refuse
      // and the distances are not mentioned.
      if (PlotRotated90) {
        c.Outcome = TMenuCheckOutcome::Refuse;
        c.Message = "edit possibilities at present not supported with Rotate90Degree display";
        return c;
      }
      distances(Item == I::TraceInterpolation
                    ? "traceinterpolation filters only available with plotoption TraceHeaderDistancies deactivated"
                    : "edit traces filters only available with plotoption TraceHeaderDistancies deactivated");
      return c;
    case I::StaticCorrection:
      distances("static correction filters only available with plotoption TraceHeaderDistancies deactivated");
      return c;
    case I::FKFilter:
      // One call reports one outcome, and here the distances come before the rotation. With both
      // options on, the result names only the distances.
      if (distances("fk filter only available with plotoption TraceHeaderDistancies deactivated")) return c;
      if (PlotRotated90) {
        c.Outcome = TMenuCheckOutcome::SwitchOffRotation;
        c.Message = "fk filter only available with plotoption Rotate90Degree deactivated";
      }
      return c;
    // Gain and the filter dialog's items have no condition and keep the default outcome, Open.
    default:
      return c;
  }
}

// Exactly one item ends up checked, except that LargeCross brings Cross1 with it. CursorShapeOf
// relies on this: it does not look at LargeCross and finds the cross shape through Cross1.
TCursorChecks CursorChecksAfterClick(TCursorItem Clicked) {
  TCursorChecks c;
  c.Arrow = Clicked == TCursorItem::Arrow;
  c.BlackArrow = Clicked == TCursorItem::BlackArrow;
  c.Cross1 = Clicked == TCursorItem::Cross1 || Clicked == TCursorItem::LargeCross;
  c.LargeCross = Clicked == TCursorItem::LargeCross;
  return c;
}

TCursorShape CursorShapeOf(const TCursorChecks& Checks) {
  if (Checks.Arrow) return TCursorShape::Arrow;
  if (Checks.Cross1) return TCursorShape::Cross;
  if (Checks.BlackArrow) return TCursorShape::Custom1;
  // With nothing checked the arrow is used.
  return TCursorShape::Arrow;
}

// Plain byte-wise order, so "B.dat" is printed before "a.dat".
std::vector<std::string> SeveralFilesPrintOrder(std::vector<std::string> Names) {
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Gives five lines, the fourth one empty as a spacer. Index 2 of Count 5 reads "file 2 of 5
// files".
std::vector<std::string> SeveralFilesStatusLines(int Index, int Count, const std::string& Name) {
  return {"print several files", "file " + std::to_string(Index) + " of " + std::to_string(Count) + " files",
          "actual file: " + Name, "",
          "comment: if the printing is cancelled printing will continue until the actual printing is finished"};
}
