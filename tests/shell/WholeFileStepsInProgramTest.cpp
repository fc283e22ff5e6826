// Whole-file steps of the 2D step dialog run as a user runs them: the 2D
// window's menu, the step's options, its file chosen with "Load", values
// typed, Start, and the processed file read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTableWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "display/ImageWindow.h"
#include "processing/OneDProcessingWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingControls.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/ProjectionFilter3D.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// Surface elevations of the five traces, 0.5 m apart along x from 0, and a
// flat reflector 1 m below 0 seen through them at 0.1 m/ns (1 ns samples):
// two-way time 20 (z + 1) ns.
const std::vector<double> kSurface = {4, 3, 2, 1, 0};
constexpr int kSamples = 128;

class WholeFileStepsInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/<Name>.DAT with 1 ns samples from 0, traces 0.5 m apart from 0;
  // Adjust sets the rest of the header.
  fs::path Write(const char* Name, int Traces, int Samples, vtest::SampleGenerator Sample,
                 vtest::HeaderFiller Header = {}, const std::function<void(ProfileState&)>& Adjust = {}) {
    return WriteNanosecondLine(Name, Traces, Samples, std::move(Sample), std::move(Header), [&] {
      if (Adjust) Adjust(Profile);
    });
  }
  // LINE: five traces along x over the surface; the header's far end of the
  // line lies LineEnd across it.
  fs::path WriteLine(double LineEnd) {
    return Write(
        "LINE", int(kSurface.size()), kSamples,
        [](int t, int s) {
          return s == int(std::lround(20 * (kSurface[size_t(t - 1)] + 1))) + 1 ? 1000.0f : 0.0f;
        },
        [](int t, TTraceRecordWithSamples& h) {
          h.ShotX = h.ReceiverX = 0.5 * (t - 1);
          h.ShotY = h.ReceiverY = 0;
          h.ShotZ = h.ReceiverZ = kSurface[size_t(t - 1)];
        },
        [LineEnd](ProfileState& p) {
          EndsOnX();
          p.LinePosition = 0;
          p.LinePositionEnd = p.EndY = LineEnd;
        });
  }
  // TOPO.TXT: a point under every trace and one more on each side of the line.
  fs::path WriteTopography() const {
    const fs::path name = project_.root() / "TOPO.TXT";
    std::ofstream out(name);
    for (size_t k = 0; k < kSurface.size(); ++k) out << 0.5 * double(k) << " 0 " << kSurface[k] << "\n";
    out << "1 5 4\n1 -5 0\n";
    return name;
  }

  TTraceInterpolationProcessing& Open(const fs::path& Line, QAction* TDataAnalysis::*Command = &TDataAnalysis::StaticCorrectionmuting1,
                                      const std::string& Step = "correct 3Dtopography") {
    TTraceInterpolationProcessing& d = TraceStepProgramTest::Open(Line, Command);
    QRadioButton* b = d.Button(Step);
    EXPECT_NE(b, nullptr) << Step;
    if (b) b->click();
    EXPECT_EQ(CurrentStep.CurStepName, Step);
    return d;
  }
  ptest::Output Run(int Label, const char* Base = "LINE") {
    Dialog().ProcessingLabelSpinEdit->setValue(Label);
    Dialog().Start->click();
    return ptest::ReadOutput(OutputFile(Base, Label).string());
  }
  static int Peak(const std::vector<float>& Trace) {
    return int(std::max_element(Trace.begin(), Trace.end()) - Trace.begin()) + 1;
  }
  // The reflector flat at sample 101 in every trace: the highest trace
  // (4 m) not moved, the room for the lowest one's 80 ns added, and the
  // elevations set to the 4 m reference.
  static void ExpectFlatAtTheReference(const ptest::Output& Out) {
    ASSERT_EQ(Out.data.size(), kSurface.size());
    EXPECT_EQ(Out.samples, kSamples + 80);
    for (size_t k = 0; k < Out.data.size(); ++k) {
      EXPECT_EQ(Peak(Out.data[k]), 101) << "trace " << k + 1;
      EXPECT_DOUBLE_EQ(Out.headers[k].ShotZ, 4);
      EXPECT_DOUBLE_EQ(Out.headers[k].ReceiverZ, 4);
    }
    EXPECT_EQ(Out.history[0].Name(), "correct 3Dtopography");
  }
};

