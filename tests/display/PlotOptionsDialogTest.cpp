/*
 * Drives the plot options dialog through its own widgets and checks the global settings it writes,
 * the change flags it raises and the calls that reach the data windows. The fixture registers fake
 * windows under their caller kinds; the form's requests end up in their logs, in the order made. A
 * typical test prepares the global state, opens the form, acts on a widget and then compares
 * state, flags and log. Because the settings are globals, they must be prepared before the form is
 * opened if it is to show them. The palette and header tests also write files into a temporary
 * directory and read them back.
 */
#include "display/PlotOptionsDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "display/PaletteEditor.h"
#include "display/Palettes.h"
#include "display/PlotOptionsLogic.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for a data window: records what the dialog asks of it.
class FakeWindow : public PlotOptionsService {
 public:
  // Kept in the order made, so comparing with a Calls list also checks that RebuildPalette comes
  // before the replot.
  Calls calls;
  bool layerShowDown = false, threeComponentDown = false, data3D = false, visible = true;
  std::string velocityEditText, hypText;

  void RebuildPalette() override { calls.push_back("RebuildPalette"); }
  void Replot() override { calls.push_back("Replot"); }
  void ResetZoom() override { calls.push_back("ResetZoom"); }
  void ScrollImageToTop(int image) override { calls.push_back("ScrollImageToTop " + std::to_string(image)); }
  void ReplotLoadedData() override {
    // The flag is sampled at the moment of the call. That lets a test tell whether the dialog had
    // lowered PlotScaleChanged for the replot, even if it raises it again straight afterwards.
    calls.push_back(Plot.PlotScaleChanged ? "ReplotLoadedData with scale change" : "ReplotLoadedData");
  }
  bool IsVisible() const override { return visible; }
  // The number is dropped and the text kept, so tests compare exactly what the dialog passed on.
  void SetAdaptationVelocity(float, const std::string& text) override { hypText = text; }
  void SetVelocityEditText(const std::string& text) override { velocityEditText = text; }
  bool LayerShowDown() const override { return layerShowDown; }
  bool ThreeComponentDown() const override { return threeComponentDown; }
  bool Display3DCube() const override { return false; }
  bool Data3DLoaded() const override { return data3D; }
};

// PlotOptionsCaller::Other is left out on purpose of the list: it is used as a caller without a
// window of its own. SetUp and TearDown both loop over this list, so a kind added here is
// registered and unregistered together.
constexpr PlotOptionsCaller kWindowKinds[] = {
    PlotOptionsCaller::DataAnalysis, PlotOptionsCaller::Interpretation3D, PlotOptionsCaller::CMPVelocity,
    PlotOptionsCaller::TravelTime,   PlotOptionsCaller::Modelling,        PlotOptionsCaller::FileHeaderEditor};

// Reads in binary mode so that comparisons are byte for byte, without newline translation. A file
// that cannot be opened gives an empty string, so two absent files would compare equal.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlotOptionsDialogTest : public ::testing::Test {
 protected:
  // The order matters. Qt needs the application object before a widget is made, and the reset has
  // to precede the settings directory, which it would otherwise discard. The file-header editor
  // starts hidden because a visible one redirects the dialog to target 5 and would disturb the
  // other tests.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    Dirs.SettingsDirectory = dir_.path().toStdString();
    CreateDefaultPalettes(false);
    for (PlotOptionsCaller kind : kWindowKinds) RegisterPlotOptionsWindow(kind, &window(kind));
    window(PlotOptionsCaller::FileHeaderEditor).visible = false;
  }
  // The registry holds plain pointers into windows_, which dies with the fixture. Clearing them
  // keeps a later test from reaching a destroyed window.
  void TearDown() override {
    for (PlotOptionsCaller kind : kWindowKinds) RegisterPlotOptionsWindow(kind, nullptr);
  }
  // The enum value is the array index and is not checked, so the kinds used here must stay below
  // the eight slots of windows_.
  FakeWindow& window(PlotOptionsCaller kind) { return windows_[size_t(kind)]; }
  FakeWindow& analysis() { return window(PlotOptionsCaller::DataAnalysis); }
  void clearCalls() {
    for (FakeWindow& w : windows_) w.calls.clear();
  }
  // QLineEdit::setText does not emit editingFinished, which Qt sends on Return or loss of focus,
  // so it is emitted by hand. Handlers tied to text changes have already run by then.
  static void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
    emit edit->editingFinished();
  }
  // Changing the current entry from code does not emit activated, which Qt reserves for a choice
  // by the user. On a box that is not editable, a text missing from the list leaves the old entry
  // selected, and the signal then carries that entry.
  static void Choose(QComboBox* box, const char* text) {
    box->setCurrentText(text);
    emit box->activated(box->currentIndex());
  }
  // Items count from 0. A real click is used so that the button's own signals run; a disabled
  // button would ignore it.
  static void Choose(RadioGroup* group, int item) { group->Item(item)->click(); }
  // Includes PaletteEdited, which the table of handler cases does not compare after the action.
  static bool FlagsClear() {
    return !Plot.PlotOptionsChanged && !Plot.PlotScaleChanged && !Plot.PlotZoomReset && !Plot.PlotVelocityChanged &&
           !Plot.PaletteEdited;
  }

  // Removed with its contents when the fixture is destroyed, so palette and header files do not
  // leak from one test into the next.
  QTemporaryDir dir_;
  // Takes the place of message boxes and questions: tests fill inputs for name prompts and answers
  // for yes/no questions, and look up the messages in shown.
  ScopedScriptedPrompter prompter_;
  std::array<FakeWindow, 8> windows_;
};

