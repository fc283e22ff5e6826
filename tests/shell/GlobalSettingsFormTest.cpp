/*
 * Works the global settings form through its widgets and reads the outcome from the program-wide
 * GlobalSettings and LayerCodes; the messages a user would get are collected by prompter_.
 * Settings the form should start from are stored before it is built, while edits are checked
 * straight after they are made, as no confirming step lies between a widget and its variable. The
 * last test needs no form: it registers a fake language menu and watches which updates reach it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>

#include "core/MachineCaps.h"
#include "display/LanguageMenu.h"
#include "platform/RadioGroup.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/ShellFixture.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"

namespace {

class GlobalSettingsFormTest : public ShellTest {};

// Key presses delivered through the application object, as typing does.
void PressKey(QWidget* target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

// Each character is its own press and release, so an edit's change handler also sees the
// unfinished text: "7x" arrives as "7", then as "7x". Qt's codes for Latin letter keys are those
// of the capitals, hence toUpper(), while the text keeps the case as typed.
void TypeText(QWidget* target, const QString& text) {
  for (const QChar c : text) PressKey(target, c.toUpper().unicode(), QString(c));
}

}  // namespace

// Every case starts from a known value, so the result shows whether the text was taken, limited or
// ignored. A lone "-" leaves 3 as it was, but the empty text turns -4 into 1: the variable ends
// within its limit even though no number was typed.
TEST_F(GlobalSettingsFormTest, NumberFieldsApplyTheirLimits) {
  TGlobalSettingsForm form;
  form.FormActivate();
  struct Case {
    QLineEdit* edit;
    const char* text;
    int32_t* variable;
    int32_t before, expected;
  };
  auto& g = GlobalSettings;
  const Case cases[] = {
      {form.HypEdit5, "0", &g.PlotDelay, 3, 1},
      {form.HypEdit5, "-", &g.PlotDelay, 3, 3},
      {form.HypEdit5, "", &g.PlotDelay, -4, 1},
      {form.BarSizeEdit, "700", &g.CoreBarSize, 10, 500},
      {form.BarSizeEdit, "-5", &g.CoreBarSize, 10, 0},
      {form.BarSizeEdit, "12.5", &g.CoreBarSize, 10, 12},
      {form.PickDisplayEdit, "0", &g.PickDisplayStep, 4, 1},
      {form.PickCorrectTracesEdit, "-2", &g.PickCorrectTraces, 4, 0},
      {form.CMPVelCurvesPenSizeEdit, "9", &g.CMPCurvesPenSize, 1, 5},
      {form.CMPVelCurvesPenSizeEdit, "0", &g.CMPCurvesPenSize, 3, 1},
      {form.CMPVelCurvesSizeEdit, "321", &g.CMPCurvesSize, 100, 321},
      {form.SCSIWaitEdit, "-", &g.SCSIWaitTime, 2000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString() + " '" + c.text + "'");
    // The text goes in silently and the signal is sent by hand once the variable is set. Otherwise
    // setText() would run the handler before the starting value is in place, and not at all where
    // the edit already holds that text.
    c.edit->blockSignals(true);
    c.edit->setText(c.text);
    c.edit->blockSignals(false);
    *c.variable = c.before;
    emit c.edit->textChanged(c.edit->text());
    EXPECT_EQ(*c.variable, c.expected);
  }
}

TEST_F(GlobalSettingsFormTest, ScrollSizeBitmapSizeAndDistanceUnit) {
  MachineCaps.ScreenBitsPerPixel = 32;
  TGlobalSettingsForm form;
  form.ScrollSizeCombo->setCurrentText("1/1000");
  EXPECT_EQ(GlobalSettings.ScrollSizeSetting, 1000);
  form.FormActivate();
  EXPECT_EQ(form.ScrollSizeCombo->currentText(), "1/1000");

  // A spin box signals only a changed value, so 5000 first makes sure that 4000 is a change. 4000
  // * 1024 = 4096000, and at the 4 bytes per pixel of a 32 bit screen 4096000 / 4 = 1024000.
  form.BitmapSizeEdit->setValue(5000);
  form.BitmapSizeEdit->setValue(4000);
  EXPECT_EQ(GlobalSettings.MaxBitmapSize, 4096000);
  EXPECT_EQ(GlobalSettings.BitmapPixelLimit, 1024000);

  form.ModDefDistDim->SetItemIndex(1);
  EXPECT_EQ(GlobalSettings.ModelDistanceUnit, "ft");
  EXPECT_FLOAT_EQ(GlobalSettings.LightSpeed, 0.762f);
  form.ModDefDistDim->SetItemIndex(0);
  EXPECT_EQ(GlobalSettings.ModelDistanceUnit, "m");
  EXPECT_FLOAT_EQ(GlobalSettings.LightSpeed, 0.3f);
  EXPECT_EQ(GlobalSettings.ModDefDistDimChoice, "METER");

  form.CMPVelModelDividorEdit->setValue(40);
  EXPECT_FLOAT_EQ(GlobalSettings.CMPDisplayScale, 0.4f);
  form.DecimalSeparatorEdit->setText(",");
  EXPECT_EQ(DecimalSeparator(), ',');
  // An empty edit has no character to offer, so the separator in force stays.
  form.DecimalSeparatorEdit->setText("");
  EXPECT_EQ(DecimalSeparator(), ',');
}

// FormActivate is not called here: building the form has to bring the settings into the controls.
// A MarkerTypeSetting of 5 comes up as item 0, and "FOOT" in the profile selects item 1 and stores
// "ft" before anything is clicked.
TEST_F(GlobalSettingsFormTest, ControlsStartFromTheCarriedSettings) {
  auto& g = GlobalSettings;
  g.CheckDiskSpaceSetting = 1;
  g.CompletePlotScrollSetting = 2;  // only 1 checks
  g.ShowCoreLabelSetting = 0;
  g.PickSymbolSetting = 2;
  g.MarkerTypeSetting = 5;
  g.PicksOnSecondLine = true;
  Profile.DistanceDimension = "FOOT";
  TGlobalSettingsForm form;
  EXPECT_TRUE(form.CheckDiskSpace->isChecked());
  EXPECT_FALSE(form.CompletePlotScroll->isChecked());
  EXPECT_FALSE(form.ShowCoreLabel->isChecked());
  EXPECT_EQ(form.PickSymbols->ItemIndex(), 2);
  EXPECT_EQ(form.MarkerType->ItemIndex(), 0);
  EXPECT_TRUE(form.PlotPicksOnSecondLine->isChecked());
  EXPECT_EQ(form.ModDefDistDim->ItemIndex(), 1);
  EXPECT_EQ(g.ModelDistanceUnit, "ft");

  form.CheckDiskSpace->setChecked(false);
  form.ShowCoreLabel->setChecked(true);
  form.MarkerType->Item(1)->click();
  EXPECT_EQ(g.CheckDiskSpaceSetting, 0);
  EXPECT_EQ(g.ShowCoreLabelSetting, 1);
  EXPECT_EQ(g.MarkerTypeSetting, 1);
}

TEST_F(GlobalSettingsFormTest, TheTwoDFaceHidesTheModuleGroups) {
  GlobalSettings.Lumox2DMode = true;
  TGlobalSettingsForm form;
  // isHidden() tells whether a widget itself was hidden. The form is not shown here, so
  // isVisible() would be false for PickGroupBox too and could not tell it from the others.
  for (QWidget* w : std::initializer_list<QWidget*>{form.LayerShowColors, form.Modelling_TravelTimeGroupBox,
                                                    form.ScsiTapeGroup, form.CMPVelocityGroupBox, form.CommentMarkerLabel,
                                                    form.CommentMarkerEdit, form.KeepExistingParFiles,
                                                    form.SynchronizeScroll})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(form.PickGroupBox->isHidden());
}

TEST_F(GlobalSettingsFormTest, ColoursAndLayerEntries) {
  TGlobalSettingsForm form;
  int32_t offered = -1;
  bool confirm = true;
  // Answers in place of the colour dialog. It writes its colour even when it then returns false,
  // so the cancel case proves that the form drops a colour that was not confirmed.
  form.ColorDialog1 = [&](int32_t& color) {
    offered = color;
    color = 0x00FF00;
    return confirm;
  };
  GlobalSettings.PicksColor = 255;
  form.PickColorPanel->click();
  EXPECT_EQ(offered, 255);
  EXPECT_EQ(GlobalSettings.PicksColor, 0x00FF00);
  confirm = false;
  GlobalSettings.CMPCurvesColor = 7;
  form.CMPVelCurvesColor->click();
  EXPECT_EQ(GlobalSettings.CMPCurvesColor, 7) << "cancel changes nothing";

  confirm = true;
  // The number in this edit picks the layer that the colour and thickness controls work on. Going
  // on to 41 must reload the tick, or that of layer 42 would show for it.
  form.LayerShowColorEdit->setValue(42);
  form.LayerShowColorA->click();
  EXPECT_EQ(LayerCodes.LayerColors[42], 0x00FF00);
  form.LayerShowThickA->click();
  EXPECT_TRUE(LayerCodes.LayerThickLines[42]);
  EXPECT_FALSE(LayerCodes.LayerThickLines[41]);
  form.LayerShowColorEdit->setValue(41);
  EXPECT_FALSE(form.LayerShowThickA->isChecked());
  // The width of thick lines is read by the layer-show drawing and printing.
  form.ThickLineEdit->setValue(7);
  EXPECT_EQ(LayerCodes.ThickLineWidth, 7);
}

TEST_F(GlobalSettingsFormTest, ATypedNonNumberIsReportedByTheApplicationAndChangesNothing) {
  TGlobalSettingsForm form;
  form.show();
  GlobalSettings.PlotDelay = 4;
  // Clearing can run the change handler too, so the prompter is emptied after it and the single
  // message counted below comes from the typing.
  form.HypEdit5->clear();
  prompter_->clear();
  TypeText(form.HypEdit5, "7x");
  EXPECT_EQ(GlobalSettings.PlotDelay, 7);
  EXPECT_TRUE(prompter_->sawText("'7x' is not a valid floating point value"));
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);

  prompter_->clear();
  form.CMPVelCurvesSizeEdit->clear();
  // This edit refuses a fraction, where BarSizeEdit cuts 12.5 to 12. The 1 left in the setting
  // comes from the first key.
  TypeText(form.CMPVelCurvesSizeEdit, "1.5");
  EXPECT_TRUE(prompter_->sawText("'1.5' is not a valid integer value"));
  EXPECT_EQ(GlobalSettings.CMPCurvesSize, 1);

  PressKey(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

namespace {

struct FakeLanguageMenu : LanguageMenuView {
  int calls = 0;
  bool english = false, german = false;
  void SetLanguageChecks(bool e, bool g) override {
    ++calls;
    english = e;
    german = g;
  }
};

}  // namespace

TEST_F(GlobalSettingsFormTest, LanguageMenuOfExistingWindowsOnly) {
  UpdateLanguageMenu(3);  // the modelling window does not exist: nothing happens
  FakeLanguageMenu menu;
  RegisterLanguageMenu(3, &menu);
  struct Case {
    int32_t language;
    bool english, german;
  };
  // Language 2 follows German, so its case also shows that an earlier check is taken away.
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
    Profile.AxisLanguage = c.language;
    UpdateLanguageMenu(3);
    EXPECT_EQ(menu.english, c.english) << c.language;
    EXPECT_EQ(menu.german, c.german) << c.language;
  }
  // No menu is registered under 2, so the count stays at the loop's three calls.
  UpdateLanguageMenu(2);
  EXPECT_EQ(menu.calls, 3);
  // The menu lives on this test's stack, so its pointer is withdrawn before it goes out of scope.
  RegisterLanguageMenu(3, nullptr);
}
