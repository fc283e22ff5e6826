// Number edits of the program's windows typed key by key: a text on its way
// to a number, or one that will never be one ("nan"), shows no box at each
// key; it is refused once, naming the edit, when its value is taken (the
// step started, the edit left with Return).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "processing/OneDProcessingWindow.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"

namespace fs = std::filesystem;

namespace {

class NumberTypingInProgramTest : public TraceStepProgramTest {
 protected:
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    return texts;
  }
  // Types Text into Edit one key at a time, over what it held; no key may
  // bring a box.
  void TypeKeyByKey(QLineEdit* Edit, const std::string& Text) {
    Edit->setFocus();
    Edit->selectAll();
    prompter_->clear();
    for (char c : Text) {
      QTest::keyClick(Edit, c);
      EXPECT_TRUE(Shown().empty()) << "at '" << c << "': " << Shown().front();
    }
    EXPECT_EQ(Edit->text().toStdString(), Text);
  }
  static std::string Refused(const std::string& Text, const std::string& Caption) {
    return "'" + Text + "' is not a valid floating point value (" + Caption + ")";
  }
};

TEST_F(NumberTypingInProgramTest, NanTypedKeyByKeyIsRefusedOnceWhenTaken) {
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(4, 64, [](int t, int s) {
                                       return float((t * 7 + s * 3) % 11) - 5;
                                     }));
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  Window().rohdata1->trigger();

  // The 1D dialog's row: the lower cutoff keeps its value until Start, which refuses the row.
  Window().N1DFilter1->trigger();
  TOneDProcessing& oneD = program_->FilterStepDialog();
  stepdialog::Choose(oneD, "bandpassbutterworth");
  stepdialog::Type(oneD, 1, "10");
  stepdialog::Type(oneD, 2, "200");
  TypeKeyByKey(oneD.FilterEdit[1], "nan");
  EXPECT_EQ(CurrentStep.CurStepValue1, 10.0f);
  oneD.ProcessingLabelSpinEdit->setValue(5);
  oneD.Start->click();
  EXPECT_EQ(Shown(), std::vector<std::string>{Refused("nan", "lower cutoff")});
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 5)));
  oneD.hide();

  // The 2D dialog's row, the same way.
  Window().Gain1->trigger();
  TTraceInterpolationProcessing& d = Dialog();
  Choose("AGC-Gain");
  Type(1, "20");
  const float window = CurrentStep.CurStepValue1;
  TypeKeyByKey(d.FilterEdit[1], "nan");
  EXPECT_EQ(CurrentStep.CurStepValue1, window);
  d.ProcessingLabelSpinEdit->setValue(6);
  d.Start->click();
  EXPECT_EQ(Shown(), std::vector<std::string>{Refused("nan", d.FilterLabel[1]->text().toStdString())});
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 6)));
  d.hide();

  // The pick tool's velocity, taken at every key: Return takes the text as it stands.
  Window().SpeedPick->click();
  ASSERT_TRUE(Window().SpeedPick->isChecked());
  TypeKeyByKey(Window().PickVelEdit, "nan");
  QTest::keyClick(Window().PickVelEdit, Qt::Key_Return);
  EXPECT_EQ(Shown(), std::vector<std::string>{Refused("nan", "velocity")});
  prompter_->clear();
  QTest::keyClick(Window().PickVelEdit, Qt::Key_Return);
  EXPECT_TRUE(Shown().empty()) << "told once";
  TypeKeyByKey(Window().PickVelEdit, "0.12");
  QTest::keyClick(Window().PickVelEdit, Qt::Key_Return);
  EXPECT_TRUE(Shown().empty()) << Shown().front();

  // The global settings' delay: the number typed before the stray key stays in force.
  ASSERT_NE(GlobalSettingsForm, nullptr);
  GlobalSettingsForm->show();
  GlobalSettings.PlotDelay = 4;
  TypeKeyByKey(GlobalSettingsForm->HypEdit5, "7x");
  EXPECT_EQ(GlobalSettings.PlotDelay, 7);
  QTest::keyClick(GlobalSettingsForm->HypEdit5, Qt::Key_Return);
  EXPECT_EQ(Shown(), std::vector<std::string>{Refused("7x", "delay value")});
  GlobalSettingsForm->hide();
}

}  // namespace