// One form serves several callers in turn, so each FormShow must also undo what the previous one
// hid. The wiggle group, hidden for Modelling, has to be back for CMPVelocity.
TEST_F(PlotOptionsDialogTest, AdaptationToTheCaller) {
  TPlotOptions form;
  form.show();
  Profile.DataFormatCode = 2;
  form.FormShow(PlotOptionsCaller::DataAnalysis);
  EXPECT_TRUE(form.TraceGain->isEnabled());
  // isVisibleTo asks whether the widget would show along with the form, so it reports the widget's
  // own hidden state and not that of the form's window.
  EXPECT_TRUE(form.FlipXAxis->isVisibleTo(&form));
  EXPECT_FALSE(form.OnlyTimeSlices->isVisibleTo(&form));

  form.FormShow(PlotOptionsCaller::Modelling);
  EXPECT_FALSE(form.WiggleGroupBox->isVisibleTo(&form));
  EXPECT_FALSE(form.ScaleGroupBox->isVisibleTo(&form));
  EXPECT_FALSE(form.ManualScaling->isEnabled());
  EXPECT_FALSE(form.AutoScale->isEnabled());
  EXPECT_FALSE(form.TraceGain->isEnabled());

  form.FormShow(PlotOptionsCaller::CMPVelocity);
  EXPECT_FALSE(form.Isolines->isVisibleTo(&form));
  EXPECT_FALSE(form.FlipYAxis->isEnabled());
  EXPECT_TRUE(form.WiggleGroupBox->isVisibleTo(&form));

  // A visible file-header editor makes any caller target 5.
  window(PlotOptionsCaller::FileHeaderEditor).visible = true;
  form.FormShow(PlotOptionsCaller::Other);
  EXPECT_EQ(Plot.PlotOptionsTarget, 5);

  // The 2D face serves the 2D window whoever calls, and never takes header settings.
  GlobalSettings.Lumox2DMode = true;
  form.FormShow(PlotOptionsCaller::Other);
  EXPECT_EQ(Plot.PlotOptionsTarget, 1);
  EXPECT_FALSE(form.ShowSecondLine->isVisibleTo(&form));
  EXPECT_FALSE(Plot.LoadPlotSettingsPrimary);
  EXPECT_FALSE(Plot.LoadPlotSettingsAlways);
  // hide() instead of close(), since closing takes the edits over and may show messages or
  // prompts.
  form.hide();
}

