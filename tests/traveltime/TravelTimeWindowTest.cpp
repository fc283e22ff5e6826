// The travel-time analysis window driven through its handlers: units of
// several files, undo, the exclusive modes with their panels and the layer
// commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "core/TextRoutines.h"
#include "output/WindowGlobalMenu.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "state/ProgramFontState.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TravelTimeServices.h"

namespace {

// Runs the analysis window through its handlers and menu actions on small pick files and checks
// the pick set, the widgets and the program settings. WritePicks saves a file into a temporary
// project, Load queues its path for the open dialog and clicks, and Set and Count then look at the
// global first set. Prompts and file dialogs are scripted, so input is queued ahead of the command
// that asks for it. Picks are addressed from 1.
TPickRecord Pick(double sx, double rx, double t, int32_t code) {
  TPickRecord p;
  p.ShotX = sx;
  p.ReceiverX = rx;
  p.Time = t;
  p.Code = code;
  return p;
}

class TravelTimeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    SetDecimalSeparator('.');
    project_ = UniqueTempPath("traveltime-window");
    std::filesystem::create_directories(project_ / "LINEDATA");
    Dirs.ProjectDirectory = project_.string();
    window_ = std::make_unique<TTravelTimeAnalysisForm>();
    window_->resize(800, 600);
    window_->show();
  }
  // The window is destroyed before its project folder is removed.
  void TearDown() override {
    window_.reset();
    std::filesystem::remove_all(project_);
  }

  // SavePickFile takes the bare name; the returned path is where it puts the file. A second call
  // with the same name replaces the file, as the loop over units needs.
  std::string WritePicks(const std::string& name, const std::string& timeUnit, std::vector<TPickRecord> picks) {
    TPickList list;
    list.Header.PickTimeUnit = timeUnit;
    list.Header.PickDistanceUnit = "METER";
    list.Picks = std::move(picks);
    bool error = false;
    SavePickFile(int32_t(list.Picks.size()), list, error, name);
    EXPECT_FALSE(error);
    return (project_ / "LINEDATA" / (name + ".PCK")).string();
  }

  // The whole list is one answer, as if several files were selected in a single dialog.
  void Load(std::vector<std::string> files) {
    chooser_->answers.push_back(std::move(files));
    window_->loadtraveltimes1Click();
  }

  TPickList& Set() { return TravelTime.Sets[kTravelTimes]; }
  int32_t Count() { return TravelTime.Counts[kTravelTimes]; }

  std::filesystem::path project_;
  std::unique_ptr<TTravelTimeAnalysisForm> window_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
};

TEST_F(TravelTimeWindow, UnitsOfLaterFilesAreReconciledWithTheFirst) {
  const std::string ms = WritePicks("A", "ms", {Pick(0, 10, 5, 0)});
  // The second file's pick is stored as 7000. The first unit converts to ms by a factor of 1000
  // and gives 7. For ns the value stays 7000 and a warning is shown, and with equal units nothing
  // needs to change.
  const struct {
    const char* unit;
    double time;      // time of the second file's pick after loading
    bool warned;
  } cases[] = {{"\xC2\xB5s", 7, false}, {"ns", 7000, true}, {"ms", 7000, false}};
  for (const auto& c : cases) {
    // Forgets the messages of the previous case, or the warning for ns would be seen again for ms.
    prompter_->clear();
    const std::string second = WritePicks("B", c.unit, {Pick(50, 40, 7000, 0)});
    Load({ms, second});
    ASSERT_EQ(Count(), 2) << c.unit;
    double time = 0;
    // Finds the second file's pick by its shot at 50, so the test doesn't depend on the order
    // after loading.
    for (int32_t i = 1; i <= Count(); ++i)
      if (Set().Pick(i).ShotX == 50) time = Set().Pick(i).Time;
    EXPECT_DOUBLE_EQ(time, c.time) << c.unit;
    EXPECT_EQ(prompter_->sawText("time or distance-dimension are different - please check"), c.warned) << c.unit;
    EXPECT_EQ(Profile.TimeDimension, "ms");
    EXPECT_TRUE(window_->FileNameEdit->text().isEmpty()) << "several files empty the name";
  }
  Load({ms});
  EXPECT_EQ(window_->FileNameEdit->text(), "A");
}

