// A second 3D file on another raster, opened through the 3D window's
// "second 3D-file" menu: with a processing label typed, both files go through
// the adjustment and come back loaded on the common raster, each line of the
// second file resampled on its own; without one, the second view goes off and
// the load counts as aborted.
#include <gtest/gtest.h>

#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "shell/Window3DLoadFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace {

namespace fs = std::filesystem;

using Window3DSecondFileRasterTest = Window3DLoadTest;

TEST_F(Window3DSecondFileRasterTest, LabelHandsBothFilesToTheAdjustmentElseTheSecondViewGoesOff) {
  // The primary: 3 lines of 4 traces from x = 10; the second: 3 lines of 5
  // traces from x = 11, same samples; 1 m everywhere.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.samples = 6;
  r.lineIncrement = 1;
  const std::string primary = cubetest::Write3DFile(project, "ADJA", r);
  r.ensembles = cubetest::LinesOf({5, 5, 5});
  r.startX = 11;
  const std::string second = cubetest::Write3DFile(project, "ADJB", r);

  struct Case {
    const char* name;
    const char* label;  // nullptr: the query is cancelled
    bool adjusted;
  };
  for (const Case& c : {Case{"label 3", "3", true}, Case{"cancelled", nullptr, false},
                        Case{"not a label", "abc", false}}) {
    SCOPED_TRACE(c.name);
    Open("rohdata1", primary);
    ASSERT_EQ(NameOf(1), "ADJA.DAT");
    ASSERT_EQ(Volume3D.CubeNX, 4);
    prompter_->clear();
    if (c.label) prompter_->inputs.push_back(c.label);
    Open("rohdata2", second);

    EXPECT_TRUE(prompter_->sawText("second line must have the same number of traces and samples in all directions"));
    EXPECT_FALSE(prompter_->sawText("second line must have the same number of samples"));
    if (c.adjusted) {
      EXPECT_FALSE(Volume3D.Load3DAborted);
      EXPECT_EQ(NameOf(1), "ADJA.03T");
      EXPECT_EQ(NameOf(2), "ADJB.03T");
      EXPECT_TRUE(w->Second3DFile->isChecked());
      // Both cubes on the common raster x 10..15.
      EXPECT_EQ(Volume3D.CubeNX, 6);
      EXPECT_EQ(Volume3D.CubeNY, 3);
      EXPECT_EQ(Volume3D.Cube3DData.Size1, Volume3D.Cube3DData2.Size1);
      EXPECT_EQ(Volume3D.Cube3DData.Size2, Volume3D.Cube3DData2.Size2);
    } else {
      EXPECT_TRUE(Volume3D.Load3DAborted);
      EXPECT_EQ(NameOf(1), "ADJA.DAT");
      EXPECT_FALSE(w->Second3DFile->isChecked());
      EXPECT_EQ(Volume3D.CubeNX, 4);
    }
  }
}