// A table of single actions. The flags are bits, so Options | Scale | Zoom means that those three
// must be raised and the velocity flag must stay down; 0 means the action was refused or changed
// nothing.
TEST_F(PlotOptionsDialogTest, HandlersChangeSettingsAndFlags) {
  enum Flag { Options = 1, Scale = 2, Zoom = 4, Velocity = 8 };
  // prepare sets globals before the form exists, act works on the open form, and holds inspects
  // the globals afterwards. Where holds just returns true, the flags are the whole check.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void(TPlotOptions&)> act;
    std::function<bool()> holds;
    int flags;
  };
  // Some expected values are derived: a nominal frequency of 400 gives a dewow window of 1000 /
  // 400 = 2.5, and the green background packs red 192, green 220 and blue 192 with red in the
  // lowest byte. The trace gain case enables its button first because Qt ignores click() on a
  // disabled one, and the handler's own check of the format would not be reached.
  const Case cases[] = {
      {"wiggle mode", [] {}, [](TPlotOptions& f) { Choose(f.PlotmodeBox, "Wigglemode"); },
       [] { return Plot.PlotMode == "Wigglemode" && Plot.PlotNthTrace == 1 && Plot.PlotShowWiggle; }, Options},
      {"point mode", [] { Plot.PlotNthTrace = 1; }, [](TPlotOptions& f) { Choose(f.PlotmodeBox, "Pointmode"); },
       [] { return Plot.PlotNthTrace == 10 && !Plot.PlotShowWiggle; }, Options},
      {"point mode with header distances", [] { Plot.UseTraceHeaderDistances = true; },
       [](TPlotOptions& f) { Choose(f.PlotmodeBox, "Pointmode"); },
       [] { return Plot.PlotNthTrace == 1 && Plot.PlotShowWiggle; }, Options},
      {"flip y", [] { Plot.PlotRotated90 = true; Plot.FlipXAxis = true; },
       [](TPlotOptions& f) { f.FlipYAxis->click(); },
       [] { return Plot.PlotFlipYAxis && !Plot.PlotRotated90 && !Plot.FlipXAxis; }, Options | Scale},
      {"rotate", [] { Plot.PlotFlipYAxis = Plot.FlipXAxis = Plot.PlotUseReductionVelocity = true; },
       [](TPlotOptions& f) { f.Rotate90Degree->click(); },
       [] { return Plot.PlotRotated90 && !Plot.PlotFlipYAxis && !Plot.FlipXAxis && !Plot.PlotUseReductionVelocity; },
       Options | Scale | Zoom},
      {"rotate while layer show is down", [] {}, [](TPlotOptions& f) {
         // The window belongs to the fixture but is looked up through the registry, as this lambda
         // captures nothing. The cast holds because SetUp registers FakeWindow objects only.
         PlotOptionsService* w = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis);
         static_cast<FakeWindow*>(w)->layerShowDown = true;
         f.Rotate90Degree->click();
         // Put back by hand: ResetProgramState does not touch the fake windows, so the next cases
         // would inherit the pressed button.
         static_cast<FakeWindow*>(w)->layerShowDown = false;
       },
       [] { return !Plot.PlotRotated90; }, 0},
      {"flip x", [] { Plot.PlotRotated90 = true; }, [](TPlotOptions& f) { f.FlipXAxis->click(); },
       [] { return Plot.FlipXAxis && !Plot.PlotRotated90; }, Options | Scale},
      {"reduction velocity", [] { Plot.PlotRotated90 = true; },
       [](TPlotOptions& f) { f.UseReductionVelocity->click(); },
       [] { return Plot.PlotUseReductionVelocity && !Plot.PlotRotated90; }, Options | Scale},
      {"axes", [] {}, [](TPlotOptions& f) { f.Showaxis->click(); }, [] { return !Plot.PlotShowAxis; },
       Options | Zoom},
      {"depth axis", [] {}, [](TPlotOptions& f) { f.Depthaxis->click(); }, [] { return Plot.PlotShowDepthAxis; },
       Options | Zoom},
      {"pixels per trace", [] {}, [](TPlotOptions& f) { Choose(f.PointmodeScale, 2); },
       [] {
         return Plot.FixedPixelsPerTrace && Plot.FixedPixelsPerSample && Plot.PixelsPerTrace == 1 &&
                Plot.PixelsPerSample == 1;
       },
       Options | Scale | Zoom},
      {"pixel per sample", [] {}, [](TPlotOptions& f) { Choose(f.PointmodeScale, 1); },
       [] { return Plot.FixedPixelsPerTrace && !Plot.FixedPixelsPerSample; }, Options | Scale | Zoom},
      {"split changed", [] {}, [](TPlotOptions& f) { Choose(f.DisplaySplitBox, 1); },
       [] { return Plot.SplitHorizontal && !Plot.SplitVertical; }, Options | Scale | Zoom},
      {"split unchanged", [] { Plot.SplitVertical = true; }, [](TPlotOptions& f) { Choose(f.DisplaySplitBox, 0); },
       [] { return Plot.SplitVertical; }, 0},
      {"no split drops the second line", [] { Plot.SplitOverlay = Plot.PlotShowSecondLine = true; },
       [](TPlotOptions& f) { Choose(f.DisplaySplitBox, 3); },
       [] { return !Plot.SplitOverlay && !Plot.PlotShowSecondLine; }, Options | Scale | Zoom},
      {"x scale typed", [] {}, [](TPlotOptions& f) { f.XScaleEdit->setText("2"); }, [] { return true; },
       Options | Scale},
      {"velocity typed", [] {}, [](TPlotOptions& f) { f.VelocityEdit->setText("0.12"); },
       [] { return true; }, Options | Velocity},
      {"agc excludes energy decay", [] { Plot.PlotEnergyDecay = true; }, [](TPlotOptions& f) { f.AGCGain->click(); },
       [] { return Plot.PlotAGCGain && !Plot.PlotEnergyDecay; }, Options},
      {"energy decay", [] { Plot.PlotAGCGain = true; }, [](TPlotOptions& f) { f.EnergyDecay->click(); },
       [] { return Plot.PlotEnergyDecay && !Plot.PlotAGCGain && Plot.RecomputeEnergyDecay; }, Options},
      {"dewow from the nominal frequency", [] { Profile.NominalFrequency = 400; },
       [](TPlotOptions& f) { f.Dewow->click(); },
       [] { return Plot.PlotDewow && Plot.PlotDewowWindow == 2.5f; }, Options},
      {"trace gain for format 0 is ignored", [] { Profile.DataFormatCode = 0; },
       [](TPlotOptions& f) { f.TraceGain->setEnabled(true); f.TraceGain->click(); },
       [] { return !Plot.PlotTraceGain; }, 0},
      {"fill box no", [] {}, [](TPlotOptions& f) { Choose(f.FillBox, "no"); },
       [] { return Plot.WiggleFillMode == 100; }, Options},
      {"markers", [] {}, [](TPlotOptions& f) { f.ShowCommentMarker->click(); },
       [] { return Plot.PlotShowMarker && Plot.ShowCommentMarker && !Plot.ShowHeadermarker; }, Options},
      {"isolines only in point mode", [] { Plot.PlotMode = "Wigglemode"; },
       [](TPlotOptions& f) { f.ShowIsolines->click(); },
       [] { return !Plot.ShowIsolines; }, 0},
      {"isolines in point mode", [] {}, [](TPlotOptions& f) { f.ShowIsolines->click(); },
       [] { return Plot.ShowIsolines; }, Options},
      {"isoline labels", [] {}, [](TPlotOptions& f) { f.ShowIsolineValues->click(); },
       [] { return Plot.ShowIsolineValues; }, Options},
      {"isoline start typed", [] {}, [](TPlotOptions& f) { f.IsolinesStartEdit->setText("5"); },
       [] { return Plot.IsolinesStartText == "5"; }, Options},
      {"total background", [] {}, [](TPlotOptions& f) { Choose(f.BackgroundColorBox, "green"); },
       [] { return Plot.TotalBackgroundColor == (192 | (220 << 8) | (192 << 16)); }, Options},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from fresh globals. The directory and the default palettes have to be set
    // up again because the reset covers them too.
    ResetProgramState();
    Dirs.SettingsDirectory = dir_.path().toStdString();
    CreateDefaultPalettes(false);
    // Must run before the form opens. The widgets then show the prepared state, and a click
    // toggles from there.
    c.prepare();
    TPlotOptions form;
    form.OpenFor(PlotOptionsCaller::DataAnalysis);
    // Filling the edits changes their text, which is also how typing raises flags. If a flag were
    // left over from opening, the comparisons below could not tell what the action did.
    ASSERT_TRUE(FlagsClear()) << "showing the settings sets no flag";
    c.act(form);
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(Plot.PlotOptionsChanged, bool(c.flags & Options));
    EXPECT_EQ(Plot.PlotScaleChanged, bool(c.flags & Scale));
    EXPECT_EQ(Plot.PlotZoomReset, bool(c.flags & Zoom));
    EXPECT_EQ(Plot.PlotVelocityChanged, bool(c.flags & Velocity));
    form.hide();
  }
}

