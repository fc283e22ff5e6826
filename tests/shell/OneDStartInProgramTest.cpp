// The "Start" button of the 1D step dialog as a user presses it: the 2D
// window's menu opens the dialog over the loaded line, a step is chosen and
// started. The refusals, the lock of the other windows during the run, the
// processed line shown as line 2, and the topography and velocity files the
// migration steps ask for, read from real model lists, adaptation files and
// velocity data files.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/AdaptationFiles.h"
#include "core/FileNaming.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/OneDStart.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/VelocityFileView.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "support/ReaderFaults.h"
#include "state/AdaptationState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class OneDStartInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    line_ = WriteNanosecondLine("LINE", 4, 16, [](int t, int s) { return float(t + s); }, {}, EndsOnX);
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TOneDProcessing& Dialog() const { return program_->FilterStepDialog(); }
  // The 2D window with LINE loaded, and the 1D dialog opened by Command.
  TOneDProcessing& Open(QAction* TDataAnalysis::*Command) {
    if (!loaded_) OpenRawLine(line_);
    loaded_ = true;
    (Window().*Command)->trigger();
    EXPECT_TRUE(Dialog().isVisible());
    return Dialog();
  }
  // The step chosen by its button and its velocity source by its item.
  void Choose(const std::string& Step, const char* Source = nullptr) {
    stepdialog::Choose(Dialog(), Step);
    if (Source) stepdialog::ClickItem(Dialog().RadioGroup1, Source);
  }
  // Rows from row 1, separated by blanks, typed into the dialog.
  void TypeRows(const std::string& Rows) {
    std::istringstream rows(Rows);
    std::string row;
    for (int r = 1; rows >> row; ++r) stepdialog::Type(Dialog(), r, row);
  }
  // The step, its source and its rows chosen afresh, Chosen the answer of the
  // file dialog; nothing shown or asked yet.
  void Prepare(const std::string& Step, const char* Source, const std::string& Rows, const fs::path& Chosen) {
    prompter_->clear();
    chooser_->asked.clear();
    Choose(Step, Source);
    TypeRows(Rows);
    chooser_->answers.push_back({Chosen.string()});
  }
  void Start(int Label) {
    Dialog().ProcessingLabelSpinEdit->setValue(Label);
    Dialog().Start->click();
  }
  bool Wrote(int Label) const { return fs::exists(OutputFile("LINE", Label)); }
  fs::path Raster() const { return project_.rawData() / "VELOC0001.DAT"; }

  // ROHDATA/LINE.2DM naming one 1D model of Velocity everywhere.
  fs::path WriteModelList(const char* Velocity) {
    std::ofstream(project_.rawData() / "M1.VEL", std::ios::binary)
        << "model\r\nMETER\r\n0 0\r\n0 " << Velocity << "\r\n100 " << Velocity << "\r\n100 " << Velocity << "\r\n";
    std::ofstream(project_.rawData() / "LINE.2DM", std::ios::binary) << "1\r\nM1.VEL\r\n";
    return project_.rawData() / "LINE.2DM";
  }
  // ROHDATA/LINE.hyp holding one diffraction hyperbola of Velocity, saved as
  // the 2D window saves its adaptations; the window starts without any.
  fs::path WriteAdaptations(float Velocity) {
    ResetAdaptationObjects();
    TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[1];
    o.Velocity = Velocity;
    o.Distance = 1;
    o.Time = 6;
    Adaptation.AdaptationObjectCount = 1;
    const fs::path file = project_.rawData() / "LINE.hyp";
    bool error = false;
    SaveAdaptationObjects(error, file.string(), 0);
    EXPECT_FALSE(error);
    ResetAdaptationObjects();
    return file;
  }
  // ROHDATA/V.01T: a velocity data file over the line's traces and samples.
  fs::path WriteVelocityFile(float Velocity) {
    return WriteNanosecondLine("V.01T", 60, 16, [Velocity](int, int) { return Velocity; }, {}, EndsOnX);
  }

  fs::path line_;
  bool loaded_ = false;
};

