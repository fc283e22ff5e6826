// A second 3D file on another raster, opened through the 3D window's
// "second 3D-file" menu: with a processing label typed, both files go through
// the adjustment and come back loaded on the common raster; without one, the
// second view goes off and the load counts as aborted.
#include <gtest/gtest.h>

#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "shell/Window3DLoadFixture.h"
#include "volume3d/CubeTestSupport.h"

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