// The velocity travels by two routes: the text goes to the window's edit while it is typed, and
// the value goes to the adaptation when the form is read.
TEST_F(PlotOptionsDialogTest, VelocityReachesThe2DWindow) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  // A lone minus sign is an unfinished number and is held back, as is the empty text, so the
  // window's edit is not overwritten during typing.
  form.VelocityEdit->setText("-");
  EXPECT_EQ(analysis().velocityEditText, "");
  form.VelocityEdit->setText("");
  EXPECT_EQ(analysis().velocityEditText, "");
  form.VelocityEdit->setText("0.125");
  EXPECT_EQ(analysis().velocityEditText, "0.125");
  form.ReadSettingsFromForm();
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.125f);
  EXPECT_EQ(analysis().hypText, "0.125");
  // Only with the reduction velocity does a velocity alone replot.
  Plot.PlotOptionsChanged = false;
  form.UpdateClick();
  EXPECT_TRUE(analysis().calls.empty());
  // A new text raises the velocity flag again, whatever the first UpdateClick left of it.
  form.VelocityEdit->setText("0.13");
  Plot.PlotOptionsChanged = false;
  // Set directly and not by a click, because the click would raise the options and scale flags and
  // force a replot by itself.
  Plot.PlotUseReductionVelocity = true;
  form.UpdateClick();
  EXPECT_EQ(analysis().calls, (Calls{"RebuildPalette", "Replot"}));
  form.hide();
}