// The elevations from the topography file chosen with "Load" at the
// positions the file header gives, or from the trace headers' shot and
// receiver z: the same surface either way.
TEST_F(WholeFileStepsInProgramTest, ElevationsFromTheFileOrTheTraceHeaders) {
  TTraceInterpolationProcessing& d = Open(WriteLine(0));
  struct Case {
    const char* what;
    const char* coordinates;
    const char* elevations;
    bool load;
  };
  int label = 0;
  for (const Case& c : {Case{"topography file, file-header coordinates", "fileheader co.", "ASCII-file", true},
                        Case{"topography file, trace-header coordinates", "traceheader", "ASCII-file", true},
                        Case{"trace-header elevations", "traceheader", "z-tracecoord.", false}}) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    ClickItem(d.RadioGroup1, c.coordinates);
    ClickItem(d.RadioGroup3, c.elevations);
    EXPECT_EQ(CurrentStep.CurStepParam1, c.coordinates[0] == 't' ? 1 : 0);
    EXPECT_EQ(CurrentStep.CurStepParam2, c.load ? 0 : 1);
    if (c.load) {
      chooser_->answers.push_back({WriteTopography().string()});
      d.LoadEditValues->click();
      ASSERT_FALSE(chooser_->asked.empty());
      EXPECT_EQ(chooser_->asked.back().request.Filter, "3D-topography(top*.*)|top*.*");
    }
    Type(4, "0.1");
    const ptest::Output out = Run(++label);
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ExpectFlatAtTheReference(out);
  }
}

// Without a topography file the step is refused and nothing is written.
TEST_F(WholeFileStepsInProgramTest, RefusedWithoutATopographyFile) {
  TTraceInterpolationProcessing& d = Open(WriteLine(0));
  ClickItem(d.RadioGroup3, "ASCII-file");
  Type(4, "0.1");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "no topography file loaded");
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
  EXPECT_FALSE(fs::exists(project_.procData() / "LINE.01T"));
}

// A line whose far end lies 1 m off its axis over 2 m cannot be projected:
// the warning, the correction without projection, and the dialog's
// projection box unticked by the run.
TEST_F(WholeFileStepsInProgramTest, ALineOffItsAxisIsCorrectedWithoutProjection) {
  TTraceInterpolationProcessing& d = Open(WriteLine(1));
  ClickItem(d.RadioGroup1, "traceheader");
  ClickItem(d.RadioGroup3, "ASCII-file");
  chooser_->answers.push_back({WriteTopography().string()});
  d.LoadEditValues->click();
  d.Correct3DFileProjectXAxis->click();
  ASSERT_EQ(CurrentStep.CurStepParam5, 1);
  ASSERT_TRUE(d.Correct3DFileMakeEquidistant->isEnabled());
  Type(4, "0.1");
  const ptest::Output out = Run(1);
  EXPECT_TRUE(prompter_->sawText("projection only possible for lines strictly orientated into x- or y-direction"));
  ExpectFlatAtTheReference(out);
  EXPECT_FALSE(d.Correct3DFileProjectXAxis->isChecked());
  EXPECT_FALSE(d.Correct3DFileMakeEquidistant->isEnabled());
  EXPECT_EQ(CurrentStep.CurStepParam5, 0);
}