// Without a step, and without a line, the start refuses and writes nothing.
TEST_F(OneDStartInProgramTest, NothingRunsWithoutAStepOrAPrimaryFile) {
  program_->MainWindow().N2Ddataanalysis1->trigger();
  Window().DeclippingArithmetic->trigger();
  ASSERT_TRUE(Dialog().isVisible());
  Start(1);
  EXPECT_TRUE(prompter_->sawText("no processing step choosen"));
  Choose("addition");
  Start(1);
  EXPECT_TRUE(prompter_->sawText("no primary file loaded"));
  EXPECT_TRUE(fs::is_empty(project_.procData()));
  EXPECT_TRUE(Window().isEnabled());
}

// The windows are locked while the step runs; the result becomes line 2,
// beside the input in point mode; the header variables describe the input
// again afterwards.
TEST_F(OneDStartInProgramTest, TheResultBecomesTheSecondLine) {
  // Long enough for the run to pass a progress point.
  line_ = WriteNanosecondLine("LINE", 60, 16, [](int t, int s) { return float(t + s); }, {}, EndsOnX);
  Open(&TDataAnalysis::DeclippingArithmetic);
  Choose("addition");
  stepdialog::Type(Dialog(), 1, "5");
  ScopedRecordingProgress progress;
  std::vector<bool> enabled;
  progress->atPoint = [&](int) { enabled.push_back(Window().isEnabled() || Dialog().isEnabled()); };
  Start(3);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_TRUE(Wrote(3));
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 3).string());
  ASSERT_EQ(out.data.size(), 60u);
  EXPECT_FLOAT_EQ(out.data[1][2], 2 + 3 + 5.0f);
  EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), OutputFile("LINE", 3));
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  EXPECT_EQ(Plot.SplitVertical, Plot.PlotMode == "Pointmode");
  ASSERT_FALSE(enabled.empty());
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), true), 0) << "locked during the run";
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(Dialog().isEnabled());
  EXPECT_EQ(progress->lines.back(), "plotting data");
  EXPECT_FALSE(progress->visible);
  EXPECT_EQ(Profile.NumberOfTraces, 60);
  EXPECT_EQ(Files.InputHeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1]));
}

// The status window's Cancel stops the run: no second line, windows free.
TEST_F(OneDStartInProgramTest, ACancelledRunShowsNoSecondLine) {
  line_ = WriteNanosecondLine("LINE", 120, 4, [](int t, int s) { return float(t + s); }, {}, EndsOnX);
  Open(&TDataAnalysis::DeclippingArithmetic);
  Choose("addition");
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;
  Start(4);
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_FALSE(Plot.PlotShowSecondLine);
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(Dialog().isEnabled());
}