// With trace normalizing on, the scale edit shows PlotScaleNormalized (0.5) and not PlotScale (2).
// The amplitude range is the zero level plus and minus 2048 / PlotScale: 10 - 1024 = -1014 and 10
// + 1024 = 1034.
TEST_F(PlotOptionsDialogTest, SettingsShownInTheForm) {
  Plot.WiggleFillMode = 50;
  Plot.PlotScale = 2;
  Plot.AmplitudeZeroLevel = 10;
  Plot.PlotTraceNormalize = true;
  Plot.PlotScaleNormalized = 0.5f;
  Plot.WiggleScaleNorm = 7;
  Slots.ShownLineCount = 3;
  analysis().threeComponentDown = true;
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  EXPECT_EQ(form.FillBox->currentText(), "positive");
  EXPECT_EQ(form.PlotscaleEdit->text(), "0.5");
  EXPECT_EQ(form.WiggleScaleEdit->text(), "7");
  EXPECT_EQ(form.PointMinValueEdit->text(), "-1014");
  EXPECT_EQ(form.PointMaxValueEdit->text(), "1034");
  EXPECT_TRUE(form.ProfileNormalize->isEnabled());
  EXPECT_FALSE(form.EnergyDecay->isEnabled());
  // With the line count and window state prepared above, items 2 and 3 are mixed splits. In the
  // table of handler cases, item 3 stands for no split.
  EXPECT_EQ(form.DisplaySplitBox->ItemText(2), "ver./hor.split");
  EXPECT_EQ(form.DisplaySplitBox->ItemText(3), "hor./ver.split");

  // "always each file" locks what headers would overwrite.
  Choose(form.LoadFromFileHeader, 2);
  EXPECT_TRUE(Plot.LoadPlotSettingsAlways);
  // The casts give the list one element type; pointers to different widget classes would not
  // deduce to a common one.
  for (QWidget* w : {static_cast<QWidget*>(form.WiggleScaleEdit), static_cast<QWidget*>(form.PlotmodeBox),
                     static_cast<QWidget*>(form.PlotscaleEdit), static_cast<QWidget*>(form.AmplitudeZeroLevelEdit),
                     static_cast<QWidget*>(form.FillBox)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  Choose(form.LoadFromFileHeader, 1);
  EXPECT_TRUE(form.PlotmodeBox->isEnabled());

  // A typed range becomes the colour scale.
  Plot.PlotTraceNormalize = false;
  // Fills the edits again after the globals were changed behind the form's back, so that typing
  // starts from the range without normalizing.
  form.ShowSettingsInForm();
  Type(form.PointMinValueEdit, "-5");
  Type(form.PointMaxValueEdit, "5");
  // The middle of -5 and 5 is the zero level, and the scale is 4096 divided by the span: 4096 / 10
  // = 409.6. The first Type still pairs -5 with the old maximum; the result is right once both
  // ends are in.
  EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, 0);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 409.6f);
  form.hide();
}

// Reading the form is not all or nothing. Values are taken over in a fixed order up to the one
// that fails: the x scale of 3 is in, the plot scale is kept and the wiggle clip behind it is not
// reached.
TEST_F(PlotOptionsDialogTest, ATextThatIsNoNumberStopsTheTakingOver) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.XScaleEdit->setText("3");
  form.PlotscaleEdit->setText("abc");
  form.WiggleClipEdit->setText("50");
  // Changed after the form was filled, so the 4 expected in the edit below can only come from the
  // setting and not from an earlier text.
  Plot.PlotScale = 4;
  EXPECT_THROW(form.ReadSettingsFromForm(), ConversionError);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 3);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 4);
  EXPECT_EQ(Plot.WiggleClip, 100);
  // The refused edit shows the scale in force again.
  EXPECT_EQ(form.PlotscaleEdit->text(), "4");

  // Closing shows the message and keeps the dialog open, unapplied.
  form.PlotscaleEdit->setText("abc");
  analysis().calls.clear();
  form.close();
  EXPECT_TRUE(form.isVisible());
  // Exactly one message in total: the direct ReadSettingsFromForm call above threw to its caller
  // without showing any, and close() turned the same error into a message.
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_TRUE(analysis().calls.empty());
  form.PlotscaleEdit->setText("2");
  form.close();
  EXPECT_FALSE(form.isVisible());
  // The clip edit still held its 50 from before the refusal, and the successful close takes it
  // over.
  EXPECT_EQ(Plot.WiggleClip, 50);
}