TEST_F(Window3DSecondFileRasterTest, EveryLineOfTheSecondFileIsResampledOnItsOwn) {
  // The primary: 4 lines of 8 traces, 0.1 m apart both ways, from (0, 0).
  // The second: 2 lines of 6 traces 0.05 m apart from x = 0.2 (to 0.45),
  // 0.5 m apart. Common raster 0.1 over x 0..0.7, y 0..0.5.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({8, 8, 8, 8});
  r.samples = 6;
  r.traceIncrement = 0.1f, r.lineIncrement = 0.1f;
  r.startX = 0, r.startY = 0;
  const std::string primary = cubetest::Write3DFile(project, "ADJP", r);
  constexpr int kPerLine = 6;
  constexpr double kStart = 0.2, kIncrement = 0.05, kRaster = 0.1;
  r.ensembles = cubetest::LinesOf({kPerLine, kPerLine});
  r.traceIncrement = float(kIncrement), r.lineIncrement = 0.5f;
  r.startX = kStart;
  const auto value = [](int trace, int sample) { return float(100 * trace + sample); };
  r.sample = value;
  const std::string second = cubetest::Write3DFile(project, "ADJS", r);

  Open("rohdata1", primary);
  prompter_->clear();
  prompter_->inputs.push_back("3");
  Open("rohdata2", second);
  ASSERT_FALSE(Volume3D.Load3DAborted);
  ASSERT_EQ(NameOf(2), "ADJS.03T");

  // Independently: output place q of a line (x = (q - 1) x 0.1) shows the
  // input trace of that line nearest to x, while x lies within the line's
  // own 0.2 .. 0.45 to the raster's half step; elsewhere a zero trace. The
  // six lines run from input line 1 to input line 2, the lines between
  // mixed in proportion to their distance.
  const auto resampled = [&](int inputLine, double x, int sample) -> double {
    const double end = kStart + (kPerLine - 1) * kIncrement;
    if (x < kStart - 1e-9 || x > end + kRaster / 2 - 1e-9) return 0;
    const int place = std::min(kPerLine, int(std::lround((x - kStart) / kIncrement)) + 1);
    return value((inputLine - 1) * kPerLine + place, sample);
  };
  const std::string out = Volume3D.Cube3DFileNames[2];
  TLineTraces t;
  ASSERT_TRUE(ReadLineHeader(out));
  ASSERT_TRUE(ReadLineTraces(out, t));
  EXPECT_DOUBLE_EQ(Profile.ProfileStart, 0);
  EXPECT_NEAR(Profile.TraceIncrement, kRaster, 1e-7);
  constexpr int kLines = 6, kPlaces = 8;
  ASSERT_EQ(t.Count(), kLines * kPlaces);
  for (int m = 1; m <= kLines; ++m) {
    const double w = (m - 1) / 5.0;
    int real = 0;
    for (int q = 1; q <= kPlaces; ++q) {
      const int i = (m - 1) * kPlaces + q - 1;
      const double x = Profile.ProfileStart + (q - 1) * double(Profile.TraceIncrement);
      SCOPED_TRACE("line " + std::to_string(m) + " x " + std::to_string(x));
      EXPECT_EQ(t.Headers[size_t(i)].EnsembleNumber, m);
      bool nonZero = false;
      for (int s = 1; s <= r.samples; ++s) {
        const double a = resampled(1, x, s), b = resampled(2, x, s);
        EXPECT_NEAR(t.Trace(i)[s - 1], a + (b - a) * w, 1e-3);
        nonZero = nonZero || t.Trace(i)[s - 1] != 0;
      }
      real += nonZero;
    }
    EXPECT_EQ(real, 3) << "traces of line " << m << " within its own 0.2 .. 0.45";
  }
}

TEST_F(Window3DSecondFileRasterTest, LoadMenusReadTheFileLayoutOfBothInputForms) {
  // Lines along y written with lower-case letters and no line increment: the
  // cube's first index is the line, the increment becomes the trace spacing
  // and is kept in the header, so a second load does not warn again.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.direction = "y";
  r.constant = "x";
  r.lineIncrement = 0;
  r.traceIncrement = 0.5f;
  const std::string file = cubetest::Write3DFile(project, "ALONGY", r);
  const std::string warning = "attention - profile increment = 0 - was set to traceincrement";
  Open("rohdata1", file);
  EXPECT_TRUE(prompter_->sawText(warning));
  EXPECT_EQ(Volume3D.CubeNX, 3);
  EXPECT_EQ(Volume3D.CubeNY, 4);
  EXPECT_FLOAT_EQ(Volume3D.CubeXIncrement, 0.5f);
  EXPECT_EQ(w->SpeedButton3->text(), "Slices");
  prompter_->clear();
  Open("rohdata1", file);
  EXPECT_FALSE(prompter_->sawText(warning));
  EXPECT_FLOAT_EQ(Volume3D.CubeXIncrement, 0.5f);

  // DuroRev3O grid text chosen by its description: the slot names the data
  // file and a header is written beside it.
  const fs::path dir = project.root() / "work";
  fs::create_directories(dir);
  {
    std::ofstream(dir / "grid.hd") << "1\ngrid.txt\n0 1 0 1 5 0 0\n2 2 3\n1 1 0.5\n";
    std::ofstream pts(dir / "grid.txt");
    for (int n = 1; n <= 12; ++n) pts << "0 0 0 " << n * 100 << "\n";
  }
  Open("duroRev3O1", (dir / "grid.hd").string());
  EXPECT_EQ(NameOf(1), "grid.txt");
  EXPECT_TRUE(fs::exists(dir / "grid.PAR"));
  EXPECT_EQ(Volume3D.CubeNX, 2);
  EXPECT_EQ(Volume3D.CubeNY, 2);
  EXPECT_EQ(Volume3D.CubeNZ, 3);
  EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 3), 1200);
  EXPECT_EQ(w->SpeedButton3->text(), "Z-Cuts");
}

}  // namespace
