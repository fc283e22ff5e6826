/*
 * Checks how layer models are written to and read from binary ".MOD" files, with a Python script
 * as an independent second opinion on the byte layout. One group of tests fills the model with a
 * computed pattern and has the script check the saved file, or has the script write the file and
 * compares the loaded fields. The others build or damage records byte by byte, or provoke
 * refusals, and then check that the model or the earlier file is untouched. The tests work on the
 * global model, parameter and window state, so a value meant to prove a load or a save has to be
 * set or cleared just before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ModellingFixture.h"
#include "modelling/ModellingServices.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/model/ModelRecords.h"
#include "platform/BinaryIO.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;
using namespace mtest;

namespace {

// The known pattern of tests/scripts/model_layout.py.
int PointCountOf(int k) { return (k * 37) % 251; }
// Point j of layer k gets its own value for field f: layer 2, point 3, field 4 gives 2003.5.
// Eighths are exact in a float up to about two million, so the loaded values can be compared with
// EXPECT_EQ.
float SlotValue(int k, int j, int f) { return float(k * 1000 + j + f * 0.125); }

// Fills layers from 1 up and leaves slot 0 as it is. All points of a layer get values, also those
// beyond its PointCount, so a file check can cover the unused part of a slot too.
void FillKnownModel(TLayerModel& m) {
  m.XMin = 1.5f;
  m.XMax = 1000.25f;
  for (int i = 0; i < 8; ++i) m.Reserved8[size_t(i)] = uint8_t(i + 1);
  m.ZMin = -2.5f;
  m.ZMax = 300.75f;
  m.WaveType = 10;
  m.Topography = 1;
  m.AltitudeAxis = 1;
  m.Reserved33 = {0xA1, 0xA2, 0xA3, 0xA4};
  m.YCoord = 12.5f;
  m.AltitudeReference = 99.5f;
  for (int k = 1; k <= kMaxModelLayers; ++k) {
    TLayerSlot& s = m.Layers[k];
    s.LayerNumber = int16_t(k);
    s.BoundaryOption = int16_t(k % 6);
    s.RandomLayer = int16_t(k % 2);
    s.RandomType = int16_t((k + 1) % 2);
    s.RandomSpatial = int16_t(k % 4);
    s.RandomParameterType = int16_t((k / 2) % 2);
    s.TransitionZone = int16_t((k / 3) % 2);
    s.Reserved14 = {int16_t(k), int16_t(-k), 7};
    // The position in this list is part of the pattern: entry i holds k + 0.25 * i.
    // RandomCorrelationY is entry 9, so layer 4 stores 6.25 there, and the legacy test relies on
    // that position.
    float* singles[10] = {&s.BoundaryLowerLimit, &s.BoundaryUpperLimit, &s.RandomCorrelationX,
                          &s.RandomCorrelationZ, &s.RandomMean,         &s.RandomVariance,
                          &s.RandomVariance2,    &s.RandomVariance3,    &s.RandomDensity,
                          &s.RandomCorrelationY};
    for (int i = 0; i < 10; ++i) *singles[i] = float(k + 0.25 * i);
    s.TransitionZoneSize = float(k * 0.5);
    for (int b = 0; b < 32; ++b) s.Reserved64[size_t(b)] = uint8_t((k + b) % 256);
    s.RandomStart = uint8_t(k % 2);
    s.Reserved97 = {uint8_t(k % 256), 0x5A, 0xC3};
    // The remainder keeps the count between 0 and 250: layer 3 gets 111 points, layer 7 gets 259 %
    // 251 = 8. Layers on both sides of the old limit of 100 points are thus present.
    s.PointCount = int16_t(PointCountOf(k));
    for (int j = 1; j <= kMaxLayerPoints; ++j) {
      TLayerPoint& p = s.Points[j];
      // The order gives the field number f of SlotValue: 0 to 2 are the coordinates, 3 to 5 the
      // parameters, 6 to 8 the gradients and 9 is Extra.
      float* values[10] = {&p.X,           &p.Y,           &p.Z,           &p.Parameter[1], &p.Parameter[2],
                           &p.Parameter[3], &p.Gradient[1], &p.Gradient[2], &p.Gradient[3], &p.Extra};
      for (int f = 0; f < 10; ++f) *values[f] = SlotValue(k, j, f);
    }
  }
}

// Starts from a default record so that nothing of an earlier load or save remains. It has to run
// before each save of the known pattern, since a save changes the range fields.
void SetKnownParameters(TModelParameters& p) {
  p = TModelParameters{};
  p.XStart = 1, p.XEnd = 2, p.ZStart = 3, p.ZEnd = 4, p.YStart = 5, p.YEnd = 6, p.DeltaX = 0.5f;
  p.NX = 2, p.NZ = 2, p.NY = 0;
  p.SourceX = 7, p.SourceZ = 8, p.CutY = 9, p.ReceiverXStart = 10, p.ReceiverZStart = 11, p.Reserved60 = 12;
  p.ReceiverXEnd = 13, p.ReceiverZEnd = 14, p.Reserved72 = 15, p.Reserved76 = 16, p.TMax = 17, p.DeltaT = 0.25f;
  p.NominalPeriod = 18, p.XZScaling = 104, p.TimeScaling = 105, p.SourceType = 2, p.SignalType = 3;
  p.BoundaryCondition = 4, p.FreeSurface = 1, p.WaveType = 10, p.ModelDimension = 11, p.Reserved124 = 106;
  p.OutputType = 3;
  p.Excitation = {0, 1, 0, 1, 0, 1, 0};
  p.Registration = {0, 0, 1, 0, 1, 0, 1};
  for (int i = 0; i < 8; ++i) p.Reserved180[size_t(i)] = uint32_t(i + 1);
  p.DeltaZ = 0.5f, p.DeltaY = 0.75f, p.MinFrequency = 19, p.MaxFrequency = 20;
  for (int i = 0; i < 16; ++i) p.Reserved228[size_t(i)] = uint32_t(200 + i);
}

class ModelFilesTest : public ModellingTest {
 protected:
  // Saves the current model under `name` answering the save question with Yes.
  bool Save(const std::string& name, bool oldFormat = false) {
    ModellingWindow.FileNameEdit = name;
    // The format is set on each call, so an old-format save does not carry over into the next one.
    ModellingWindow.ModelOldFormat = oldFormat;
    return SaveCurrentModel();
  }
  ScriptResult Layout(const std::vector<std::string>& args) { return RunTestScript("model_layout.py", args); }
};

// Saves the same model once in each format and lets the script compare the file with its own idea
// of the pattern; a non-zero exit code fails the test and prints the script's output.
TEST_F(ModelFilesTest, CurrentAndOldLayoutsAgreeWithNumpyAndLoadBack) {
  FillKnownModel(Model());
  for (bool oldFormat : {false, true}) {
    SCOPED_TRACE(oldFormat ? "old format" : "current format");
    // The save takes the plotted range into the raster parameters; with this
    // range the known record comes out as it went in.
    SetKnownParameters(ModelRecords.ModelParameters);
    ModellingWindow.ModelPlotXMin = 1, ModellingWindow.ModelPlotXMax = 2;
    ModellingWindow.ModelPlotZMin = 3, ModellingWindow.ModelPlotZMax = 4;
    const std::string name = oldFormat ? "OLD" : "CURRENT";
    // The old format asks a second time because of the long layers, hence two answers. Assigning
    // the list also drops an answer the round before did not use.
    prompter_->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    ASSERT_TRUE(Save(name, oldFormat));
    const ScriptResult r =
        Layout({oldFormat ? "check-old" : "check-current", ModelPath(name + ".MOD").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
  // The old format named the layers beyond 100 points before writing.
  bool asked = false;
  // Only the fixed part of the question is searched, since the layer numbers before it depend on
  // the pattern. Layer 3 with its 111 points is already enough to raise it.
  for (const auto& shown : prompter_->shown)
    if (shown.text.find("have more than 100 points") != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(ModelFilesTest, LegacyFilesOfEverySizeConvertTheirFieldsAndNoMore) {
  // The slot counts include the unused slot 0, so a file of 51 slots brings layers 1 to 50.
  for (int slots : {51, 201, 501}) {
    SCOPED_TRACE(slots);
    const fs::path file = ModelPath("LEGACY" + std::to_string(slots) + ".MOD");
    const ScriptResult w = Layout({"write-legacy", file.string(), std::to_string(slots)});
    ASSERT_EQ(w.exitCode, 0) << w.output;
    ASSERT_TRUE(LoadModelFile(file.string(), true, LayerModels.CurrentModel, true));
    const TLayerModel& m = Model();
    EXPECT_EQ(m.XMax, 1000.25f);
    EXPECT_EQ(m.WaveType, 10);
    EXPECT_EQ(m.Reserved8[7], 8);
    EXPECT_EQ(m.Reserved33[0], 0xA1);
    EXPECT_EQ(m.AltitudeReference, 99.5f);
    EXPECT_EQ(m.Layers[0].PointCount, 0);
    for (int k = 1; k <= kMaxModelLayers; ++k) {
      const TLayerSlot& s = m.Layers[k];
      // Layers the file has no slot for must come out empty and not keep old content: with 51
      // slots, layer 51 is the first of these.
      if (k >= slots) {
        ASSERT_EQ(s.PointCount, 0) << k;
        ASSERT_EQ(s.RandomVariance, 0) << k;
        continue;
      }
      // A legacy slot holds 100 points, so the 111 of layer 3 are cut to 100 while the 8 of layer
      // 7 stay.
      ASSERT_EQ(s.PointCount, std::min(PointCountOf(k), 100)) << k;
      // The legacy layout has no place for these fields. They must read as zero, although the
      // pattern of the current layout would give layer 3 the number 3.
      EXPECT_EQ(s.LayerNumber, 0);
      EXPECT_EQ(s.TransitionZoneSize, 0);
      EXPECT_EQ(s.Reserved14[0], 0);
      EXPECT_EQ(s.Reserved64[3], 0);
      EXPECT_EQ(s.RandomSpatial, k % 4);
      EXPECT_EQ(s.RandomCorrelationY, float(k + 0.25 * 9));
      EXPECT_EQ(s.Reserved97[1], 0x5A);
      // Point 100 is converted even where PointCount is smaller, as in layer 7. Field 8 adds 1.0,
      // so layer 7 holds 7101 here.
      EXPECT_EQ(s.Points[100].Gradient[3], SlotValue(k, 100, 8));
      EXPECT_EQ(s.Points[7].Extra, 0);
      EXPECT_EQ(s.Points[101].X, 0);
    }
    // The trailer replaced the defaults of the missing ".FDR".
    EXPECT_EQ(ModelRecords.ModelParameters.NX, 2);
    EXPECT_EQ(ModelRecords.ModelParameters.Reserved228[15], 215u);
    EXPECT_EQ(ModellingWindow.ModelPlotXMax, 1000.25f);
    // The window shows the frequency that belongs to the nominal period of 18 in the trailer: 1000
    // / 18, about 55.56.
    EXPECT_FLOAT_EQ(ModellingWindow.ModelNominalFrequency, 1000.0f / 18);
    EXPECT_TRUE(ModellingWindow.TopographyBox);
    // The template for new points is taken from the first point of layer 1, whose x is 1001.
    EXPECT_EQ(LayerModels.NewPointTemplate.X, SlotValue(1, 1, 0));
    // The undo copy holds the loaded model.
    EXPECT_EQ(LayerModels.UndoModel->Layers[3].PointCount, Model().Layers[3].PointCount);
  }
}

TEST_F(ModelFilesTest, FileSizesDecideLayoutAndTrailer) {
  // A current record with a distinct parameter file beside it.
  SetLayer(1, {{0, 5, 4}, {10, 5, 4}});
  Model().XMax = 10;
  std::vector<uint8_t> record(static_cast<size_t>(kLayerModelBytes));
  PackLayerModel(Model(), record.data());
  TModelParameters trailerRecord;
  // NX tells where the parameters came from: 77 stands for the trailer, 33 for the ".FDR" file.
  trailerRecord.NX = 77;
  uint8_t trailer[kModelParametersBytes];
  PackModelParameters(trailerRecord, trailer);

  struct Case {
    const char* what;
    int64_t extraBytes;  // behind the record
    bool loads;
    int32_t nx;  // ModelParameters.NX after a full load
  };
  const Case cases[] = {
      {"no trailer: the .FDR values", 0, true, 33},
      {"trailer of 292 bytes", 292, true, 77},
      {"291 bytes behind: ignored", 291, true, 33},
      {"293 bytes behind: ignored", 293, true, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the model first, so the two points checked below can only come from the file of this
    // round.
    ResetModel(LayerModels.CurrentModel, true);
    std::vector<uint8_t> file = record;
    // Behind the 292 bytes of the trailer only zeros follow. The case of 291 lacks its last byte
    // and the case of 293 has one zero too many; both must count as no trailer.
    for (int64_t i = 0; i < c.extraBytes; ++i) file.push_back(i < kModelParametersBytes ? trailer[i] : 0);
    WriteBytes(ModelPath("SIZE.MOD"), file.data(), file.size());
    {
      // NX is the eighth line of the file. The inner block closes the stream, so the text is on
      // disk before the load reads it.
      std::ofstream fdr(ModelPath("SIZE.FDR"), std::ios::binary);
      fdr << "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n33\r\n";
    }
    ASSERT_EQ(LoadModelFile(ModelPath("SIZE.MOD").string(), true, LayerModels.CurrentModel, true), c.loads);
    EXPECT_EQ(ModelRecords.ModelParameters.NX, c.nx);
    EXPECT_EQ(Model().Layers[1].PointCount, 2);
    EXPECT_EQ(Model().Layers[1].Points[2].X, 10);
  }
}

TEST_F(ModelFilesTest, UnknownSizesAndUnopenableFilesLeaveTheModelAlone) {
  // Layer 4 is the witness: its count and last z must survive each failed load.
  SetLayer(4, {{1, 2}, {3, 4}});
  struct Case {
    const char* what;
    int64_t size;  // -1: no file
    std::string message;
  };
  const std::string name = ModelPath("BAD.MOD").string();
  const Case cases[] = {
      {"short current record", kLayerModelBytes - 1, "error during reading model datafile " + name + " - unknown file size"},
      {"legacy record without trailer", LegacyLayerModelBytes(501), "error during reading model datafile " + name + " - unknown file size"},
      {"empty file", 0, "error during reading model datafile " + name + " - unknown file size"},
      {"missing file", -1, "error during assigning model datafile " + name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts without a file; the missing-file case would otherwise find the one the
    // round before left.
    fs::remove(name);
    if (c.size >= 0) {
      // A filler that is not zero makes a partial read visible, as a PointCount of 0x1111 would be
      // 4369 and not 2.
      std::vector<uint8_t> bytes(size_t(c.size), 0x11);
      WriteBytes(name, bytes.data(), bytes.size());
    }
    prompter_->clear();
    EXPECT_FALSE(LoadModelFile(name, true, LayerModels.CurrentModel, true));
    EXPECT_TRUE(prompter_->sawText(c.message));
    EXPECT_EQ(Model().Layers[4].PointCount, 2);
    EXPECT_EQ(Model().Layers[4].Points[2].Z, 4);
  }
}

TEST_F(ModelFilesTest, CountsBeyondTheCapacityReadAsTheCapacity) {
  std::vector<uint8_t> record(static_cast<size_t>(kLayerModelBytes + kModelParametersBytes));
  PackLayerModel(Model(), record.data());
  // Slots are stored from number 0, so slot 2 begins two slot lengths behind the head, and its
  // point count lies 100 bytes into the slot. A count of 30000 must be cut to the capacity and -5
  // raised to 0, or loops over the points would leave the array.
  le::putI16(record.data(), size_t(kModelHeadBytes + 2 * kLayerSlotBytes + 100), 30000);
  le::putI16(record.data(), size_t(kModelHeadBytes + 3 * kLayerSlotBytes + 100), -5);
  WriteBytes(ModelPath("COUNT.MOD"), record.data(), record.size());
  ASSERT_TRUE(LoadModelFile(ModelPath("COUNT.MOD").string(), false, LayerModels.CurrentModel, false));
  EXPECT_EQ(Model().Layers[2].PointCount, kMaxLayerPoints);
  EXPECT_EQ(Model().Layers[3].PointCount, 0);
}

TEST_F(ModelFilesTest, OldFormatSaveAsksAndNeverWritesMoreThan100Points) {
  TLayerSlot& s = Model().Layers[2];
  s.PointCount = 180;
  // Each x equals its point number, which shows below that the first 100 points are kept and not
  // some other choice.
  for (int j = 1; j <= 180; ++j) s.Points[j] = MakePoint({float(j), 1, 4});
  ModellingWindow.FileNameEdit = "LONG";
  ModellingWindow.ModelOldFormat = true;

  // No: nothing is written.
  prompter_->answers = {PromptAnswer::Yes, PromptAnswer::No};
  EXPECT_FALSE(SaveCurrentModel());
  EXPECT_FALSE(fs::exists(ModelPath("LONG.MOD")));
  EXPECT_TRUE(prompter_->sawText(
      "layer(s) 2 have more than 100 points - the old format keeps the first 100 points of a layer - save anyway?"));

  prompter_->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
  ASSERT_TRUE(SaveCurrentModel());
  EXPECT_EQ(fs::file_size(ModelPath("LONG.MOD")), uint64_t(kLegacy501ModelFileBytes));
  // Without this the 180 points still in memory could pass for loaded ones.
  ResetModel(LayerModels.CurrentModel, true);
  ASSERT_TRUE(LoadModelFile(ModelPath("LONG.MOD").string(), false, LayerModels.CurrentModel, true));
  EXPECT_EQ(Model().Layers[2].PointCount, 100);
  EXPECT_EQ(Model().Layers[2].Points[100].X, 100);
  EXPECT_EQ(Model().Layers[2].Points[101].X, 0);
}

TEST_F(ModelFilesTest, SaveRefusalsAndFailuresLeaveTheEarlierFile) {
  SetLayer(1, {{0, 1}, {5, 1}});
  ASSERT_TRUE(Save("KEEP"));
  // The bytes are kept and the layer is then changed, so a save that got through would differ from
  // them.
  const std::vector<uint8_t> before = ReadBytes(ModelPath("KEEP.MOD"));
  SetLayer(1, {{0, 2}, {5, 2}});

  // The question names an existing file; No ends the command.
  prompter_->answers = {PromptAnswer::No};
  EXPECT_FALSE(Save("KEEP"));
  EXPECT_TRUE(prompter_->sawText("saving the acutal model under KEEP? - file already exists"));

  const std::pair<std::string, std::string> refused[] = {
      {"", "no filename given"},
      {"../KEEP", "the model name must not hold a folder: ../KEEP"},
      {"a/b", "the model name must not hold a folder: a/b"},
  };
  for (const auto& [name, message] : refused) {
    prompter_->clear();
    EXPECT_FALSE(Save(name));
    EXPECT_TRUE(prompter_->sawText(message)) << name;
  }

  {
    ScopedFakeSystemInfo machine;
    // One byte less than a model file needs is the largest free space that must still be refused.
    machine->free = uint64_t(kModelFileBytes) - 1;
    GlobalSettings.CheckDiskSpaceSetting = 1;
    prompter_->clear();
    EXPECT_FALSE(Save("KEEP"));
    EXPECT_TRUE(prompter_->sawText("not enough space on disk for saving model "));
    // The check is switched off again so that the next failure comes from the write and not from
    // the disk space.
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }

  // The new file cannot be written beside the old one: the write error is
  // reported and the earlier file stays.
  const fs::path blocker = ModelPath("KEEP.MOD.tmp~" + std::to_string(::getpid()));
  // The save first writes to a temporary name that contains the process id. A directory of that
  // name cannot be opened as a file, and its entry "x" keeps a plain remove from clearing it away.
  fs::create_directories(blocker / "x");
  prompter_->clear();
  EXPECT_FALSE(Save("KEEP"));
  EXPECT_TRUE(prompter_->sawText("error during writing model datafile " + ModelPath("KEEP.MOD").string()));
  EXPECT_EQ(ReadBytes(ModelPath("KEEP.MOD")), before);
  fs::remove_all(blocker);
}

// The reference m is read after each reset, so the reset must empty the record in place and not
// replace it.
TEST_F(ModelFilesTest, ResetKeepsBoundsAndWaveTypeAndRefreshesUndoOnRequest) {
  TLayerModel& m = Model();
  m.XMin = -3, m.XMax = 40, m.ZMax = 12, m.WaveType = 11, m.YCoord = 5, m.AltitudeReference = 7;
  SetLayer(3, {{1, 1}});
  *LayerModels.UndoModel = m;
  ResetModel(LayerModels.CurrentModel, false);
  EXPECT_EQ(m.XMax, 40);
  EXPECT_EQ(m.WaveType, 11);
  EXPECT_EQ(m.YCoord, 0);
  EXPECT_EQ(m.AltitudeReference, 0);
  EXPECT_EQ(m.Layers[3].PointCount, 0);
  // Without make undo the undo copy keeps the model before the reset.
  EXPECT_EQ(LayerModels.UndoModel->Layers[3].PointCount, 1);
  CopyUndoModelToCurrent();
  EXPECT_EQ(m.Layers[3].PointCount, 1);
  ResetModel(LayerModels.CurrentModel, true);
  EXPECT_EQ(LayerModels.UndoModel->Layers[3].PointCount, 0);

  // A record that does not exist yet is allocated, zero-filled, and an undo copy made.
  ResetProgramState();
  ResetModel(LayerModels.SecondModel, false);
  ASSERT_TRUE(LayerModels.SecondModel);
  EXPECT_EQ(LayerModels.SecondModel->XMax, 0);
  // The undo copy is made here although the call did not ask for one, because none existed yet.
  ASSERT_TRUE(LayerModels.UndoModel);
}

// A light load (additional, interpolation and 3D-window models) takes the
// record only; with init undo the undo copy is the emptied model.
TEST_F(ModelFilesTest, LightLoadTakesOnlyTheRecord) {
  SetLayer(1, {{0, 1}, {5, 1}});
  Model().WaveType = 12;
  ModelRecords.ModelParameters.NX = 55;
  ASSERT_TRUE(Save("LIGHT"));
  // The file carries 55 and the memory now 9, so a load that wrongly took the trailer would show.
  ModelRecords.ModelParameters.NX = 9;
  ModellingWindow.ModelPlotXMax = 123;
  ResetModel(LayerModels.CurrentModel, true);
  ASSERT_TRUE(LoadModelFile(ModelPath("LIGHT.MOD").string(), false, LayerModels.CurrentModel, true));
  EXPECT_EQ(Model().WaveType, 12);
  EXPECT_EQ(Model().Layers[1].PointCount, 2);
  EXPECT_EQ(ModelRecords.ModelParameters.NX, 9);
  EXPECT_EQ(ModellingWindow.ModelPlotXMax, 123);
  EXPECT_EQ(LayerModels.CurrentLayer, 1);
  EXPECT_EQ(LayerModels.UndoModel->Layers[1].PointCount, 0);
}

}  // namespace
