/*
 * Checks the processing history kept with a profile: appending steps, counting them, clearing one
 * and packing it into bytes. The steps sit in a fixed array of 40 entries, an entry with an empty
 * name marks the end, and the count lives in the shared Profile state.
 */
#include <gtest/gtest.h>

#include "core/ProcessingFlow.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"

namespace {
TProcessingFlowEntry named(const std::string& name) {
  TProcessingFlowEntry e;
  e.SetName(name);
  e.IntPar[0] = 5;
  e.Value[1] = 2.5f;
  e.ValueUsed[1] = 1;
  // Differs from the dialog code set in the test, so it shows which of the two is stored.
  e.DialogCode = 99;
  return e;
}
}  // namespace

TEST(ProcessingFlow, AppendFillsFromTheFrontAndReplacesTheLastOfAFullHistory) {
  ResetProgramState();
  TProcessingFlow flow{};
  CurrentStep.CurStepDialog = 10;
  AppendFlowStep(named("medianfilter"), flow);
  EXPECT_EQ(Profile.FlowStepCount, 1);
  EXPECT_EQ(flow[0].Name(), "medianfilter");
  EXPECT_EQ(flow[0].DialogCode, 10);  // the current dialog, not the entry's
  EXPECT_EQ(flow[0].IntPar[0], 5);
  EXPECT_EQ(flow[0].Value[1], 2.5f);

  // Adds 39 steps to fill all 40 entries. One more then replaces only index 39; s39 staying at
  // index 38 proves that nothing moves up.
  for (int k = 2; k <= 40; ++k) AppendFlowStep(named("s" + std::to_string(k)), flow);
  EXPECT_EQ(flow[39].Name(), "s40");
  AppendFlowStep(named("newest"), flow);
  EXPECT_EQ(Profile.FlowStepCount, 40);
  EXPECT_EQ(flow[39].Name(), "newest");
  EXPECT_EQ(flow[38].Name(), "s39");

  TProcessingFlow before = flow;
  AppendFlowStep(TProcessingFlowEntry{}, flow);  // empty name: nothing changes
  EXPECT_EQ(Profile.FlowStepCount, 40);
  EXPECT_EQ(flow[39].Name(), before[39].Name());
}

TEST(ProcessingFlow, CountStopsAtFirstEmptyEntryAndClearKeepsNameBytes) {
  TProcessingFlow flow{};
  flow[1].SetName("later");
  int32_t n = -1;
  CountFlowSteps(flow, n);
  // The gap at index 0 hides the later step; once it is filled, both count.
  EXPECT_EQ(n, 0);

  flow[0].SetName("first");
  CountFlowSteps(flow, n);
  EXPECT_EQ(n, 2);

  ClearFlowStep(flow[0]);
  EXPECT_TRUE(flow[0].IsEmpty());
  EXPECT_EQ(flow[0].NameChars[0], 'f');  // the characters survive, the length does not
  uint8_t bytes[61];
  PackFlowEntry(flow[0], bytes);
  // Byte 0 is the length and the characters follow from byte 1, so a cleared name still travels
  // through packing and unpacking.
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 'f');
  TProcessingFlowEntry back;
  UnpackFlowEntry(bytes, back);
  EXPECT_EQ(back.NameChars, flow[0].NameChars);
}