// Which file each velocity source asks for in the raw-data folder, and what
// the step makes of it before it runs: a raster generated from a model list
// or from adaptations and shown, a velocity data file resampled or shown.
TEST_F(OneDStartInProgramTest, VelocityInformationOfTheVelocitySources) {
  // Long enough for the raster's generation to pass a progress point.
  line_ = WriteNanosecondLine("LINE", 60, 16, [](int t, int s) { return float(t + s); }, {}, EndsOnX);
  const fs::path models = WriteModelList("0.1"), adaptations = WriteAdaptations(0.1f);
  const fs::path velocities = WriteVelocityFile(0.12f);
  const std::string raster = Dirs.ProjectDirectory + "/ROHDATA/VELOC0001.DAT";
  const std::string rohdata = Dirs.ProjectDirectory + "/rohdata/";
  const char* kModels = "2D-models(*.2DM)|*.2DM";
  const char* kAdaptations = "adaptations(*.hyp)|*.hyp";
  const char* kVelocityFiles = "Vorlen velocity file(*.??t)|*.??t";
  enum class Made { Raster, Shown };
  struct Case {
    const char* step;
    const char* source;
    const char* filter;
    const char* ext;
    fs::path chosen;
    Made made;
    const char* rows;  // row 1, row 2
  };
  const Case cases[] = {
      {"timedepth conversion", "CMP-analysis", kModels, "2DM", models, Made::Raster, "0 0.5"},
      {"Kirchhoff 2D-veloc", "hyperb.adapt.", kAdaptations, "HYP", adaptations, Made::Raster, "2"},
      {"diffraction 2D-veloc", "rasterfile layer", kVelocityFiles, "??t", velocities, Made::Shown, "2"},
      {"3D-Kirchh. 2D-vel.", "CMP-1D-model", kModels, "2DM", models, Made::Raster, "1"},
      {"3D-Kirchh. 2D-vel.", "hyp.1D-model", kAdaptations, "HYP", adaptations, Made::Raster, "1"},
  };
  Open(&TDataAnalysis::Migration1);
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " / " + c.source);
    fs::remove(Raster());
    Files.DataFileNames[6].clear();
    Prepare(c.step, c.source, c.rows, c.chosen);
    ScopedRecordingProgress progress;
    std::vector<std::string> announced;
    progress->atPoint = [&](int) {
      if (announced.empty() && progress->lines.size() >= 3 && progress->lines[0] == "generate 2D-velocity file")
        announced.assign(progress->lines.begin(), progress->lines.begin() + 3);
    };
    Start(++label);
    // A line of 2D data is one line of the 3D migration.
    for (const auto& m : prompter_->shown)
      if (m.text != "attention - profile increment = 0 - was set to traceincrement") ADD_FAILURE() << m.text;
    ASSERT_EQ(chooser_->asked.size(), 1u);
    EXPECT_EQ(chooser_->asked[0].request.InitialFolder, rohdata);
    EXPECT_EQ(chooser_->asked[0].request.Filter, c.filter);
    EXPECT_EQ(chooser_->asked[0].request.DefaultExt, c.ext);
    EXPECT_TRUE(Wrote(label));
    if (c.made == Made::Raster) {
      const ptest::Output field = ptest::ReadOutput(Raster().string());
      ASSERT_EQ(field.data.size(), 60u);
      EXPECT_EQ(field.samples, 16);
      EXPECT_NEAR(field.data[2][8], 0.1f, 1e-4);
      EXPECT_EQ(Files.DataFileNames[6], raster) << "shown";
      EXPECT_EQ(announced, (std::vector<std::string>{"generate 2D-velocity file",
                                                     "from input file: " + ShownName(Files.DataFileNames[1]),
                                                     "velocity file: " + ShownName(raster)}));
    } else {
      EXPECT_FALSE(fs::exists(Raster()));
      EXPECT_EQ(FromStoredName(Files.DataFileNames[6]), c.chosen) << "shown";
      EXPECT_EQ(FromStoredName(Files.SecondDataFileName), c.chosen);
    }
  }
}

// A cancelled velocity file dialog, or a model list that cannot be read,
// runs nothing and leaves the windows free; "const.velocity" asks for no
// velocity file at all.
TEST_F(OneDStartInProgramTest, NoVelocityInformationRunsNothing) {
  Open(&TDataAnalysis::Migration1);
  Choose("timedepth conversion", "CMP-analysis");
  stepdialog::Type(Dialog(), 1, "0");
  stepdialog::Type(Dialog(), 2, "0.5");
  Start(1);
  EXPECT_FALSE(Wrote(1));
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(Dialog().isEnabled());

  chooser_->answers.push_back({(project_.rawData() / "NONE.2DM").string()});
  Start(2);
  EXPECT_TRUE(prompter_->sawText("error during opening 2D-file"));
  EXPECT_FALSE(Wrote(2));
  EXPECT_TRUE(Window().isEnabled());

  prompter_->clear();
  chooser_->asked.clear();
  stepdialog::ClickItem(Dialog().TimeDepthConversionRadioBox, "const.velocity");
  stepdialog::Type(Dialog(), 3, "0.1");
  Start(3);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  EXPECT_TRUE(chooser_->asked.empty());
  EXPECT_TRUE(Wrote(3));
}