TEST_F(TravelTimeWindow, UndoRestoresTheSetBeforeTheLastCommandAndIsNotConsumed) {
  window_->Undo1Click();
  EXPECT_EQ(Count(), 0) << "undo before any command restores an empty set";
  Load({WritePicks("A", "ms", {Pick(0, 10, 5, 0), Pick(0, 20, 9, 0), Pick(40, 30, 6, 0)})});
  // Queued for the question the CMP sort asks.
  prompter_->inputs = {"0"};
  window_->CMPsort1Click();
  EXPECT_EQ(Set().Pick(1).Code, 0);
  const double cmpShot = Set().Pick(1).ShotX;
  // The first shot was at 0 before the sort. Since it has moved, finding 0 again below proves that
  // undo restored the data.
  EXPECT_NE(cmpShot, 0);
  // A second undo gives the same set as the first: the stored set is copied back and not used up
  // or exchanged.
  for (int k = 0; k < 2; ++k) {
    window_->Undo1Click();
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Set().Pick(1).ShotX, 0);
    // The picks belong to the shots at 0 and 40, so the third is in shot 2.
    EXPECT_EQ(Set().Pick(3).Tag, 2) << "shots numbered anew";
  }
}

TEST_F(TravelTimeWindow, ModesAreExclusiveAndShowTheirPanels) {
  TTravelTimeAnalysisForm& w = *window_;
  // Called with true, the handler switches the mode: the first call turns it on and the second
  // turns it off, together with its panel.
  w.Assign1Click(true);
  EXPECT_TRUE(w.SpeedAssign->isChecked());
  EXPECT_TRUE(w.Assign1->isChecked());
  EXPECT_TRUE(w.AssignPanel->isVisibleTo(&w));
  w.Assign1Click(true);
  EXPECT_FALSE(w.SpeedAssign->isChecked());
  EXPECT_FALSE(w.AssignPanel->isVisibleTo(&w));

  // Starting one mode while another is active must release the button, the menu tick and the panel
  // of the old one.
  w.Change1Click(true);
  w.Assign1Click(true);
  EXPECT_FALSE(w.SpeedChange->isChecked());
  EXPECT_FALSE(w.Change1->isChecked());
  EXPECT_FALSE(w.MovePanel->isVisibleTo(&w));
  EXPECT_TRUE(w.SpeedAssign->isChecked());

  // Layer 1 has a combine panel of its own; layer 2 gets the general one.
  const struct {
    int layer;
    bool combinePanel, layer1Panel;
  } cases[] = {{1, false, true}, {2, true, false}};
  for (const auto& c : cases) {
    // Raised first, because combine1Click(true) switches the button and would turn the mode off in
    // the second round.
    w.SpeedCombine->setChecked(false);
    w.LayerNumberEdit->setValue(c.layer);
    w.combine1Click(true);
    EXPECT_TRUE(w.SpeedCombine->isChecked());
    EXPECT_FALSE(w.SpeedAssign->isChecked());
    EXPECT_EQ(w.CombinePanel->isVisibleTo(&w), c.combinePanel) << c.layer;
    EXPECT_EQ(w.CombinePanelLayer1->isVisibleTo(&w), c.layer1Panel) << c.layer;
    EXPECT_EQ(w.HelpContext, 50300);
  }
  // Using the window has also made it the one that plot options for travel times refer to.
  EXPECT_EQ(PlotOptionsWindow(PlotOptionsCaller::TravelTime), &w);

  // Altitude and mean topography are offered only with the topography ticked.
  w.SpeedCombine->setChecked(false);
  w.LayerNumberEdit->setValue(1);
  // Goes through the menu action and its connection, not the handler.
  w.combine1->trigger();
  ASSERT_TRUE(w.CombinePanelLayer1->isVisibleTo(&w));
  EXPECT_FALSE(w.AltitudeBox->isEnabled());
  EXPECT_FALSE(w.MeanTopographyBox->isEnabled());
  // click() emits the clicked signal as a user would, while setChecked() does not.
  w.TopographyBox->click();
  EXPECT_TRUE(w.AltitudeBox->isEnabled());
  EXPECT_TRUE(w.MeanTopographyBox->isEnabled());
  w.TopographyBox->click();
  EXPECT_FALSE(w.AltitudeBox->isEnabled());
}

