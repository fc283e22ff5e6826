// "adjust 2 3D-files" in the 3D window as a user runs it twice: the second
// file the first run leaves shown does not stop the second run half-way.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Window3DLoadFixture.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/data/Adjust3DFiles.h"
#include "volume3d/window/Adjust3DFilesPanel.h"

namespace fs = std::filesystem;

namespace {

// Every box shown, with the files that lay in the project folder (not its
// subfolders) while it waited.
class FolderWatchingPrompter : public ScriptedPrompter {
 public:
  explicit FolderWatchingPrompter(fs::path Folder) : folder_(std::move(Folder)) {}
  void message(PromptKind kind, const std::string& text, PromptButton button) override {
    ScriptedPrompter::message(kind, text, button);
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.is_regular_file()) files.insert(e.path().filename().string());
    folderAtBox.push_back(files);
  }
  std::vector<std::set<std::string>> folderAtBox;

 private:
  fs::path folder_;
};

class Window3DAdjustInProgramTest : public Window3DLoadTest {
 protected:
  // Lines of `along` traces, 1 m apart both ways from (x0, 20), 6 samples;
  // lines along x, or along y from (x0, 20) with `lines` lines in x.
  std::string Cube(const std::string& name, const std::string& direction, double x0, int lines, int along) {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf(std::vector<int>(size_t(lines), along));
    r.samples = 6;
    r.direction = direction;
    r.constant = direction == "X" ? "Y" : "X";
    r.traceIncrement = r.lineIncrement = 1;
    r.startX = x0;
    r.startY = 20;
    r.sample = [](int t, int s) { return float(100 * t + s); };
    const bool alongX = direction == "X";
    Profile.ProfileDataType = 3;
    Profile.EndX = x0 + (alongX ? along : lines) - 1;
    Profile.EndY = 20 + (alongX ? lines : along) - 1;
    return cubetest::Write3DFile(project, name, r);
  }
  // "adjust 2 3D-files", both files chosen, the offered range and raster
  // kept, "processing label", "Start"; the load options the reload opens
  // are closed as they come.
  void Adjust(const std::string& first, const std::string& second, int label) {
    w->findChild<QAction*>("adjust23Dfiles1")->trigger();
    TAdjust3DFilesPanel* panel = w->Adjust3DFilesGroupBox;
    ASSERT_TRUE(panel && panel->isVisible());
    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back({first, second});
      panel->AdjustSelect3DFiles->click();
    }
    panel->AdjustProcessingSpinEdit->setValue(label);
    ASSERT_EQ(panel->AdjustRasterIncrementEdit->text(), "1");
    ClosingModalWindows([panel] { panel->AdjustStart->click(); });
  }
};

// A3D and B3D (lines along x) adjusted with label 11 are both shown; then
// A3D and C3D (lines along y, so C3D is turned) with label 13: no box comes
// while the files are worked on, the scratch pair is gone, and both files
// are shown on the common raster of 4 x 4 points, C3D's lines along x.
TEST_F(Window3DAdjustInProgramTest, ASecondFileShownBeforeDoesNotStopTheNextRun) {
  const std::string a = Cube("A3D", "X", 10, 3, 4);   // x 10..13, y 20..22
  const std::string b = Cube("B3D", "X", 11, 3, 4);   // x 11..14, y 20..22
  const std::string c = Cube("C3D", "Y", 10, 4, 3);   // lines x 10..13, each y 20..22
  FolderWatchingPrompter prompter(project.root());
  Prompter* previous = SetPrompter(&prompter);

  Adjust(a, b, 11);
  ASSERT_EQ(NameOf(2), "B3D.11T");
  ASSERT_TRUE(w->Second3DFile->isChecked());
  prompter.clear();
  prompter.folderAtBox.clear();

  Adjust(a, c, 13);
  SetPrompter(previous);
  for (size_t i = 0; i < prompter.shown.size(); ++i) {
    const auto& at = prompter.folderAtBox[i];
    ADD_FAILURE() << "box during the run: " << prompter.shown[i].text
                  << (at.count("DUMMYDAT.DAT") ? " (DUMMYDAT.DAT in the project folder)" : "");
  }
  EXPECT_FALSE(fs::exists(project.root() / "DUMMYDAT.DAT"));
  EXPECT_FALSE(fs::exists(project.root() / "DUMMYDAT.PAR"));
  EXPECT_FALSE(w->Adjust3DFilesGroupBox->isVisible());
  EXPECT_EQ(NameOf(1), "A3D.13T");
  EXPECT_EQ(NameOf(2), "C3D.13T");
  EXPECT_TRUE(w->Second3DFile->isChecked());
  EXPECT_TRUE(Volume3D.Second3DFileChecked);
  EXPECT_EQ(Volume3D.CubeNX, 4);
  EXPECT_EQ(Volume3D.CubeNY, 3);
  // C3D turned: 3 lines along x of 4 traces; the point (x 11, y 20) was its
  // trace 4 (second line along y, first place).
  T3DFileRaster raster;
  ASSERT_TRUE(Analyse3DFileGeometry(Volume3D.Cube3DFileNames[2], raster));
  EXPECT_EQ(raster.Orientation, 0);
  EXPECT_EQ(raster.PointsX, 4);
  EXPECT_EQ(raster.PointsY, 3);
  const TLineTraces turned = linegrid::ReadBack(Volume3D.Cube3DFileNames[2]);
  ASSERT_EQ(turned.Count(), 12);
  EXPECT_EQ(turned.Trace(1)[0], 401.0f);
}

}  // namespace