// A constant velocity, or a depth range of a 2D-velocity source, that gives no
// depth axis is refused with one box naming it, before a velocity file is
// asked for: nothing is written, not even the velocity raster of an earlier
// run, and no second line is shown.
TEST_F(OneDStartInProgramTest, ValuesWithoutADepthAxisWriteNothing) {
  const fs::path models = WriteModelList("0.1"), adaptations = WriteAdaptations(0.1f);
  Open(&TDataAnalysis::Migration1);
  const struct {
    const char* source;  // nullptr: constant velocity
    fs::path chosen;
    const char* rows;  // rows 1 to 3
    const char* message;
  } cases[] = {
      {nullptr, {}, "0 0 0", "velocity 0 gives no depth axis"},
      {"CMP-analysis", models, "0.5 0 0", "min.depth 0.5 to max.depth 0 gives no depth axis"},
      {"hyperb.adapt.", adaptations, "0.5 0.5 0", "min.depth 0.5 to max.depth 0.5 gives no depth axis"},
  };
  // The raster of an earlier run stays as it was.
  const std::string earlier = "an earlier raster";
  std::ofstream(Raster(), std::ios::binary) << earlier;
  int label = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    prompter_->clear();
    chooser_->asked.clear();
    Choose("timedepth conversion", c.source);
    stepdialog::ClickItem(Dialog().TimeDepthConversionRadioBox, c.source ? "2D-velocity" : "const.velocity");
    TypeRows(c.rows);
    chooser_->answers.push_back({c.chosen.string()});
    Start(++label);
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, c.message);
    EXPECT_TRUE(chooser_->asked.empty());
    chooser_->answers.clear();
    EXPECT_FALSE(Wrote(label));
    std::ifstream in(Raster(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
    EXPECT_TRUE(Files.DataFileNames[2].empty());
    EXPECT_FALSE(Plot.PlotShowSecondLine);
    EXPECT_TRUE(Window().isEnabled());
  }
}

// Each step on a 2D velocity raster that refuses its values or its line does
// so before the velocity file is asked for: the raster of an earlier run and
// every other file of the project stay byte for byte, nothing is shown.
TEST_F(OneDStartInProgramTest, RefusedVelocityStepsLeaveTheProjectAsItWas) {
  const fs::path models = WriteModelList("0.1"), adaptations = WriteAdaptations(0.1f);
  const fs::path velocities = WriteVelocityFile(0.12f);
  const auto noLengthUnit = [] {
    EndsOnX();
    Profile.DistanceDimension = "TRACENR.";
  };
  const auto sample = [](int t, int s) { return float(t + s); };
  enum class Line { Metres, NoLengthUnit, OneTrace, Processed };
  const struct {
    const char* step;
    const char* source;
    fs::path chosen;
    const char* rows;  // from row 1
    Line line;
    const char* message;
  } cases[] = {
      {"Kirchhoff 2D-veloc", "CMP-analysis", models, "2", Line::NoLengthUnit,
       "distance dimension not specified - please change"},
      {"diffraction 2D-veloc", "hyperb.adapt.", adaptations, "2", Line::NoLengthUnit,
       "distance dimension not specified - please change"},
      {"3D-Kirchh. 2D-vel.", "hyp.1D-model", adaptations, "1", Line::NoLengthUnit,
       "distance dimension not specified - please change"},
      // 130 m are 260 traces of 0.5 m.
      {"3D-Kirchh. 2D-vel.", "CMP-1D-model", models, "130", Line::Metres,
       "summation width too large - please decrease"},
      {"FD-migration", "CMP-analysis", models, "0", Line::Metres, "main frequency must be greater than 0"},
      {"FD-migration", "rasterfile layer", velocities, "100", Line::OneTrace, "FD-migration needs at least 2 traces"},
      // The processed line LINE.01T started with label 1 would be its own output.
      {"timedepth conversion", "CMP-analysis", models, "0 0.5", Line::Processed,
       "inputfile name = output file name - please change processing label"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " / " + c.source);
    fs::path line;
    switch (c.line) {
      case Line::Metres:
        line = WriteNanosecondLine("LINE", 4, 16, sample, {}, EndsOnX);
        break;
      case Line::NoLengthUnit:
        line = WriteNanosecondLine("LINE", 4, 16, sample, {}, noLengthUnit);
        break;
      case Line::OneTrace:
        line = WriteNanosecondLine("LINE", 1, 16, sample, {}, EndsOnX);
        break;
      case Line::Processed:
        line = WriteLineAt(OutputFile("LINE", 1), HalfMetreLine(4, 16, sample));
        break;
    }
    OpenRawLine(line);
    Window().Migration1->trigger();
    ASSERT_TRUE(Dialog().isVisible());
    std::ofstream(Raster(), std::ios::binary) << "an earlier raster";
    Prepare(c.step, c.source, c.rows, c.chosen);
    const auto before = vtest::FilesBelow(project_.root());
    Start(1);
    std::vector<std::string> shown;
    for (const auto& m : prompter_->shown) shown.push_back(m.text);
    EXPECT_EQ(shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(chooser_->asked.empty());
    chooser_->answers.clear();
    std::vector<std::string> changed;
    const auto after = vtest::FilesBelow(project_.root());
    for (const auto& [name, bytes] : after)
      if (!before.count(name) || before.at(name) != bytes) changed.push_back(name);
    for (const auto& [name, bytes] : before)
      if (!after.count(name)) changed.push_back(name);
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_TRUE(Files.DataFileNames[2].empty());
    EXPECT_TRUE(Window().isEnabled());
    fs::remove(OutputFile("LINE", 1));
    fs::remove(HeaderFileNameFromDataName(OutputFile("LINE", 1).string()));
  }
}

// In a flow the velocity source is asked for when the flow starts; a step
// that refuses its values stops the flow before its raster is made.
TEST_F(OneDStartInProgramTest, RefusedVelocityStepsOfAFlowLeaveTheRasterAsItWas) {
  const fs::path models = WriteModelList("0.1");
  // Shots and receivers along y, the traces of one ensemble.
  const auto alongY = [](int t, TTraceRecordWithSamples& h) {
    h.ShotY = float(t);
    h.ReceiverY = float(t);
  };
  const struct {
    const char* step;
    const char* rows;
    std::function<void()> adjust;
    vtest::HeaderFiller headers;
    const char* message;
  } cases[] = {
      {"FD-migration", "0", EndsOnX, {}, "main frequency must be greater than 0"},
      {"Kirchhoff 2D-veloc", "2",
       [] {
         EndsOnX();
         Profile.DistanceDimension = "TRACENR.";
       },
       {}, "distance dimension not specified - please change"},
      {"prestack migration", "2 0.1 0 10", EndsOnX, alongY,
       "the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry"},
  };
  TSequenceProcessing& sequence = program_->SequenceDialog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    OpenRawLine(WriteNanosecondLine("LINE", 4, 16, [](int t, int s) { return float(t + s); }, c.headers, c.adjust));
    Window().Migration1->trigger();
    ASSERT_TRUE(Dialog().isVisible());
    Choose(c.step, "CMP-analysis");
    if (std::string(c.step) == "prestack migration")
      stepdialog::ClickItem(Dialog().PrestackMigrationTraveltimes, "2D-velocity");
    TypeRows(c.rows);
    stepdialog::Add(Dialog(), sequence);
    std::ofstream(Raster(), std::ios::binary) << "an earlier raster";
    prompter_->clear();
    chooser_->asked.clear();
    chooser_->answers.push_back({models.string()});
    sequence.ProcessingLabelSpinEdit->setValue(4);
    sequence.StartActualLine->click();
    EXPECT_EQ(chooser_->asked.size(), 1u) << "the flow's velocity source";
    EXPECT_TRUE(prompter_->sawText(c.message));
    std::ifstream in(Raster(), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "an earlier raster") << "raster rewritten";
    EXPECT_FALSE(Wrote(4));
    EXPECT_TRUE(Window().isEnabled());
    sequence.ResetProcessing->click();
  }
}

