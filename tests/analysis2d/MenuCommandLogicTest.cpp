/*
 * Checks the decisions behind menu clicks without opening a window: which processing groups an
 * item selects, whether the trace dialog may open, which cursor checks and shape follow a click,
 * and how several files are ordered and announced for printing. Processing items work on two flag
 * sets, one for the filter dialog and one for the trace dialog, and these carry over from click to
 * click, so the order of clicks matters. The other functions get plain values and are compared
 * with expected results.
 */
#include "analysis2d/MenuCommandLogic.h"

#include <gtest/gtest.h>

namespace {

using I = TProcessingMenuItem;

// Lists the set groups as digits in rising order, so flags 1 and 3 read "13" and no flags give an
// empty string. Groups count from 1; entry 0 is not looked at.
std::string SetGroups(const TGroupFlags& g) {
  std::string s;
  for (int k = 1; k <= 5; ++k)
    if (g[size_t(k)]) s += char('0' + k);
  return s;
}

TEST(MenuCommandLogic, ProcessingItemsWriteTheirGroupFlags) {
  // The order of clicks shows in the trace flags: Gain after TraceInterpolation leaves only group
  // 3, while TraceInterpolation after Gain adds group 1 and keeps 3, giving "13".
  struct Case {
    const char* name;
    std::vector<I> clicks;
    const char* oneD;
    const char* trace;
    int shown;
  } cases[] = {
      {"1D filter", {I::OneDFilter}, "1", "", 0},
      {"filter dialog keeps one group", {I::TwoDFilter, I::Migration}, "5", "", 0},
      {"gain after trace interpolation", {I::TraceInterpolation, I::Gain}, "", "3", 3},
      {"trace interpolation after gain", {I::Gain, I::TraceInterpolation}, "", "13", 1},
      {"edit traces after trace interpolation", {I::TraceInterpolation, I::EditTraces}, "", "2", 2},
      {"f-k after static correction", {I::StaticCorrection, I::FKFilter}, "", "5", 5},
      {"filter items leave the trace dialog's flags", {I::Gain, I::Declipping}, "2", "3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sets start empty for each case but outlive its clicks, so a later click meets the flags
    // of the earlier ones.
    TGroupFlags oneD{}, trace{};
    for (I item : c.clicks) ApplyProcessingGroups(item, oneD, trace);
    EXPECT_EQ(SetGroups(oneD), c.oneD);
    EXPECT_EQ(SetGroups(trace), c.trace);
    // The lowest set group is the one shown, so "13" gives 1; with no group set the result is 0.
    EXPECT_EQ(FirstSetGroup(trace), c.shown);
  }
  EXPECT_TRUE(IsFilterDialogItem(I::ComplexTraceAnalysis));
  EXPECT_FALSE(IsFilterDialogItem(I::Gain));
  EXPECT_EQ(ProcessingDialogCaption(I::StaticCorrection), "StaticCorrection/muting");
  EXPECT_EQ(ProcessingDialogCaption(I::OneDFilter), "1D-Filter");
}

TEST(MenuCommandLogic, ChecksBeforeTheTraceDialog) {
  using O = TMenuCheckOutcome;
  // Rotation makes TraceInterpolation refuse even when the distances are on too, while
  // StaticCorrection ignores rotation and reacts only to the distances. Gain opens whatever the
  // display options are.
  struct Case {
    I item;
    bool rotated, distances;
    O outcome;
    const char* message;
  } cases[] = {
      {I::TraceInterpolation, false, false, O::Open, ""},
      {I::TraceInterpolation, true, true, O::Refuse,
       "edit possibilities at present not supported with Rotate90Degree display"},
      {I::EditTraces, false, true, O::SwitchOffTraceHeaderDistances,
       "edit traces filters only available with plotoption TraceHeaderDistancies deactivated"},
      {I::TraceInterpolation, false, true, O::SwitchOffTraceHeaderDistances,
       "traceinterpolation filters only available with plotoption TraceHeaderDistancies deactivated"},
      {I::StaticCorrection, true, true, O::SwitchOffTraceHeaderDistances,
       "static correction filters only available with plotoption TraceHeaderDistancies deactivated"},
      {I::StaticCorrection, true, false, O::Open, ""},
      {I::Gain, true, true, O::Open, ""},
      // Both on: only the trace-header distances go.
      {I::FKFilter, true, true, O::SwitchOffTraceHeaderDistances,
       "fk filter only available with plotoption TraceHeaderDistancies deactivated"},
      {I::FKFilter, true, false, O::SwitchOffRotation,
       "fk filter only available with plotoption Rotate90Degree deactivated"},
  };
  for (const Case& c : cases) {
    const TMenuCheck check = CheckBeforeTraceDialog(c.item, c.rotated, c.distances);
    EXPECT_EQ(int(check.Outcome), int(c.outcome)) << c.message;
    EXPECT_EQ(check.Message, c.message);
  }
}

TEST(MenuCommandLogic, CursorItems) {
  // The checks stand in the order Arrow, BlackArrow, Cross1, LargeCross. A click clears the
  // others, except that LargeCross also checks Cross1 and so shares its shape.
  struct Case {
    TCursorItem clicked;
    TCursorChecks checks;
    TCursorShape shape;
  } cases[] = {
      {TCursorItem::Arrow, {true, false, false, false}, TCursorShape::Arrow},
      {TCursorItem::BlackArrow, {false, true, false, false}, TCursorShape::Custom1},
      {TCursorItem::Cross1, {false, false, true, false}, TCursorShape::Cross},
      {TCursorItem::LargeCross, {false, false, true, true}, TCursorShape::Cross},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorChecksAfterClick(c.clicked), c.checks);
    EXPECT_EQ(CursorShapeOf(c.checks), c.shape);
  }
  // With nothing checked the shape falls back to the arrow.
  EXPECT_EQ(CursorShapeOf(TCursorChecks{false, false, false, false}), TCursorShape::Arrow);
}

TEST(MenuCommandLogic, SeveralFilesArePrintedInNameOrder) {
  EXPECT_EQ(SeveralFilesPrintOrder({"/p/C.01T", "/p/A.01T", "/p/B.01T"}),
            (std::vector<std::string>{"/p/A.01T", "/p/B.01T", "/p/C.01T"}));
  // The file number counts from 1.
  const auto lines = SeveralFilesStatusLines(2, 3, "/p/B.01T");
  // An assertion, because the lines below index into the list and must not run past its end.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "file 2 of 3 files");
  EXPECT_EQ(lines[2], "actual file: /p/B.01T");
  EXPECT_EQ(lines[3], "");
}

}  // namespace
