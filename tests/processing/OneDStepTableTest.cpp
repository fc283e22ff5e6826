// The step table of the 1D dialog and the rules beside its controls.
#include "processing/OneDStepTable.h"

#include <gtest/gtest.h>

#include <set>

#include "processing/OneDDialogLogic.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceKernel.h"
#include "processing/WholeFileRoutines.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"

namespace {

// Every button names a step one of the two ways of the filter executor
// runs, so a misspelt caption cannot reach a run as an unknown step.
TEST(OneDStepTable, SeventyOneStepsInFiveGroupsThatTheExecutorRuns) {
  // The group sizes add up to the table: 17 + 13 + 12 + 14 + 15 = 71. A new step needs its group's
  // count and the total below changed together.
  const std::pair<TOneDGroup, size_t> groups[] = {{TOneDGroup::Filter1D, 17},
                                                  {TOneDGroup::Declipping, 13},
                                                  {TOneDGroup::ComplexTrace, 12},
                                                  {TOneDGroup::Filter2D, 14},
                                                  {TOneDGroup::Migration, 15}};
  for (auto [group, count] : groups) EXPECT_EQ(OneDGroupSteps(group).size(), count) << int(group);
  std::set<std::string> names;
  for (const TOneDStep& s : OneDSteps()) {
    SCOPED_TRACE(s.Name);
    // insert reports false for a name already in the set, so a step listed twice is caught here by
    // name.
    EXPECT_TRUE(names.insert(s.Name).second) << "twice";
    // A step name has to fit the capacity kStr20Capacity, so a longer caption fails here.
    EXPECT_LE(s.Name.size(), size_t(kStr20Capacity));
    WholeFileRow row{};
    // The row is looked up with 0 and with 2, and one hit is enough for the name to count as a
    // whole-file step. The rest must be trace steps.
    const bool wholeFile = FilterExecutorWholeFileRow(s.Name, 0, row) || FilterExecutorWholeFileRow(s.Name, 2, row);
    EXPECT_TRUE(wholeFile || IsTraceStepName(s.Name));
    // Addresses are compared, so the lookup must return the table's own entry and OneDSteps must
    // hand out the same storage on each call.
    EXPECT_EQ(FindOneDStep(s.Name), &s);
  }
  EXPECT_EQ(names.size(), 71u);
  EXPECT_EQ(FindOneDStep("sharpen edges xy"), nullptr);  // run by the executor, offered by no button
}

TEST(OneDStepTable, PlaceholdersBecomeTheProfileUnits) {
  ResetProgramState();
  Profile.TimeDimension = "ns";
  Profile.FrequencyUnit = "MHZ";
  Profile.DistanceDimension = "METER";
  Profile.VelocityUnit = "m/ns";
  // The text for {C} brings its own leading space, which is why the two placeholders stand
  // directly together.
  EXPECT_EQ(ExpandStepText("enter the lower cutoff frequency in {F}{C}"),
            "enter the lower cutoff frequency in MHZ or click in the original spectrum");
  EXPECT_EQ(ExpandStepText("timewindow {T}"), "timewindow ns");
  // A placeholder that is not known, {X}, stays in the text unchanged.
  EXPECT_EQ(ExpandStepText("velocity {V} over {D} {X}"), "velocity m/ns over METER {X}");
}

TEST(OneDStepTable, DefaultsComeFromTheProfile) {
  ResetProgramState();
  Profile.StartTime = 10;
  Profile.NumberOfSamples = 201;
  Profile.TimeIncrement = 0.5f;
  Profile.TimeRange = 100;
  Profile.ProfileStart = 2;
  Profile.NumberOfTraces = 11;
  Profile.TraceIncrement = 0.5f;
  Profile.NominalFrequency = 200;
  Plot.MediumVelocity = 0.1f;
  OneDDialog.ExternalTraceLength[1] = 40;
  struct Case {
    TDefault kind;
    float expected;
  };
  // Traced with the profile above: last time 10 + 200 * 0.5 = 110, last position 2 + 10 * 0.5 = 7,
  // time range end 10 + 100 = 110, dewow window 1000 / 200 = 5, Nyquist 1000 / (2 * 0.5) = 1000. A
  // count of n samples or traces spans n - 1 intervals.
  const Case cases[] = {{TDefault::FirstTime, 10},      {TDefault::LastTime, 110},      {TDefault::FirstPosition, 2},
                        {TDefault::LastPosition, 7},    {TDefault::TimeRangeEnd, 110},  {TDefault::TimeIncrement, 0.5f},
                        {TDefault::SampleCount, 201},   {TDefault::DewowWindow, 5},     {TDefault::NominalFrequency, 200},
                        {TDefault::MediumVelocity, 0.1f}, {TDefault::Nyquist, 1000},    {TDefault::WaveletDuration, 20}};
  for (const Case& c : cases) {
    // No expected default is -1, so a value that was not written shows up.
    float v = -1;
    EXPECT_TRUE(DefaultValueOf({c.kind, 0}, v)) << int(c.kind);
    EXPECT_FLOAT_EQ(v, c.expected) << int(c.kind);
  }
  // No period without a nominal frequency, no Nyquist without an interval.
  Profile.NominalFrequency = 0;
  Profile.TimeIncrement = 0;
  float v = -1;
  EXPECT_FALSE(DefaultValueOf({TDefault::DewowWindow, 0}, v));
  EXPECT_FALSE(DefaultValueOf({TDefault::Nyquist, 0}, v));
  // A refused default leaves the caller's value alone, so what the user has in the field can stay.
  EXPECT_EQ(v, -1);
}

// The spin buttons by step and row, up and down from 8.
TEST(OneDStepTable, SpinButtonWidthsByStepAndRow) {
  ResetProgramState();
  struct Case {
    const char* step;
    int row;
    float up, down;
  };
  // Starting from 8, four kinds of width appear: one unit gives 9 and 7, a fifth of the value
  // gives 9.6 and 6.4, a factor of two gives 16 and 4, and a row without a spin width stays at 8.
  const Case cases[] = {
      {"meanfilter", 1, 9, 7},           {"walsh bandpass", 4, 9, 7},          {"bandpassfrequency", 2, 9.6f, 6.4f},
      {"shaping", 3, 9.6f, 6.4f},        {"crosscorrelation", 2, 9.6f, 6.4f},  {"crosscorrelation", 3, 9, 7},
      {"crosscorrelation", 4, 8, 8},     {"mov.window spectrum", 1, 9, 7},     {"mov.window spectrum", 2, 16, 4},
      {"running average", 1, 9, 7},      {"subtracting average", 3, 9.6f, 6.4f}, {"running average", 4, 8, 8},
      {"median xy-filter", 2, 9, 7},     {"spectrum spikes", 3, 9.6f, 6.4f},   {"prestack migration", 1, 8, 8},
      {"envelope", 1, 8, 8},             {"expand 3D-file", 2, 8, 8},          {"Kirchhoff 2D-veloc", 1, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " row " + std::to_string(c.row));
    const TOneDStep* step = FindOneDStep(c.step);
    // The entry is dereferenced below, so a step missing from the table must end the test here.
    ASSERT_NE(step, nullptr);
    CurrentStep.CurStepName = c.step;
    CurStepValue(c.row) = 8;
    SpinStepValue(*step, c.row, true);
    EXPECT_FLOAT_EQ(CurStepValue(c.row), c.up);
    // Set back to 8 because the downward step is relative in some rows: a fifth less than 9.6
    // would be 7.68, not 6.4.
    CurStepValue(c.row) = 8;
    SpinStepValue(*step, c.row, false);
    EXPECT_FLOAT_EQ(CurStepValue(c.row), c.down);
  }
  // Frequency-range resampling doubles and halves the interval, which
  // becomes the profile's.
  const TOneDStep* resampling = FindOneDStep("resampling");
  CurrentStep.CurStepName = "resampling";
  CurrentStep.CurStepParam1 = 1;
  CurrentStep.CurStepValue1 = 0.5f;
  SpinStepValue(*resampling, 1, true);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 1.0f);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 1.0f);
  CurrentStep.CurStepParam1 = 0;
  // With parameter 1 at 0 the same row falls back to a fifth of the value: 1.0 becomes 1.2 and not
  // 2.0.
  SpinStepValue(*resampling, 1, true);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 1.2f);
}

