// "enter Scan3D" from the 3D window: a grid survey of x- and y-scans recorded
// as GSSI files is imported, assembled and loaded with its envelope file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>

#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "state/Volume3DState.h"
#include "support/ImportFixtures.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace fs = std::filesystem;

namespace {

class ScriptedScanWindow : public Interpretation3DServices {
 public:
  std::function<void(TVor3DKarnForm&)> fill;
  void RunScan3DWindow(TVor3DKarnForm& form) override {
    if (fill) fill(form);
  }
};

class Scan3DWindowTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    previous = SetInterpretation3DServices(&tools);
    window = ShowVor3DAnalysis(nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
  }
  // Scan file f (from 0) of `scans` traces; sample s of trace k holds 100 f + k
  // above the 16-bit zero.
  std::string WriteScan(int f, int scans) {
    vtest::DztRecipe d;
    d.samples = 16, d.scans = scans;
    d.value = [f](int k, int, int) { return int64_t(32768 + 100 * f + k); };
    const fs::path file = project.root() / "survey" / ("S" + std::to_string(f) + ".DZT");
    fs::create_directories(file.parent_path());
    vtest::WriteBytes(file, vtest::BuildDzt(d));
    return file.string();
  }
  ScriptedScanWindow tools;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  QPointer<TVor3DAnalysis> window;
};

}  // namespace

TEST_F(Scan3DWindowTest, GridSurveyIsAssembledAndLoadedWithItsEnvelopeFile) {
  // Two x-scans of 3 traces, then three y-scans of 2 traces.
  std::vector<std::string> scans;
  for (int f = 0; f < 5; ++f) scans.push_back(WriteScan(f, f < 2 ? 3 : 2));
  chooser->answers.push_back(scans);
  tools.fill = [](TVor3DKarnForm& form) {
    form.DataAcquisitionType->button(2)->setChecked(true);
    form.DataFormatRadioGroup->button(3)->setChecked(true);
    form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(2);
    form.TracesYScanEdit->setValue(2), form.NumberYScanEdit->setValue(3);
    form.AddXYScansByMaxAbs->setChecked(true);
    form.FileNameEdit->setText("grid");
    form.Start3DKarn->click();
  };
  window->findChild<QAction*>("EnterScan3D")->trigger();
  const std::string volume = Dirs.ProjectDirectory + "\\ROHDATA\\grid____.dat";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_EQ(Volume3D.Cube3DFileNames[2], Dirs.ProjectDirectory + "\\ROHDATA\\grid____Sec.dat");
  EXPECT_TRUE(fs::exists(project.root() / "Scan3DFileX.dat"));

  TLineTraces v;
  ASSERT_TRUE(ReadLineHeader(volume));
  ASSERT_TRUE(ReadLineTraces(volume, v));
  ASSERT_EQ(v.Count(), 6);
  // x trace j meets y scan (j-1) mod 3, its trace (j-1) div 3; the y value
  // (100 f + k) is the larger one everywhere.
  const std::vector<float> expected = {200, 300, 400, 201, 301, 401};
  for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(v.Trace(j)[4], expected[size_t(j)]) << j;
  EXPECT_EQ(Volume3D.CubeNX, 3);
  EXPECT_EQ(Volume3D.CubeNY, 2);
}

TEST_F(Scan3DWindowTest, FileNameEditDropsBlanksAndTellsAnExistingFile) {
  TVor3DKarnForm form(window);
  cubetest::Cube3DFileRecipe recipe;
  cubetest::Write3DFile(project, "AB", recipe);
  form.FileNameEdit->setText("A B\t");
  form.FileNameEditChange();
  EXPECT_EQ(form.FileNameEdit->text(), "AB");
  EXPECT_EQ(form.FileNameExistLabel->text(), "file already exists");
  form.FileNameEdit->setText("ABC");
  form.FileNameEditChange();
  EXPECT_EQ(form.FileNameExistLabel->text(), "");
  // A name with a folder is refused before any dialog.
  form.FileNameEdit->setText("..\\x");
  form.Start3DKarnClick();
  EXPECT_TRUE(chooser->asked.empty());
  EXPECT_TRUE(prompter->sawText("the file name must not contain a folder"));
}