TEST_F(PlotOptionsDialogTest, DewowWithoutTimeRangeWarnsButCloses) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.Dewow->click();  // nominal frequency 0: the window stays 0
  // Unlike a text that is no number, a zero dewow window is reported but does not hold the dialog
  // open.
  form.ClosePlotOptionsClick();
  EXPECT_TRUE(prompter_->sawText("dewow activated but timerange has been set to 0 - please change"));
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PlotOptionsDialogTest, BackgroundColourSwapsBlackWiggles) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  // The colour dialog is a replaceable function: it changes the colour in place and returns true
  // for accepted.
  form.ColorDialog1 = [](TColorValue& c) {
    c = kColorBlack;
    return true;
  };
  Plot.SecondWiggleColor = kColorBlack;
  form.BackgroundColorPanel->click();
  EXPECT_EQ(Plot.BackgroundColor, kColorBlack);
  EXPECT_EQ(Plot.WiggleColor, kColorWhite);
  EXPECT_EQ(Plot.WiggleFillColor, kColorWhite);
  EXPECT_TRUE(Plot.PlotOptionsChanged);
  // Reading the form takes the wiggle colours from the buttons. A button still showing black would
  // undo the swap here.
  form.ReadSettingsFromForm();
  EXPECT_EQ(Plot.WiggleColor, kColorWhite) << "the buttons show the swapped colours";

  // The opposite direction: white wiggles on a background turned white must become black again.
  Plot.TotalBackgroundColor = kColorWhite;
  form.SetToBackgroundColor->click();
  EXPECT_EQ(Plot.BackgroundColor, kColorWhite);
  EXPECT_EQ(Plot.WiggleColor, kColorBlack);
  form.hide();
}

TEST_F(PlotOptionsDialogTest, PaletteEditsShowAtOnceAndAreStoredOnClosing) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.RemoveColor->click();
  EXPECT_EQ(Plot.PaletteEditMode, TPaletteEditMode::Remove);
  clearCalls();
  // Raised on purpose to see how an immediate replot treats a pending scale change. The log must
  // show the call without it and the flag must be up again afterwards, so the change still waits
  // for the next regular update.
  Plot.PlotScaleChanged = true;
  form.ColorsImageMouseDown(5, 100);  // cell 12
  const int cell = PaletteCellAt(100, form.ColorsPicture.height());
  // A cell covers two neighbouring table entries, so cell 12 starts at entry 24.
  EXPECT_EQ(Palettes.DisplayColorTable.Rows[TDisplayColorTable::Red][2 * cell], 255);
  EXPECT_TRUE(Plot.PaletteEdited);
  EXPECT_EQ(analysis().calls, (Calls{"RebuildPalette", "ReplotLoadedData"})) << "replotted without the scale change";
  EXPECT_TRUE(Plot.PlotScaleChanged);
  // Cells are 8.3125 pixels high and centred on multiples of that, so cell 12 begins at 11.5 *
  // 8.3125 = 95.6. Rounded to 96 and moved 3 pixels inside, the probe reads row 99.
  const QColor shown = form.ColorsPicture.pixelColor(10, int(std::lround((cell - 0.5) * 8.3125)) + 3);
  EXPECT_EQ(shown, QColor(255, 255, 255));

  clearCalls();
  Plot.PlotScaleChanged = false;
  // The answer to the name prompt that closing brings up for an edited palette.
  prompter_->inputs = {"Edited"};
  form.ClosePlotOptionsClick();
  // Six default palettes plus the new one. PaletteList counts from 1, so the new entry is number
  // 7; the assertion stops the test before entries that were not stored are read.
  ASSERT_EQ(Palettes.PaletteCount, 7);
  EXPECT_EQ(Palettes.PaletteList[7].Name, "Edited");
  EXPECT_EQ(Palettes.PaletteList[7].Red[2 * cell], 255);
  EXPECT_EQ(Plot.ColorPaletteNumber, 7);
  EXPECT_EQ(Plot.AnalysisPaletteNumber, 7);
  EXPECT_NE(ReadAll(PaletteFilePath()).find("Edited"), std::string::npos);
  EXPECT_EQ(analysis().calls, (Calls{"RebuildPalette", "Replot"}));
  EXPECT_TRUE(FlagsClear());
  EXPECT_EQ(form.PredefinedPalettes->count(), 7);
  EXPECT_EQ(form.PredefinedPalettes->currentText(), "Edited");
}

