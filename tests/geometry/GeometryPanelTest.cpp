// The 2D panel's rows as flow entries, the stored flow read back into rows,
// and the geometry written before the run.
#include <gtest/gtest.h>

#include <functional>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "geometry/GeometryPanel.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProjectHeaderState.h"

namespace gtest_geometry {
namespace {

std::vector<std::string> Names() {
  std::vector<std::string> names;
  // Stops at the count, because the array has a fixed size and slots behind the count are not part
  // of the flow.
  for (int32_t k = 0; k < CurrentStep.ProcessingFlowCount; ++k)
    names.push_back(CurrentStep.ProcessingFlow[size_t(k)].Name());
  return names;
}

// Returns the first entry with that name. A missing one is reported as a failure and an empty
// entry is returned, so the caller can go on without a null check.
const TProcessingFlowEntry& Step(const std::string& name) {
  for (const TProcessingFlowEntry& e : CurrentStep.ProcessingFlow)
    if (e.Name() == name) return e;
  static TProcessingFlowEntry none;
  ADD_FAILURE() << name << " missing";
  return none;
}

class GeometryPanelTest : public GeometryTest {
 protected:
  // The expected values below are worked out from these settings: the start time 5, 11 samples 0.5
  // apart and 60 traces 0.5 apart.
  void SetUp() override {
    GeometryTest::SetUp();
    Profile.StartTime = 5;
    Profile.TimeIncrement = 0.5f;
    Profile.NumberOfSamples = 11;
    Profile.NumberOfTraces = 60;
    Profile.TraceIncrement = 0.5f;
    Profile.NominalFrequency = 100;
    Profile.TimeRange = 5;
    GeometryPanel.ProfileMaxAbsAmplitude = 2000;
  }
  std::vector<std::string> Build(const std::function<void(GeometryPanelModel&)>& tick) {
    GeometryPanelModel m;
    tick(m);
    // AppendPanelFlowSteps adds behind the entries already counted, so the count goes back to 0
    // for each build to start in the first slot.
    CurrentStep.ProcessingFlowCount = 0;
    AppendPanelFlowSteps(m);
    return Names();
  }
};

// The order of the steps is fixed by the panel and not by the order of ticking. Group 0 gives the
// start time move alone; groups 1 and 2 put a phase correction in front of it.
TEST_F(GeometryPanelTest, TickedRowsBecomeFlowEntriesInTheFixedOrder) {
  struct Case {
    const char* what;
    std::function<void(GeometryPanelModel&)> tick;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"read starttime alone",
       [](GeometryPanelModel& m) { m.StaticCorrection = true; },
       {"move starttime"}},
      {"first arrival and dewow, rows as laid out",
       [](GeometryPanelModel& m) {
         m.StaticCorrection = m.SubtractMean = true;
         m.StaticCorrectionGroup = 1;
       },
       {"correct max. phase", "subtract-mean(dewow)", "move starttime"}},
      {"after the down arrow the dewow runs first",
       [](GeometryPanelModel& m) {
         // The arrow moves the dewow in front of the correction for group 1. The next case has the
         // same ticks with group 2, and there the arrow changes nothing.
         m.StaticCorrection = m.SubtractMean = m.StaticCorrectionBelowDewow = true;
         m.StaticCorrectionGroup = 1;
       },
       {"subtract-mean(dewow)", "correct max. phase", "move starttime"}},
      {"max.phase keeps its place below the arrow",
       [](GeometryPanelModel& m) {
         m.StaticCorrection = m.SubtractMean = m.StaticCorrectionBelowDewow = true;
         m.StaticCorrectionGroup = 2;
       },
       {"correct max. phase", "subtract-mean(dewow)", "move starttime"}},
      {"every row",
       [](GeometryPanelModel& m) {
         m.XFlipProfile = m.SubtractDCShift = m.StackTraces = m.TimeCut = m.Compress = m.GainFunction = true;
         m.Bandpassbutterworth = m.BackgroundRemoval = m.RunAverage = m.SubAverage = m.ExtractDataPart = true;
         m.FKMigration = true;
       },
       {"XFlipProfile", "subtract-DC-shift", "stack traces", "time cut", "compress", "gain function",
        "bandpassfrequency", "background removal", "running average", "subtracting average", "extract_2D",
        "fk migration (Stolt)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.tick), c.names);
  }
}

TEST_F(GeometryPanelTest, EntriesCarryTheRowsParameters) {
  Build([](GeometryPanelModel& m) {
    m.SubtractDCShift = m.StaticCorrection = m.StackTraces = m.Bandpassbutterworth = m.BackgroundRemoval = true;
    m.ExtractDataPart = m.ExtractDataUpdateCoordinates = true;
    m.StaticCorrectionGroup = 2;
    m.StaticCorrectionPolarity = 1;
    m.StaticCorrectionUseMean = true;
    m.StaticCorrectionStartTimeEdit = "7";
    m.StaticCorrectionEndTimeEdit = "9";
    m.SubtractDCShiftEdit1 = "20";
    m.StackTracesEdit1 = "3";
    m.BandpassbutterworthEdit1 = "25";
    m.BandpassbutterworthEdit2 = "400";
    m.ExtractDataPartEdit1 = "10";
    m.ExtractDataPartEdit2 = "50";
  });
  const TProcessingFlowEntry& dc = Step("subtract-DC-shift");
  // The typed 20 is stored as 25, with the start time 5 added. The round trip test below shows it
  // coming back as 20.
  EXPECT_FLOAT_EQ(dc.Value[0], 5);
  EXPECT_FLOAT_EQ(dc.Value[1], 25);
  EXPECT_EQ(dc.DialogCode, 0);
  const TProcessingFlowEntry& phase = Step("correct max. phase");
  EXPECT_EQ(phase.IntPar[0], -1);
  EXPECT_EQ(phase.IntPar[1], 2);
  EXPECT_EQ(phase.IntPar[2], 2);
  EXPECT_EQ(phase.IntPar[3], 1);
  EXPECT_EQ(phase.DialogCode, 10);
  // Unlike the DC shift window, the typed 7 is stored as it stands, without the start time.
  EXPECT_FLOAT_EQ(phase.Value[0], 7);
  EXPECT_FLOAT_EQ(phase.Value[2], 0.5f);
  const TProcessingFlowEntry& stack = Step("stack traces");
  EXPECT_FLOAT_EQ(stack.Value[2], 10);  // 5 + 10 samples of 0.5
  const TProcessingFlowEntry& band = Step("bandpassfrequency");
  EXPECT_EQ(band.IntPar[0], 2);
  EXPECT_FLOAT_EQ(band.Value[1], 25);
  EXPECT_FLOAT_EQ(band.Value[2], 400);
  // The last of 60 traces lies at 59 * 0.5 = 29.5.
  EXPECT_FLOAT_EQ(Step("background removal").Value[3], 29.5f);
  const TProcessingFlowEntry& extract = Step("extract_2D");
  // Trace 10 lies at (10 - 1) * 0.5 = 4.5. With the coordinate update ticked, the profile start
  // moves there as well.
  EXPECT_FLOAT_EQ(extract.Value[0], 4.5f);
  EXPECT_DOUBLE_EQ(Profile.StartX, 4.5);
  // The trace range does not fit into the entry's own values, so it goes into the edit value
  // table, whose rows count from 1: from trace 10 to trace 50.
  EXPECT_EQ(EditValueTable.EditValueCount, 1);
  EXPECT_EQ(EditValueTable.EditValueTraceNumbers[1], 10);
  EXPECT_FLOAT_EQ(EditValueTable.EditValues[1], 50);
  for (const TProcessingFlowEntry& e : CurrentStep.ProcessingFlow)
    for (uint8_t used : e.ValueUsed) EXPECT_EQ(used, 0);

  Build([](GeometryPanelModel& m) {
    m.StaticCorrection = true;
    m.StaticCorrectionGroup = 1;
  });
  const TProcessingFlowEntry& arrival = Step("correct max. phase");
  // The first arrival is stored as 0 here, where the maximum phase with polarity 1 gave -1 above.
  // This is what later tells the two apart when a flow is read back.
  EXPECT_EQ(arrival.IntPar[0], 0);
  EXPECT_FLOAT_EQ(arrival.Value[0], 200);
  EXPECT_FLOAT_EQ(arrival.Value[1], 150);

  // Text that is no number stops the building of the flow with an exception.
  GeometryPanelModel bad;
  bad.TimeCut = true;
  bad.TimeCutEdit = "ten";
  EXPECT_THROW(AppendPanelFlowSteps(bad), ConversionError);
}

// First the rows are turned into a flow and back again, which must return the typed texts and not
// the stored values. Then single steps are read under names and codes that a stored flow may hold.
TEST_F(GeometryPanelTest, AStoredFlowTicksTheRowsItsStepsNameAlsoUnderTheNamesTheRowsWrite) {
  GeometryPanelModel built;
  built.SubtractDCShift = built.SubtractMean = built.Bandpassbutterworth = built.ExtractDataPart = true;
  built.StaticCorrection = true;
  built.StaticCorrectionGroup = 2;
  built.StaticCorrectionPolarity = 1;
  built.SubtractDCShiftEdit1 = "20";
  built.SubtractMeanEdit1 = "15";
  built.BandpassbutterworthEdit1 = "25";
  built.BandpassbutterworthEdit2 = "400";
  built.StaticCorrectionStartTimeEdit = "7";
  built.StaticCorrectionEndTimeEdit = "9";
  built.ExtractDataPartEdit1 = "1";
  built.ExtractDataPartEdit2 = "60";
  CurrentStep.ProcessingFlowCount = 0;
  AppendPanelFlowSteps(built);
  // A new model is filled, so every tick and text checked below must come from the flow or the
  // global state.
  GeometryPanelModel restored;
  RestorePanelRowsFromFlow(CurrentStep.ProcessingFlow, restored);
  EXPECT_TRUE(restored.SubtractDCShift);
  EXPECT_EQ(restored.SubtractDCShiftEdit1, "20");
  EXPECT_TRUE(restored.SubtractMean);
  EXPECT_EQ(restored.SubtractMeanEdit1, "15");
  EXPECT_TRUE(restored.Bandpassbutterworth);
  EXPECT_EQ(restored.BandpassbutterworthEdit1, "25");
  EXPECT_EQ(restored.BandpassbutterworthEdit2, "400");
  EXPECT_TRUE(restored.ExtractDataPart);
  EXPECT_EQ(restored.ExtractDataPartEdit2, "60");
  EXPECT_TRUE(restored.StaticCorrection);
  EXPECT_EQ(restored.StaticCorrectionGroup, 2);
  EXPECT_EQ(restored.StaticCorrectionPolarity, 1);
  EXPECT_EQ(restored.StaticCorrectionStartTimeEdit, "7");

  struct Stored {
    const char* name;
    int16_t int1;
    std::function<void(const GeometryPanelModel&)> check;
  };
  // A phase step with 0 or 5 in its first integer is read as group 1, and a start time move
  // without a phase step as group 0. The older-looking bandpass name takes its first field from
  // Value[0], while the row's own bandpass step keeps it in Value[1].
  const std::vector<Stored> stored = {
      {"bandpassbutterworth", 0, [](const GeometryPanelModel& m) { EXPECT_EQ(m.BandpassbutterworthEdit1, "1"); }},
      {"correct max. phase", 0, [](const GeometryPanelModel& m) { EXPECT_EQ(m.StaticCorrectionGroup, 1); }},
      {"correct max. phase", 5, [](const GeometryPanelModel& m) { EXPECT_EQ(m.StaticCorrectionGroup, 1); }},
      {"move starttime", 0, [](const GeometryPanelModel& m) {
         EXPECT_TRUE(m.StaticCorrection);
         EXPECT_EQ(m.StaticCorrectionGroup, 0);
       }},
      {"fk migration (Stolt)", 0, [](const GeometryPanelModel& m) { EXPECT_EQ(m.FKMigrationEdit1, "2"); }},
      {"correct 3Dtopography", 0, [](const GeometryPanelModel& m) { EXPECT_EQ(m.CorrectTopographyEdit1, "4"); }},
      {"extract", 0, [](const GeometryPanelModel& m) { EXPECT_EQ(m.ExtractDataPartEdit2, "60"); }},
  };
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.name);
    TProcessingFlow flow{};
    // The step sits in the fourth slot behind three empty ones, so the reader has to pass over
    // unnamed entries.
    flow[3].SetName(s.name);
    flow[3].IntPar[0] = s.int1;
    // Four different values, so that the text in a field tells which of them it was read from: "2"
    // for the migration is the second and "4" for the topography the fourth.
    flow[3].Value = {1, 2, 3, 4};
    GeometryPanelModel m;
    RestorePanelRowsFromFlow(flow, m);
    s.check(m);
  }
}

TEST_F(GeometryPanelTest, ApplyWritesTheGeometryIntoTheImportedHeader) {
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  // SetUp left 11 here; the data file gets 4 samples per trace, and the header has to agree with
  // it.
  Profile.NumberOfSamples = 4;
  const std::string data = WriteProfile("IMPORTED", 21);
  Files.ProfileBaseName = "IMPORTED";
  Import.ImportFormat = "SEG2";
  GeometryPanel.SavedTimeIncrement = 0.25f;
  GeometryPanelModel m;
  m.StartEdit = "10";
  m.TraceIncEdit = "0.5";
  m.LatOffsetEdit = "2";
  m.TimeDimBox = "ns";
  m.TraceIncEdit = "0.5";
  BuildAndRunPanelFlow(m);  // nothing ticked: only the geometry
  // The header is read from disk again, because the panel's run has also changed the values in
  // memory.
  Files.InputHeaderFileName = HeaderFileNameFromDataName(data);
  ReadParameterFile(1, 1, 3);
  EXPECT_DOUBLE_EQ(Profile.ProfileStart, 10);
  // The 21 traces have 20 intervals of 0.5, so the end is 10 + 10 = 20. The lateral offset of 2
  // becomes the y start.
  EXPECT_DOUBLE_EQ(Profile.EndX, 20);
  EXPECT_DOUBLE_EQ(Profile.StartY, 2);
  // The saved increment 0.25 is multiplied by 1000000.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 250000);  // SEG-2 "ns" without an interval from the file
}

}  // namespace
}  // namespace gtest_geometry
