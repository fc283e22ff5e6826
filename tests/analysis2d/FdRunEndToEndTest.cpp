// A two-layer radar model run through the real FD simulator from the
// modelling window, its profile opened in the 2D window and its arrivals
// checked against ray theory by numpy.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <set>

#include "AnalysisWindowFixture.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/window/ModellingForm.h"
#include "state/LayerModel.h"
#include "support/FdRunSetup.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// The base class sets up the project and the 2D window, so its SetUp runs before the folders are
// added and its TearDown runs last.
class FdRunEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  void SetUp() override {
    AnalysisWindowFixture::SetUp();
    for (const char* folder : {"MODEL", "ASCII", "settings"}) fs::create_directories(fixture_.root() / folder);
    Dirs.SettingsDirectory = (fixture_.root() / "settings").string();
    Dirs.ProgramDirectory = VORLEN_COMPANION_DIR;
    ResetModel(LayerModels.CurrentModel, true);
  }
  void TearDown() override {
    // The modelling form goes before the window and project that the base class takes down. If the
    // test stopped before the form existed, deleting a null pointer does nothing.
    delete ModellingFormInstance();
    AnalysisWindowFixture::TearDown();
  }
  ScopedScriptedPrompter prompter_;
};

TEST_F(FdRunEndToEndTest, SingleLineRunListsItsProfileWhichOpensWithRayTheoryArrivals) {
  // The wave speed is about 0.3 m/ns divided by the root of the last argument: 0.3 / 2 = 0.15
  // above the reflector and 0.3 / 4 = 0.075 below it.
  vtest::FlatRadarLayer(1, 10, 0, 4);   // 0.15 m/ns
  vtest::FlatRadarLayer(2, 10, 3, 16);  // the reflector at 3 m
  TModellingForm* form = ShowModellingForm(nullptr);
  // Source and receivers lie 2.5 m above the reflector, at offsets of 1.5 to 5 m. The reflected
  // paths are about 5.2 to 7.1 m long and take roughly 35 to 47 ns, well inside the 70 ns
  // recorded.
  vtest::SetSingleLineEyRun(*form, "TWO", "10", "6",
                            {{"DeltaXEdit", "0.025"}, {"DeltaTEdit", "0.4"}, {"TMaxEdit", "70"},
                             {"NomFrequencyEdit", "200"}, {"SourceXEdit", "2"}, {"SourcezEdit", "0.5"},
                             {"RecXStartEdit", "3.5"}, {"RecXEndEdit", "7"}, {"RecZStartEdit", "0.5"},
                             {"RecZEndEdit", "0.5"}});
  // The click returns only when the run is over, so the files and the memo can be checked straight
  // away.
  form->StartFD->click();

  const fs::path data = fs::path(ProjectFolderFile("ROHDATA", "TWOEY.DAT"));
  const std::string memo = form->Memo1->toPlainText().toStdString();
  EXPECT_NE(memo.find(data.string() + "\n"), std::string::npos) << memo;
  EXPECT_NE(memo.find("you may enter the module 2D-dataanalysis in order to display the synthetic data"),
            std::string::npos);
  ASSERT_TRUE(fs::exists(data)) << memo;
  EXPECT_TRUE(fs::exists(HeaderFileNameFromDataName(data.string())));
  EXPECT_FALSE(Flags.CancelFlag) << "the simulator ended with an error";

  Choose({data});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  EXPECT_EQ(Files.DataFileNames[1], data.string());
  const QImage& picture = window_->Image[1]->Picture;
  ASSERT_FALSE(picture.isNull());
  // Every third pixel in both directions is enough to tell a drawn profile from an empty area of
  // few colours.
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 8u) << "the simulated profile is drawn";

  // The increment is taken from Profile after loading, so the script works with the value the 2D
  // window read.
  const std::string dt = std::to_string(Profile.TimeIncrement);
  // The source position, reflector depth and speed repeat the model above and must be changed
  // together with it.
  const ScriptResult r = RunTestScript("fd_arrivals_oracle.py", {"arrivals", data.string(), dt, "2", "0.5", "3",
                                                                 "0.15", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
