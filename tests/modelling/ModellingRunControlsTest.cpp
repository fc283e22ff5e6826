/*
 * Tests the step between the run controls of the modelling window and the parameter records: texts
 * to codes, records to control states, controls back to records, and the input checks. The tests
 * fill the shared ModelRecords and ModellingWindow, call one of these functions and then look at
 * the returned controls, the changed records or the messages held by the prompter. Because that
 * state is shared, the fixture sets the three parameter records to their initial values before
 * each test. Within a test later steps often build on what earlier ones left behind, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingRunControls.h"
#include "state/GlobalSettings.h"

using namespace mtest;

namespace {

class ModellingRunControlsTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    InitFDParameters(ModelRecords.ModelParameters);
    InitTomographyParameters(ModelRecords.TomographyParameters);
    InitRayRasterParameters(ModelRecords.RayRasterParameters);
  }
  // Keeps the order in which the messages were shown, so comparing the list checks their number
  // and sequence as well as the wording.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    return texts;
  }
};

TEST_F(ModellingRunControlsTest, BoxTextsAndCodesByWaveType) {
  // Wave type 12 shows one boundary text three times; any of them is code 1.
  const auto sh = BoundaryConditionItems(kWaveSH);
  for (int item = 1; item <= 3; ++item) {
    EXPECT_EQ(sh[size_t(item)], "absorbing-bound. REY.");
    EXPECT_EQ(BoundaryCodeOfText(sh[size_t(item)], kWaveSH), 1);
  }
  EXPECT_EQ(BoundaryCodeOfText("free surface/borders", kWaveSH), 4);
  EXPECT_EQ(BoundaryCodeOfText("nonsense", kWaveSeismic), 0);
  EXPECT_EQ(BoundaryTextOfCode(10, kWaveElectromagnetic, "x"), "lin.absorbing-range");
  // The last argument is the text to fall back on: code 7 has no entry for this wave type, so the
  // caller's own text comes back.
  EXPECT_EQ(BoundaryTextOfCode(7, kWaveElectromagnetic, "kept"), "kept");
  // Radar velocity is electromagnetic in its items.
  EXPECT_EQ(WaveTypeTextOfCode(kWaveRadarVelocity), "radar-velocity");
  EXPECT_EQ(SourceTypeItems(kWaveRadarVelocity), SourceTypeItems(kWaveElectromagnetic));
  EXPECT_EQ(BoundaryConditionItems(kWaveRadarVelocity), BoundaryConditionItems(kWaveElectromagnetic));
  EXPECT_EQ(SourceTypeItems(kWaveSeismic)[2], "");
  struct {
    std::string text;
    int32_t code;
  } outputs[] = {{"total wavefield", 2}, {"single line", 3}, {"several single lines", 4}, {"other", 0}};
  for (const auto& o : outputs) EXPECT_EQ(OutputTypeCodeOfText(o.text), o.code) << o.text;
  EXPECT_EQ(OutputTypeTextOfCode(4, ""), "several single lines");
  EXPECT_EQ(SignalTypeCodeOfText("Klauder"), 7);
  EXPECT_EQ(SignalTypeCodeOfText("Kueper"), 0);
  EXPECT_EQ(SourceTypeCodeOfText("plane wave", kWaveAcoustic), 1);

  // The last argument picks the direction: 1 derives the period from the frequency, 1000 / 50 =
  // 20, and 0 the frequency from the period. A period of 0 gives frequency 0 instead of a division
  // by zero.
  float f = 50, period = 0;
  ConvertFrequencyPeriod(f, period, 1);
  EXPECT_FLOAT_EQ(period, 20);
  period = 0;
  ConvertFrequencyPeriod(f, period, 0);
  EXPECT_EQ(f, 0);
}

TEST_F(ModellingRunControlsTest, SourceAndReceiverFieldsFollowSourceAndOutputType) {
  struct Case {
    int32_t source, output;
    // The expected enabled states for the pair of codes before them. Output type 4 overrides the
    // source type, while types 2 and 3 leave the source fields to it.
    bool sourceX, sourceZ, receivers, xzScale;
  } cases[] = {
      {0, 2, true, true, false, true},    // point source, total wavefield
      {1, 2, false, true, false, true},   // plane wave: only the depth
      {2, 3, false, false, true, false},  // exploding reflector
      {0, 4, false, false, false, false}, // several single lines, whatever the source
      {1, 4, false, false, false, false},
      {5, 3, true, true, true, false},    // unknown source follows the receivers
  };
  for (const Case& c : cases) {
    ModelRecords.ModelParameters.SourceType = c.source;
    ModelRecords.ModelParameters.OutputType = c.output;
    const TRunPanelControls k = RunControlsFromRecords(kWaveElectromagnetic, {});
    EXPECT_EQ(k.SourceXEnabled, c.sourceX) << c.source << "/" << c.output;
    EXPECT_EQ(k.SourceZEnabled, c.sourceZ) << c.source << "/" << c.output;
    EXPECT_EQ(k.ReceiverLineEnabled, c.receivers) << c.source << "/" << c.output;
    EXPECT_EQ(k.XZScaleEnabled, c.xzScale) << c.source << "/" << c.output;
  }
  // Seismic panels and captions.
  ModelRecords.ModelParameters.Excitation[2] = 1;
  // The second argument carries choices made in the window earlier. A 3D choice in it does not
  // survive the change to a seismic run.
  TRunPanelControls previous;
  previous.FD3D = true;
  TRunPanelControls k = RunControlsFromRecords(kWaveSeismic, previous);
  EXPECT_FALSE(k.FD3D);
  EXPECT_TRUE(k.SeismicExcitationVisible && k.SeismicSourceGroupVisible && !k.EMRExcitationVisible);
  EXPECT_EQ(k.SeismicSource, 1);
  EXPECT_EQ(k.FrequencyCaption, "frequency[HZ]");
  k = RunControlsFromRecords(kWaveAcoustic, {});
  EXPECT_FALSE(k.SeismicSourceGroupVisible);
}

TEST_F(ModellingRunControlsTest, RayChoicesDecideTheRayPanel) {
  // The ray choices come in through the previous controls, not the records. An exploding reflector
  // overrides them: the method changes from network to FD-Vidale, reflections go on, 3D goes off,
  // and the method and source boxes are locked.
  TRunPanelControls previous;
  previous.RayTracingType = "network";
  previous.RayOutputType = "exploding reflector";
  previous.Ray3D = true;
  TRunPanelControls k = RunControlsFromRecords(0, previous);
  EXPECT_EQ(k.RayTracingType, "FD-Vidale");
  EXPECT_TRUE(k.Reflections && !k.Ray3D && !k.RayTracingTypeEnabled && !k.RaySourceEnabled);
  // The chosen method is also noted in ModellingWindow, so the call has an effect beyond the
  // struct it returns.
  EXPECT_TRUE(k.FDRayPanelVisible && ModellingWindow.GridRayTracingSelected);

  // The override above went into the returned struct, so previous still says network. With several
  // shots that method stays, and the reflections set here are dropped and locked together with the
  // source and receiver fields.
  previous.RayOutputType = "several shots";
  previous.Reflections = true;
  previous.Ray3D = false;
  k = RunControlsFromRecords(0, previous);
  EXPECT_TRUE(k.NetworkPanelVisible && ModellingWindow.NetworkRayTracingSelected);
  EXPECT_FALSE(k.Reflections);
  EXPECT_FALSE(k.ReflectionsEnabled || k.RaySourceEnabled || k.RayReceiverEnabled);

  // Wavefront inversion locks the output type and the source depth, although a depth choice is
  // passed in.
  previous.RayTracingType = "wavefront-inversion";
  previous.RayOutputType = "single shot";
  previous.RaySourceDepthChoice = 1;
  k = RunControlsFromRecords(0, previous);
  EXPECT_TRUE(k.WaveFrontPanelVisible && !k.RayOutputEnabled && !k.RaySourceDepthEnabled);
  previous.RayTracingType = "FD-Vidale";
  previous.RayOutputType = "data traveltimes";
  k = RunControlsFromRecords(0, previous);
  EXPECT_TRUE(k.SynDistanciesEnabled && k.SingleFileVisible);
}

// Round trip: values go from the records into the controls, the records are reset, and the
// controls have to bring the values back.
TEST_F(ModellingRunControlsTest, ControlsToRecordsAndBack) {
  TModelParameters& p = ModelRecords.ModelParameters;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  p.DeltaX = 0.25f;
  p.DeltaY = 0.123456789f;
  p.SourceZ = -3.5f;
  p.Excitation = {0, 1, 0, 1, 0, 0, 1};
  // A period of 4 shows as frequency 1000 / 4 = 250, and the way back has to give 4 again.
  p.NominalPeriod = 4;
  t.SpaceIncrement = 2;
  t.MaxIterations = 17;
  t.CurvedRay = false;
  r.DeltaX = 0.5;
  r.StarSize = 7;
  TRunPanelControls k = RunControlsFromRecords(0, {});
  EXPECT_EQ(k.NomFrequency, "250");
  EXPECT_FALSE(k.StartCurvedRayEnabled);
  // The text keeps seven significant digits, so 0.123456789 returns to the record as 0.1234568.
  EXPECT_EQ(k.EleYIncrement, "0.1234568");

  // p refers to the record itself, so a copy is taken before the reset to compare the excitation
  // with later.
  const TModelParameters fd = p;
  InitFDParameters(p);
  InitTomographyParameters(t);
  InitRayRasterParameters(r);
  RunControlsToRecords(k);
  EXPECT_FLOAT_EQ(p.DeltaX, 0.25f);
  EXPECT_FLOAT_EQ(p.DeltaY, 0.1234568f);
  EXPECT_FLOAT_EQ(p.SourceZ, -3.5f);
  EXPECT_EQ(p.Excitation, fd.Excitation);
  EXPECT_FLOAT_EQ(p.NominalPeriod, 4);
  EXPECT_FLOAT_EQ(ModellingWindow.ModelNominalFrequency, 250);
  EXPECT_FLOAT_EQ(t.SpaceIncrement, 2);
  EXPECT_EQ(t.MaxIterations, 17);
  EXPECT_FALSE(t.CurvedRay);
  EXPECT_DOUBLE_EQ(r.DeltaX, 0.5);
  EXPECT_EQ(r.StarSize, 7);
  EXPECT_EQ(ModellingWindow.RayTracingType, "FD-Vidale");

  // Empty and sign-only texts keep the value; a text that is no number stops
  // the copy with the conversion error.
  k.DeltaX = "";
  k.DeltaT = "-";
  // Gives the field a known value, so that a sign-only text overwriting it would show.
  p.DeltaT = 9;
  RunControlsToRecords(k);
  EXPECT_FLOAT_EQ(p.DeltaX, 0.25f);
  EXPECT_FLOAT_EQ(p.DeltaT, 9);
  k.TMax = "abc";
  // A valid number that must not arrive: the error at TMax ends the copy before the tomography
  // fields, so the increment stays 2.
  k.TomoSpaceInc = "6";
  EXPECT_THROW(RunControlsToRecords(k), ConversionError);
  EXPECT_FLOAT_EQ(t.SpaceIncrement, 2);
}

TEST_F(ModellingRunControlsTest, FDChecks) {
  // Each row is set against a model of 100 by 50 with a space increment of 0.5. A row can expect a
  // message without an error, as the last one does.
  struct Case {
    const char* name;
    int32_t wave, source, output, boundary, freeSurface, signal;
    float sourceX, sourceZ, deltaT;
    std::vector<std::string> messages;
    bool error;
  } cases[] = {
      {"inside", 0, 0, 2, 0, 0, 0, 50, 20, 1, {}, false},
      {"no time step", 0, 0, 2, 0, 0, 0, 50, 20, 0, {"time increment <= 0"}, true},
      {"point outside", 0, 0, 2, 0, 0, 0, 150, 20, 1, {"source outside model"}, true},
      {"plane wave x outside passes", 0, 1, 2, 0, 0, 0, 150, 20, 1, {}, false},
      {"plane wave depth outside", 0, 1, 2, 0, 0, 0, 50, 60, 1, {"source outside model"}, true},
      {"seismic point at the top", 10, 0, 2, 1, 1, 0, 50, 0, 1, {"source located on absorbing boundary"}, true},
      {"seismic plane at the top, free surface", 10, 1, 2, 1, 1, 0, 50, 0, 1, {}, false},
      {"seismic plane at the top", 10, 1, 2, 1, 0, 0, 50, 0, 1, {"source located on absorbing boundary"}, true},
      {"reflecting boundary", 10, 0, 2, 0, 0, 0, 50, 0, 1, {}, false},
      {"several lines skip the boundary", 10, 0, 4, 1, 0, 0, 50, 0, 1, {}, false},
      {"receiver line near the bottom", 11, 0, 3, 1, 0, 0, 50, 20, 1,
       {"receiver line located on absorbing boundary"}, true},
      {"exploding reflector Ricker", 0, 2, 2, 0, 0, 2, 50, 20, 1,
       {"signal type not allowed - reset to Kuepper signal"}, false},
  };
  for (const Case& c : cases) {
    prompter_->clear();
    TModelParameters& p = ModelRecords.ModelParameters;
    // Cleared for each row, so that nothing set or changed by the row before carries over.
    p = {};
    p.XStart = 0, p.XEnd = 100, p.ZStart = 0, p.ZEnd = 50;
    p.DeltaX = 0.5f;
    p.WaveType = c.wave, p.SourceType = c.source, p.OutputType = c.output;
    p.BoundaryCondition = c.boundary, p.FreeSurface = c.freeSurface, p.SignalType = c.signal;
    p.SourceX = c.sourceX, p.SourceZ = c.sourceZ, p.DeltaT = c.deltaT;
    // The receiver line ends 0.2 above the bottom at 50, less than one space increment. That
    // brings a message only in the row with output type 3 and an absorbing boundary.
    p.ReceiverXStart = 10, p.ReceiverXEnd = 90, p.ReceiverZStart = 2, p.ReceiverZEnd = 49.8f;
    bool error = false;
    CheckFDInput(error, true);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
    // The check does more than report here: it writes code 0 into the record and lets the run go
    // on.
    if (c.signal == 2) {
      EXPECT_EQ(p.SignalType, 0) << c.name;
    }
  }
  // Without the full flag only the space increment counts.
  ModelRecords.ModelParameters.DeltaT = 0;
  bool error = false;
  CheckFDInput(error, false);
  EXPECT_FALSE(error);
  // The time increment is still 0 from above, yet only the space increment is reported, because
  // the check ends at that first error.
  ModelRecords.ModelParameters.DeltaX = 0;
  CheckFDInput(error, true);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter_->sawText("space increment <= 0"));
  EXPECT_FALSE(prompter_->sawText("time increment <= 0"));
  // Electromagnetic runs want metres.
  prompter_->clear();
  // Both increments are made valid again, since either one would end the check before it looks at
  // the distance dimension. The wave type is still 0 from the last row.
  ModelRecords.ModelParameters.DeltaX = 1;
  ModelRecords.ModelParameters.DeltaT = 1;
  GlobalSettings.ModDefDistDimChoice = "FOOT";
  CheckFDInput(error, true);
  EXPECT_TRUE(prompter_->sawText("distance dimension must be METER for electromagnetic FD-modelling"));
}

TEST_F(ModellingRunControlsTest, RaytracingAndTomographyChecks) {
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  // A missing model or output name ends the check, so those rows report one message although the
  // space increment is 0 too. Raster-only runs, several shots and wavefront inversion need no
  // output name. A bad increment does not end it: the last row also reports the missing
  // traveltimes.
  struct Case {
    const char* name;
    std::string model, output, outputType, method;
    double deltaX;
    bool rasterOnly;
    std::vector<std::string> messages;
  } cases[] = {
      {"fine", "M", "O", "single shot", "network", 1, false, {}},
      {"no model", "", "", "single shot", "network", 0, false, {"no original modelname entered"}},
      {"no output", "M", "", "single shot", "network", 0, false, {"no outputfile for raytracing entered"}},
      {"raster only", "M", "", "single shot", "network", 0, true, {"space increment <= 0"}},
      {"several shots", "M", "", "several shots", "network", 1, false, {}},
      {"wavefront", "M", "", "single shot", "wavefront-inversion", 1, false, {}},
      {"no data", "M", "O", "data traveltimes", "FD-Vidale", 0, false,
       {"space increment <= 0", "no data traveltimes loaded"}},
  };
  for (const Case& c : cases) {
    prompter_->clear();
    r.ModelName = c.model;
    r.OutputName = c.output;
    r.DeltaX = c.deltaX;
    ModellingWindow.RayOutputType = c.outputType;
    ModellingWindow.RayTracingType = c.method;
    bool error = false;
    CheckRaytracingInput(error, c.rasterOnly);
    // For ray tracing a message and an error go together, unlike the signal reset in the FD check.
    EXPECT_EQ(error, !c.messages.empty()) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
  }

  TTomographyParameters& t = ModelRecords.TomographyParameters;
  prompter_->clear();
  bool error = false;
  // Without a start model nothing else is looked at, so one message is expected although the other
  // entries are missing as well.
  CheckTomographyInput(error);
  EXPECT_EQ(Messages(), std::vector<std::string>{"no original modelname entered"});
  prompter_->clear();
  // Once the start model is named, the remaining gaps are collected in one call and reported in
  // this order.
  t.StartModelName = "START";
  CheckTomographyInput(error);
  EXPECT_TRUE(error);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"no final modelname entered", "no datafile choosen",
                                                  "space increment <= 0"}));
  prompter_->clear();
  t.FinalModelName = "FINAL";
  t.SpaceIncrement = 1;
  ModellingWindow.TomographyDataFileName = "DATA.TOM";
  // The flag is still true from the call before, so the check has to clear it itself when the
  // input is complete.
  CheckTomographyInput(error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