// Choosing a palette leaves PlotOptionsChanged raised. When FormDeactivate later applies the
// options, it must not load palette 1 again over colours edited in the meantime.
TEST_F(PlotOptionsDialogTest, ChoosingAStoredPaletteDoesNotReloadOverLaterEdits) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  // The box counts from 0 and the palette numbers from 1, so index 0 selects palette 1.
  form.PredefinedPalettes->setCurrentIndex(0);
  emit form.PredefinedPalettes->activated(0);
  EXPECT_EQ(Plot.ColorPaletteNumber, 1);
  EXPECT_TRUE(Plot.PlotOptionsChanged);
  EXPECT_EQ(form.PredefinedPalettes->currentText(), "Rainbow1");
  const auto& rainbow = Palettes.PaletteList[1];
  EXPECT_EQ(Palettes.DisplayColorTable.Rows[TDisplayColorTable::Red][40], rainbow.Red[40]);

  form.RemoveColor->click();
  form.ColorsImageMouseDown(5, 300);
  // A copy, not a reference, as it has to keep the table as it was before the form is deactivated.
  const auto edited = Palettes.DisplayColorTable.Rows;
  form.FormDeactivate();
  EXPECT_EQ(Palettes.DisplayColorTable.Rows, edited);
  form.hide();
}

TEST_F(PlotOptionsDialogTest, DragModeShowsPadAndTrackBar) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.DragColors->click();
  EXPECT_TRUE(form.DragColorsGroupBox->isVisible());
  EXPECT_FALSE(form.ChangeColor->isChecked());
  // A range needs two clicks: the first marks one end, and the track bar appears with the second.
  form.ColorsImageMouseDown(5, 80);
  EXPECT_FALSE(form.DragColorsTrackBar->isVisible());
  form.ColorsImageMouseDown(5, 160);
  EXPECT_TRUE(form.DragColorsTrackBar->isVisible());
  EXPECT_EQ(form.DragColorsTrackBar->value(), 5);
  clearCalls();
  form.DragColorsTrackBar->setValue(7);
  EXPECT_EQ(analysis().calls, (Calls{"RebuildPalette", "ReplotLoadedData"}));
  EXPECT_FALSE(Plot.PaletteEdited) << "a range drag does not mark the palette";

  // The last argument decides whether the move counts: with false nothing is edited, with true the
  // palette is marked as edited.
  form.DragColorImageMouseMove(160, 80, false);
  EXPECT_FALSE(Plot.PaletteEdited);
  form.DragColorImageMouseMove(160, 80, true);
  EXPECT_TRUE(Plot.PaletteEdited);

  prompter_->inputs = {};  // the name prompt is cancelled
  form.ClosePlotOptionsClick();
  // The form is closed by now, so isVisible would be false in any case; isVisibleTo shows that the
  // group itself was hidden.
  EXPECT_FALSE(form.DragColorsGroupBox->isVisibleTo(&form));
  EXPECT_FALSE(form.DragColors->isChecked());
  // A cancelled name prompt stores nothing, but the dialog still closes and leaves the drag mode.
  EXPECT_EQ(Palettes.PaletteCount, 6);
}