// "FD-migration" over a model list of 0.1 m/ns with a main frequency of
// 450 MHz on a 1 ns line: the step refuses only once it has the raster made
// from the model list (a wavelength of 0.1 / (15 x 0.45) m against 0.1 m a
// sample). Started from the dialog and in a flow, the raster of an earlier
// run stays byte for byte, data and header.
TEST_F(OneDStartInProgramTest, AnFDMigrationRefusedOverItsRasterLeavesTheEarlierRaster) {
  const fs::path models = WriteModelList("0.1");
  const fs::path earlier =
      WriteNanosecondLine("VELOC0001", 4, 16, [](int t, int s) { return 0.05f + 0.001f * float(t * s); }, {}, EndsOnX);
  ASSERT_EQ(earlier, Raster());
  const fs::path earlierHeader = HeaderFileNameFromDataName(earlier.string());
  const auto bytes = [](const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string data = bytes(earlier), header = bytes(earlierHeader);
  const int factor = int(std::nearbyint(15 * 450e6 * 1e-9));
  const std::string refusal = "the timeincrement must be decreased by a factor of " + std::to_string(factor);
  Open(&TDataAnalysis::Migration1);
  TSequenceProcessing& sequence = program_->SequenceDialog();
  for (const bool flow : {false, true}) {
    SCOPED_TRACE(flow ? "flow" : "dialog");
    Prepare("FD-migration", "CMP-analysis", "450", models);
    if (flow) {
      stepdialog::Add(Dialog(), sequence);
      sequence.ProcessingLabelSpinEdit->setValue(2);
      sequence.StartActualLine->click();
    } else {
      Start(2);
    }
    EXPECT_EQ(chooser_->asked.size(), 1u) << "the model list";
    EXPECT_TRUE(prompter_->sawText(refusal));
    EXPECT_FALSE(Wrote(2));
    EXPECT_TRUE(bytes(earlier) == data) << "raster rewritten";
    EXPECT_TRUE(bytes(earlierHeader) == header) << "raster header rewritten";
    EXPECT_TRUE(Window().isEnabled());
    if (flow) sequence.ResetProcessing->click();
  }
}

// The raster the refused run made was shown on the way; once the earlier
// raster is back, the "2D-velocity file" window shows that one, as the
// program draws it.
TEST_F(OneDStartInProgramTest, AnFDMigrationRefusedOverItsRasterShowsTheEarlierRaster) {
  const fs::path models = WriteModelList("0.1");
  // Its header stores a scale that tells its velocities apart.
  const float scale = Plot.PlotScale;
  WriteNanosecondLine("VELOC0001", 4, 16, [](int t, int s) { return 0.05f + 0.01f * float(t * s); }, {}, [] {
    EndsOnX();
    Plot.PlotScale = 5000;
  });
  Plot.PlotScale = scale;
  Open(&TDataAnalysis::Migration1);
  Prepare("FD-migration", "CMP-analysis", "450", models);
  Start(2);
  ASSERT_TRUE(prompter_->sawText("the timeincrement must be decreased by a factor of 7"));
  TShowImageForm& image = ProgramImageWindow();
  ASSERT_TRUE(image.isVisible());
  EXPECT_EQ(image.windowTitle(), "2D-velocity file");
  const QImage shown = image.Image1->Picture();
  ASSERT_FALSE(shown.isNull());
  // The picture the program draws of the earlier raster, in the same window.
  ShowVelocityFile(0, Raster().string());
  EXPECT_TRUE(shown == image.Image1->Picture()) << "the refused raster is still shown";
  EXPECT_EQ(image.Label1->text().toStdString(), ShownName(Raster().string()));
}

// Only "topography migration" from a file and "prestack migration" with a
// topography from a file ask for one; a cancelled choice keeps the name
// chosen before and the step still runs.
TEST_F(OneDStartInProgramTest, TopographyFileOnlyForTheStepsThatReadOne) {
  TOneDProcessing& d = Open(&TDataAnalysis::Migration1);
  chooser_->asked.clear();
  Choose("prestack migration");
  stepdialog::Type(d, 1, "2");
  stepdialog::Type(d, 2, "0.1");
  stepdialog::Type(d, 4, "10");
  Start(1);
  EXPECT_TRUE(chooser_->asked.empty());
  EXPECT_TRUE(Wrote(1));

  Choose("topography migration");
  stepdialog::ClickItem(d.TopographicMigrationGroupBox1, "depths/file");
  const fs::path top = project_.root() / "top1.dat";
  std::ofstream(top) << "0 0 1\n2 0 1\n0 2 1\n2 2 1\n";
  stepdialog::Type(d, 1, "2");
  stepdialog::Type(d, 2, "0.1");
  chooser_->answers.push_back({top.string()});
  Start(2);
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Filter, "3D-topography(top*.*)|top*.*");
  EXPECT_EQ(chooser_->asked[0].request.InitialFolder, Dirs.ProjectDirectory);
  EXPECT_EQ(OneDDialog.TopographyFileName, top.string());
  EXPECT_TRUE(Wrote(2));

  prompter_->clear();
  chooser_->asked.clear();
  Choose("prestack migration");
  stepdialog::Type(d, 1, "2");
  stepdialog::Type(d, 2, "0.1");
  stepdialog::Type(d, 4, "10");
  stepdialog::ClickItem(d.PrestackMigrationTopography, "altitudes/header");
  Start(3);
  EXPECT_TRUE(chooser_->asked.empty());
  stepdialog::ClickItem(d.PrestackMigrationTopography, "dephts/file");
  Start(4);
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(OneDDialog.TopographyFileName, top.string());
  EXPECT_TRUE(Wrote(4));
}

}  // namespace
