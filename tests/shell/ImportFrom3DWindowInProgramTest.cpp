// The 3D window's File > Import > 3D-file: the import dialog shows the
// conversion mode the menu sets from the moment it is shown, whether the
// window system activates it then, at the user's first click or not at all,
// and "Convert to Vorlen" runs the mode the box shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "shell/ImportDialogFixture.h"
#include "support/ImportFixtures.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

class ImportFrom3DWindowTest : public ImportDialogTest {
 protected:
  // The window system hands the dialog its activation now, as a window
  // manager does when it maps the dialog or the user's click does.
  static void Activate(QWidget* Window) {
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
    QApplication::processEvents();
  }
  std::string Report() const {
    std::ifstream in(Project() / "IMPORT.REP", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// Two RADAN recordings of 6 scans named by typing them into the file dialog.
// Before the 3D window's menu the dialog was never shown, was shown from the
// 2D window with mode "no" and closed, or is still open from there; the
// activation comes before the click on "Convert to Vorlen" or only after it.
// The box shows "combine lines/shots" at once, and that is what runs: one
// profile of both recordings, reported as "1.-2.conversion:".
TEST_F(ImportFrom3DWindowTest, TheBoxShowsTheModeOfTheMenuAndThatModeRuns) {
  enum class Before { NeverShown, ClosedAfterNo, OpenWithNo };
  constexpr int kScans = 6;
  for (const Before before : {Before::NeverShown, Before::ClosedAfterNo, Before::OpenWithNo}) {
    for (const bool activatedFirst : {false, true}) {
      SCOPED_TRACE(std::string(before == Before::NeverShown      ? "never shown"
                               : before == Before::ClosedAfterNo ? "closed after \"no\""
                                                                 : "open with \"no\"") +
                   (activatedFirst ? ", activated before the click" : ", activated after the click"));
      program_.reset();
      TearDown();
      ShellTest::SetUp();
      WriteSettings("[import]\r\ninputformat=RADAN\r\n");
      ASSERT_NO_FATAL_FAILURE(StartIn2DWindow());
      ClearInput();
      vtest::DztRecipe recording;
      recording.scans = kScans;
      vtest::WriteBytes(Input() / "Süd1.DZT", vtest::BuildDzt(recording));
      vtest::WriteBytes(Input() / "Süd2.DZT", vtest::BuildDzt(recording));
      if (before != Before::NeverShown) {
        program_->DataAnalysisWindow().import1->trigger();
        Activate(DataImport);
        Pick(DataImport->ConvSequBox, "no");
        if (before == Before::ClosedAfterNo) DataImport->EndButton->click();
      }
      program_->MainWindow().N3Ddatainterpretation1->trigger();
      TVor3DAnalysis* window = Vor3DAnalysis();
      ASSERT_NE(window, nullptr);
      // The user works in the 3D window and takes its menu.
      Activate(window);
      window->findChild<QAction*>("Import3DFile")->trigger();
      ASSERT_NE(DataImport, nullptr);
      ASSERT_TRUE(DataImport->isVisible());
      if (activatedFirst) Activate(DataImport);
      ASSERT_EQ(DataImport->isActiveWindow(), activatedFirst) << "the order of events this case stands for";

      EXPECT_EQ(DataImport->ConvSequBox->currentText().toStdString(), "combine lines/shots");
      chooser_->typedNames = true;
      const std::vector<vtest::ReadProfile> profiles = ConvertChosen({Input() / "Süd1.DZT", Input() / "Süd2.DZT"});
      QApplication::processEvents();
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
      ASSERT_EQ(profiles.size(), 1u);
      EXPECT_EQ(profiles[0].traces, 2 * kScans);
      EXPECT_NE(Report().find("1.-2.conversion:"), std::string::npos) << Report();
      EXPECT_EQ(DataImport->ConvSequBox->currentText().toStdString(), "combine lines/shots");
    }
  }
}

}  // namespace