// A 3D file of 12 x 12 traces in lines by ensemble number, 40 samples, an
// object of 3 x 3 traces with a wavelet around sample 22 in weak noise.
constexpr int kPlaces = 12, kLines = 12, kCubeSamples = 40;
float CubeSample(int Place, int Line, int S) {
  const bool object = Place >= 5 && Place <= 7 && Line >= 5 && Line <= 7;
  const double noise = 3 * std::sin(0.7 * Place + 1.3 * Line + 0.9 * S);
  const double x = (S - 22) / 2.0;
  return float(std::nearbyint(noise + (object ? 100 * (1 - 2 * x * x) * std::exp(-x * x) : 0)));
}

// "3D-project/reconstr." from the f-k menu: the cell size, the directions and
// the four values as set in the dialog reach the run over the file's lines,
// whose result is the cube's own projection and reconstruction.
TEST_F(WholeFileStepsInProgramTest, ProjectionOfA3DFileTakesTheDialogsSettings) {
  const fs::path cube = Write(
      "CUBE", kPlaces * kLines, kCubeSamples,
      [](int t, int s) { return CubeSample((t - 1) % kPlaces + 1, (t - 1) / kPlaces + 1, s); },
      [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / kPlaces + 1; },
      [](ProfileState& p) {
        // The traces' own distances stay 0.5 m apart.
        p.ProfileDataType = 3;
        p.TraceIncrement = 0.05f;
        p.LineIncrement = 0.05f;
        p.ProfileStart = 0;
        p.ProfileEnd = 0.05 * (kPlaces - 1);
      });
  TTraceInterpolationProcessing& d = Open(cube, &TDataAnalysis::FKfilter1, "3D-project/reconstr.");
  ASSERT_TRUE(d.ProjectionFilter3DBox->isVisible());
  struct Case {
    const char* what;
    int cellSize;
    const char* directions;
    ProjectReconstructSettings expected;
  };
  // 1000 MHz at 0.1 m/ns: a wavelength of 0.1 m (2 traces) and a period of
  // 1 ns, so the cells are raised to 10.
  const Case cases[] = {
      {"all directions", 1, "all", {1, 0, 1000, 0.1f, 1.5f, 2}},
      {"x,y: one sample thick, raised thresholds", 3, "x,y", {3, 1, 1000, 0.1f, 2.5f, 3}},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    d.ProjectionFilter3DCellSize->setValue(c.cellSize);
    ClickItem(d.ProjectionFilter3DGroupBox, c.directions);
    Type(1, "1000");
    Type(2, "0.1");
    Type(3, FormatGeneral(c.expected.ThresholdFactor1));
    Type(4, FormatGeneral(c.expected.ThresholdFactor2));
    const ptest::Output out = Run(++label, "CUBE");
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ASSERT_EQ(out.data.size(), size_t(kPlaces * kLines));
    EXPECT_EQ(out.history[0].Name(), "3D-project/reconstr.");

    std::vector<float> D(size_t(kPlaces * kLines * kCubeSamples));
    for (int l = 1; l <= kLines; ++l)
      for (int p = 1; p <= kPlaces; ++p)
        for (int k = 1; k <= kCubeSamples; ++k)
          D[size_t(((l - 1) * kPlaces + p - 1) * kCubeSamples + k - 1)] = CubeSample(p, l, k);
    bool stop = false;
    ASSERT_TRUE(ProjectReconstructCells(D, kPlaces, kLines, kCubeSamples, c.expected, stop));
    int marked = 0;
    for (int t = 1; t <= kPlaces * kLines; ++t)
      for (int k = 1; k <= kCubeSamples; ++k) {
        const float v = out.data[size_t(t - 1)][size_t(k - 1)];
        marked += v != 0;
        EXPECT_EQ(v, D[size_t((t - 1) * kCubeSamples + k - 1)]) << "trace " << t << ", sample " << k;
      }
    EXPECT_GT(marked, 0);
    // The object's own centre is found.
    EXPECT_NE(out.data[size_t(5 * kPlaces + 5)][21], 0.0f);
  }
}