TEST_F(TravelTimeWindow, LayerCommandsChangeOnlyTheirOwnCodes) {
  // One pick each with the layer's own code, its negative, no layer and another layer.
  Load({WritePicks("A", "ms", {Pick(0, 10, 5, 2), Pick(0, 20, 9, -2), Pick(0, 30, 12, 0), Pick(0, 40, 14, 3)})});
  window_->LayerNumberEdit->setValue(2);
  // The new number for layer 2. Code 2 becomes 3, while -2 stays, so the comparison is by exact
  // code and not by absolute value.
  prompter_->inputs = {"3"};
  window_->AssignChangeLayerNumberClick();
  std::vector<int32_t> codes;
  for (int32_t i = 1; i <= Count(); ++i) codes.push_back(Set().Pick(i).Code);
  EXPECT_EQ(codes, (std::vector<int32_t>{3, -2, 0, 3}));
  window_->AssignAllTheRestClick();
  // The rest is what still has code 0; it takes the layer number in the window, 2.
  EXPECT_EQ(Set().Pick(3).Code, 2);
}

TEST_F(TravelTimeWindow, StoredCombinedPicksOfAnotherLayerAreReported) {
  const std::string file = WritePicks("layer2", "ms", {Pick(0, 10, 5, 2), Pick(50, 20, 9, 2)});
  window_->LayerNumberEdit->setValue(3);
  chooser_->answers.push_back({file});
  window_->LoadCombineButtonClick();
  // The picks are loaded in spite of the mismatch; the message is a warning, not a refusal.
  EXPECT_EQ(Picks.PickCount2, 2);
  EXPECT_TRUE(prompter_->sawText("layernumber 2 of stored combined picks not equal actual layernumber"));
}

TEST_F(TravelTimeWindow, LineVelocityIsReadOutWhileALineIsDragged) {
  Load({WritePicks("A", "ms", {Pick(0, 10, 5, 0), Pick(0, 100, 50, 0)})});
  TTravelTimeAnalysisForm& w = *window_;
  w.Velocityadaptation1Click(true);
  w.Image1MouseDown(100, 100);
  w.Image1MouseMove(300, 200);
  // Read before the button is released, since the readout belongs to the drag.
  const std::string shown = w.ShowCoordinates->item(2)->text().toStdString();
  w.Image1MouseUp(300, 200);
  // Down and to the right: later times farther out, a positive apparent velocity.
  ASSERT_EQ(shown.substr(0, 3), "v: ");
  EXPECT_GT(w.AdaptationVelocity, 0);
  std::string text;
  // The expected text is built with the short number format, so the test doesn't depend on the
  // digits of one particular velocity.
  FloatToTextShort(text, w.AdaptationVelocity);
  EXPECT_EQ(shown, "v: " + text);
}

TEST_F(TravelTimeWindow, FontAndLanguageCommandsChangeTheProgramSettings) {
  TTravelTimeAnalysisForm& w = *window_;
  // A confirmed dialog takes name, size and style; a cancelled one changes nothing.
  w.GlobalMenu->ChooseFont = [](QFont& font, QColor& color) {
    font.setPointSize(17);
    font.setBold(true);
    color = QColor(0, 0, 255);
    return true;
  };
  w.Numberfont1->trigger();
  EXPECT_EQ(ProgramFonts.NumberFont.Font.pointSize(), 17);
  EXPECT_TRUE(ProgramFonts.NumberFont.Font.bold());
  // Colour values keep blue in the highest of the three bytes, so pure blue is 0xFF0000.
  EXPECT_EQ(ProgramFonts.NumberFont.Color, TColorValue(0xFF0000));
  const int textSize = ProgramFonts.TextFont.Font.pointSize();
  // Changes the font it was given and then cancels. The size must survive this, so the command may
  // not pass on edits before it knows the answer.
  w.GlobalMenu->ChooseFont = [](QFont& font, QColor&) {
    font.setPointSize(3);
    return false;
  };
  w.Textfont1->trigger();
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), textSize);

  // The two languages exclude each other, in the setting as well as in the menu ticks.
  w.german1->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 1);
  EXPECT_TRUE(w.german1->isChecked());
  EXPECT_FALSE(w.english1->isChecked());
  w.english1->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 0);
  EXPECT_TRUE(w.english1->isChecked());
  EXPECT_FALSE(w.german1->isChecked());
}

}  // namespace