TEST_F(PlotOptionsDialogTest, PaletteListButtons) {
  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.CustomColorDialog = [](std::array<TColorValue, 16>& custom) {
    // Blue sits in the third byte of a colour value, so 0x00FF0000 is pure blue and the blue row
    // of the table must read 255.
    custom.fill(0x00FF0000);
    return true;
  };
  prompter_->inputs = {"Blue"};
  form.NewPaletteButton->click();
  EXPECT_EQ(Palettes.PaletteCount, 7);
  EXPECT_EQ(form.PredefinedPalettes->count(), 7);
  EXPECT_EQ(form.PredefinedPalettes->currentText(), "Blue");
  EXPECT_EQ(Palettes.DisplayColorTable.Rows[TDisplayColorTable::Blue][100], 255);

  // A file that cannot be read: nothing changes and nothing is asked.
  const std::string fileBefore = ReadAll(PaletteFilePath());
  const std::string broken = dir_.filePath("broken.fil").toStdString();
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // form tries to load it.
  std::ofstream(broken) << "x\n";
  form.OpenDialog1 = [&](const std::string&, const std::string& filter, std::string& file) {
    EXPECT_EQ(filter, "palettes(*.fil)|*.fil");
    file = broken;
    return true;
  };
  prompter_->shown.clear();
  form.LoadAllPalettesFromFile->click();
  EXPECT_EQ(Palettes.PaletteCount, 7);
  EXPECT_EQ(form.PredefinedPalettes->count(), 7);
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_EQ(ReadAll(PaletteFilePath()), fileBefore);

  // Saved and loaded again, then written as PALETTE.FIL on the answer.
  const std::string saved = dir_.filePath("all").toStdString();
  form.SaveDialog1 = [&](const std::string&, const std::string& ext, std::string& file) {
    EXPECT_EQ(ext, "FIL");
    file = saved;
    return true;
  };
  form.SaveAllPalettesOnFile->click();
  ASSERT_TRUE(std::filesystem::exists(saved + ".FIL"));
  prompter_->answers = {PromptAnswer::Yes};
  // Resetting asks first and takes the Yes. Back at six palettes, the seventh can only return from
  // the saved file.
  form.ResetAllPalettes->click();
  EXPECT_EQ(Palettes.PaletteCount, 6);
  EXPECT_EQ(form.PredefinedPalettes->count(), 6);
  form.OpenDialog1 = [&](const std::string&, const std::string&, std::string& file) {
    file = saved + ".FIL";
    return true;
  };
  // Scripted anew for the question whether PALETTE.FIL is to be overwritten.
  prompter_->answers = {PromptAnswer::Yes};
  form.LoadAllPalettesFromFile->click();
  EXPECT_EQ(Palettes.PaletteCount, 7);
  EXPECT_EQ(form.PredefinedPalettes->count(), 7);
  EXPECT_TRUE(prompter_->sawText("do you wish to overwrite palette.fil using the new loaded palette?"));
  EXPECT_EQ(ReadAll(PaletteFilePath()), ReadAll(saved + ".FIL"));
  form.hide();
}

TEST_F(PlotOptionsDialogTest, SaveWithinFileheaderKeepsTheRestOfTheHeader) {
  const std::string header = dir_.filePath("LINE.PAR").toStdString();
  Profile.NumberOfTraces = 12;
  Profile.DataContent = "ZERO-OFFSET";
  Files.OutputHeaderFileName = header;
  WriteParameterFile(false);
  Files.OutputHeaderFileName = "elsewhere.par";
  // Forgets the trace count and content after they were written. The save must therefore fetch
  // them from the header file; writing the current globals would lose them.
  Profile = ProfileState{};
  Files.HeaderFileName = Files.InputHeaderFileName = header;

  TPlotOptions form;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  Plot.PlotTraceNormalize = false;
  form.PlotscaleEdit->setText("3.5");
  form.SaveWithinFileheader->click();
  EXPECT_FALSE(form.isVisible());
  // The save needs the opened header as its output for a moment and must then put the previous
  // output name back.
  EXPECT_EQ(Files.OutputHeaderFileName, "elsewhere.par");

  // Overwrites the values in memory, so what is compared below can only have come from the file.
  Plot.PlotScale = 1;
  Profile = ProfileState{};
  ReadParameterFile(1, 0, 3);
  ASSERT_FALSE(Flags.ParameterFileReadError);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 3.5f);
  EXPECT_EQ(Profile.NumberOfTraces, 12);
  EXPECT_EQ(Profile.DataContent, "ZERO-OFFSET");

  // A header that cannot be read is not replaced by the current values.
  const std::string broken = dir_.filePath("BROKEN.PAR").toStdString();
  // Binary mode keeps the bytes as given. The content is no readable header, so the save must stop
  // after the failed read, show a message and leave the file as it was.
  std::ofstream(broken, std::ios::binary) << std::string(3568, '\xff');
  const std::string before = ReadAll(broken);
  Files.InputHeaderFileName = broken;
  form.OpenFor(PlotOptionsCaller::DataAnalysis);
  form.SaveWithinFileheader->click();
  EXPECT_EQ(ReadAll(broken), before);
  EXPECT_FALSE(prompter_->shown.empty());
  form.hide();
}

}  // namespace