TEST(OneDDialogRules, FrequencyResamplingSnapsToPowersOfTwo) {
  ResetProgramState();
  // Snapped values are this input interval times a power of two.
  Profile.InputTimeIncrement = 0.1f;
  CurrentStep.CurStepName = "resampling";
  CurrentStep.CurStepParam1 = 1;
  // Rounding goes away from the input interval, not to the nearest power. 0.9 is 9 times 0.1 and
  // becomes 16 times, 1.6, although 0.8 is closer; 0.03 lies below 0.1 and goes down to a quarter,
  // 0.025. Exact powers such as 0.1 and 0.2 stay.
  const std::pair<float, float> cases[] = {{0.3f, 0.4f}, {0.03f, 0.025f}, {0.1f, 0.1f}, {0.2f, 0.2f}, {0.9f, 1.6f}};
  for (auto [typed, snapped] : cases) {
    CurrentStep.CurStepValue1 = typed;
    // The result tells whether the value was changed, so it is false for an exact power of two.
    EXPECT_EQ(SnapFrequencyResampling(), typed != snapped);
    EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, snapped) << typed;
    // The profile's interval follows even when the value did not need snapping.
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, snapped);
  }
  // A value being typed ("0", "0.") stays as it is.
  CurrentStep.CurStepValue1 = 0;
  EXPECT_FALSE(SnapFrequencyResampling());
  EXPECT_EQ(CurrentStep.CurStepValue1, 0.0f);
  // Outside the frequency range mode any interval is allowed, so 0.3 is kept.
  CurrentStep.CurStepParam1 = 0;
  CurrentStep.CurStepValue1 = 0.3f;
  EXPECT_FALSE(SnapFrequencyResampling());
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.3f);
}