// "ActualizeProfile" of "move": every row's trace is drawn into the 2D
// window's profile at its new time, over the profile as freshly plotted.
TEST_F(WholeFileStepsInProgramTest, ActualizeShowsTheMovedTraces) {
  // Only trace 3 holds a wave, around 10 ns.
  const fs::path line = Write(
      "LINE", 6, 64,
      [](int t, int s) { return t == 3 ? float(1000 * std::exp(-std::pow((s - 10) / 2.0, 2))) : 0.0f; });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces, "move");
  // Black pixels the drawing added to the clean profile, counted per row:
  // the drawn trace runs down the whole plot and bulges at its wave, the
  // table's curve is one line across it.
  const auto blackPerRow = [&] {
    const QImage& picture = Window().Image[1]->Picture;
    const QImage& clean = Window().ImageWork[1];
    std::vector<int> count(size_t(picture.height()), 0);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if ((picture.pixel(x, y) & 0xFFFFFF) == 0 && clean.pixel(x, y) != picture.pixel(x, y)) ++count[size_t(y)];
    return count;
  };
  std::vector<int> bulges;
  for (const char* shift : {"0", "30"}) {
    SCOPED_TRACE(shift);
    d.StringGrid1->item(1, 1)->setText("3");
    d.StringGrid1->item(1, 2)->setText(shift);
    d.ActualizeProfile->click();
    ASSERT_EQ(EditValueTable.EditValueCount, 1);
    ASSERT_FALSE(Window().ImageWork[1].isNull());
    const std::vector<int> count = blackPerRow();
    const int width = Window().Image[1]->Picture.width();
    int rows = 0, bulge = -1;
    for (size_t y = 0; y < count.size(); ++y) {
      if (count[y] == 0 || count[y] > width / 3) continue;
      ++rows;
      if (bulge < 0 || count[y] > count[size_t(bulge)]) bulge = int(y);
    }
    EXPECT_GT(rows, 30) << "the moved trace drawn down the plot";
    bulges.push_back(bulge);
  }
  ASSERT_EQ(bulges.size(), 2u);
  EXPECT_GT(bulges[1], bulges[0] + 5) << "its wave drawn 30 ns later";
}

// A migration over a stored velocity file ("rasterfile mean") shows that
// file non-modally in the image window before it runs, and leaves the
// current display settings as they were.
TEST_F(WholeFileStepsInProgramTest, ChosenVelocityFileIsShownBeforeTheMigration) {
  const fs::path velocity = Write("VEL", 8, 64, [](int, int) { return 0.1f; });
  const fs::path line = Write("LINE", 8, 64, [](int t, int s) { return s == 20 + t ? 1000.0f : 0.0f; });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  Window().rohdata1->trigger();
  Window().Migration1->trigger();
  TOneDProcessing& oneD = program_->FilterStepDialog();
  QRadioButton* step = oneD.Button("Kirchhoff 2D-veloc");
  ASSERT_NE(step, nullptr);
  step->click();
  ClickItem(oneD.RadioGroup1, "rasterfile mean");
  ASSERT_EQ(CurrentStep.CurStepParam2, 2);
  const std::string plotMode = Plot.PlotMode;
  const float plotScale = Plot.PlotScale, zeroLevel = Plot.AmplitudeZeroLevel;
  chooser_->answers.push_back({velocity.string()});
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_FALSE(chooser_->asked.empty());
  EXPECT_EQ(chooser_->asked.back().request.Filter, "Vorlen velocity file(*.??t)|*.??t");
  TShowImageForm& shown = ProgramImageWindow();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(shown.isModal());
  EXPECT_EQ(shown.windowTitle(), "2D-velocity file");
  EXPECT_EQ(shown.ShowImageMode, 4);
  EXPECT_EQ(FromStoredName(Files.DataFileNames[6]), velocity);
  EXPECT_EQ(Plot.PlotMode, plotMode);
  EXPECT_EQ(Plot.PlotScale, plotScale);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, zeroLevel);
}

}  // namespace