TEST(OneDDialogRules, ProcessingLabelIsHeldWithinTwoDigits) {
  const std::pair<const char*, int32_t> cases[] = {{"150", 99}, {"-3", 0}, {"42", 42}, {"99", 99}, {"100", 99}};
  for (auto [text, label] : cases) {
    // Starts at 7, which is none of the expected labels, so each case proves that the label was
    // written.
    int32_t value = 7;
    EXPECT_TRUE(ProcessingLabelFromText(text, value));
    EXPECT_EQ(value, label) << text;
  }
  int32_t value = 7;
  // Text that is no number is refused and also sets the label to 0, whereas an empty field,
  // checked next, is accepted and keeps the old label.
  EXPECT_FALSE(ProcessingLabelFromText("x1", value));
  EXPECT_EQ(value, 0);
  value = 7;
  EXPECT_TRUE(ProcessingLabelFromText("", value));
  EXPECT_EQ(value, 7);
}

TEST(OneDDialogRules, MaximumAngleTravelTime) {
  ResetProgramState();
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Profile.TraceIncrement = 0.05f;
  // 20 traces at 0.05 m span 1 m, and at 45 degrees the time is that of 1 m at 0.1 m/ns, 10 ns.
  EXPECT_FLOAT_EQ(MaxAngleTravelTime(45, 20, 0.1f), 10.0f);
  EXPECT_EQ(MaxAngleTravelTimeText(45, 20, 0.1f), "10ns");
  // A velocity of 0 and an angle of 0 both give a time of 0 instead of a division by zero.
  EXPECT_EQ(MaxAngleTravelTimeText(45, 20, 0), "0ns");
  EXPECT_EQ(MaxAngleTravelTimeText(0, 20, 0.1f), "0ns");
}

TEST(OneDDialogRules, AxisZoomAndShiftOfTheUpDowns) {
  // Five positions make a factor of two. The flag turns the direction round: -5 enlarges with it
  // and shrinks without it.
  EXPECT_FLOAT_EQ(AxisZoomOfPosition(-5, true), 2.0f);
  EXPECT_FLOAT_EQ(AxisZoomOfPosition(5, true), 0.5f);
  EXPECT_FLOAT_EQ(AxisZoomOfPosition(0, true), 1.0f);
  EXPECT_FLOAT_EQ(AxisZoomOfPosition(-5, false), 0.5f);
  EXPECT_FLOAT_EQ(AxisZoomOfPosition(5, false), 2.0f);
  EXPECT_EQ(FirstIndexOfPosition(7, 3), 7);
  // Position 0 gives way to the second argument, 3. When that is 0 as well, as in the next check,
  // the index is held at 1, the lowest allowed.
  EXPECT_EQ(FirstIndexOfPosition(0, 3), 3);
  EXPECT_EQ(FirstIndexOfPosition(-2, 0), 1);
}

// Chosen steps clear their values while ResetStepValuesOnSelect is set;
// stored steps only declare their rows.
TEST(OneDDialogRules, DeclaringRowsClearsWhatTheStepDoesNotUse) {
  ResetProgramState();
  // Each row holds its own number, so a cleared row can be told from a kept one.
  for (int r = 1; r <= 4; ++r) CurStepValue(r) = float(r);
  CurrentStep.CurStepParam8 = 1;
  // Flags are indexed by row with element 0 unused, so rows 1 and 3 are in use. The last argument
  // true marks a stored step, whose values must survive.
  DeclareStepRows({false, true, false, true, false}, true);
  EXPECT_EQ(CurrentStep.CurStepValue3, 3.0f);
  EXPECT_EQ(CurrentStep.CurStepValueUsed, (std::array<bool, 5>{false, true, false, true, false}));
  OneDDialog.ResetStepValuesOnSelect = false;
  EXPECT_FALSE(ResetStepValuesForChoice());
  // For a chosen step the unused row 2 is cleared, while row 1 and parameter 8 stay because the
  // reset flag is off.
  DeclareStepRows({false, true, false, true, false}, false);
  EXPECT_EQ(CurrentStep.CurStepValue1, 1.0f);  // rows 1 and 3 used
  EXPECT_EQ(CurrentStep.CurStepValue2, 0.0f);
  EXPECT_EQ(CurrentStep.CurStepParam8, 1);
  OneDDialog.ResetStepValuesOnSelect = true;
  // With the flag on the reset goes further than the row declaration: row 1, though in use, and
  // parameter 8 are cleared as well.
  EXPECT_TRUE(ResetStepValuesForChoice());
  EXPECT_EQ(CurrentStep.CurStepValue1, 0.0f);
  EXPECT_EQ(CurrentStep.CurStepParam8, 0);
}

}  // namespace
