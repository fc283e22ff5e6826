// The 3D interpretation window driven through its handlers: the load
// sequences, the modes and the navigation through the cuts.
#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QKeyEvent>
#include <QToolButton>
#include <optional>

#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"
#include "state/PickState.h"
#include "state/ProgramFontState.h"
#include "state/Interpretation3DState.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"
#include "state/CoreState.h"
#include "core/InputQueryForm.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

// The options dialog answers with the option a test sets, without a modal loop.
class ScriptedOptions : public Interpretation3DServices {
 public:
  int primaryOption = 0;
  int secondaryOption = -1;  // -1 leaves the option
  int dialogs = 0;
  // Stands in for the user pressing OK: the scripted choices go straight into the shared option
  // slots, index 0 for the primary file and index 1 for the second one. The call is counted so
  // that a test can prove whether a load passed through this dialog at all.
  void RunProcessingOptions(TVor3DProcessingForm&) override {
    ++dialogs;
    Volume3D.Processing3DOptions[0] = primaryOption;
    if (secondaryOption >= 0) Volume3D.Processing3DOptions[1] = secondaryOption;
  }
  void ShowImportDialog() override {}
  // The general dialogs answer as scripted; the core loader keeps its default.
  int projectDialogs = 0, headerDialogs = 0;
  bool saveHeader = false;
  // An empty optional plays the cancelled font dialog, a filled one the font the user picked.
  std::optional<QFont> fontAnswer;
  void ShowProjectDirectory() override { ++projectDialogs; }
  // Leaves both arguments untouched on cancel. On acceptance only the font is replaced, so the
  // colour stays as the caller passed it.
  bool ChooseFont(QFont& font, QColor&) override {
    if (!fontAnswer) return false;
    font = *fontAnswer;
    return true;
  }
  // The returned flag is the whole answer: true means the header was saved, false that the dialog
  // was cancelled. Nothing is written to the header file in either case.
  bool EditFileHeader(const std::string&) override {
    ++headerDialogs;
    return saveHeader;
  }
};

// Fixture with one open interpretation window per test, whose processing options, header, font and
// file choices are answered by scripts. The answers have to be queued before the handler that
// needs them is called, because the handlers run synchronously.
class Vor3DAnalysisTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    // Installed before the window is shown, so that the window meets the scripted services from
    // its first moment. The returned pointer is kept for TearDown.
    previous = SetInterpretation3DServices(&options);
    window = ShowVor3DAnalysis(nullptr);
    // A fixed size keeps the pixel-dependent checks, such as the smallest window layout,
    // independent of the desktop the tests run on.
    window->resize(1000, 700);
    QApplication::processEvents();
  }
  // The order matters: the window is closed and its deletion carried out while the scripted
  // services are still installed. They are taken out last, but still before the fixture and its
  // options member are destroyed, so no dangling pointer stays behind.
  void TearDown() override {
    if (window) window->close();
    // Deferred deletions are requested by type because a plain processEvents call does not
    // reliably carry them out outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
  }
  ScriptedOptions options;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  // The guarded pointer turns null when the window is deleted, which lets TearDown skip a window
  // that is already gone.
  QPointer<TVor3DAnalysis> window;
};

// The steps build on each other in one window: the first needs an empty state, the third needs the
// envelope slices left by the second, and the fourth needs the cube loaded by the third. They
// cannot be reordered or run alone.
TEST_F(Vor3DAnalysisTest, LoadSequences) {
  const std::string cube = cubetest::WriteDippingReflectorCube(project, "CUBE");
  struct Step {
    const char* name;
    std::function<void()> run;
    std::function<void()> check;
  };
  const Step steps[] = {
      {"second file without a primary",
       [&] { window->LoadDataClick(T3DSender::rohdata2); },
       [&] {
         EXPECT_TRUE(prompter->sawText("no primary 3D-file loaded"));
         // Holds only because this step comes first, since the chooser keeps a record of the
         // requests made to it.
         EXPECT_TRUE(chooser->asked.empty());
       }},
      {"envelope timeslices only",
       [&] {
         options.primaryOption = 3;
         chooser->answers.push_back({cube});
         window->LoadDataClick(T3DSender::rohdata1);
         // Set back at once so that the following plain load runs with option 0 and can show that
         // the envelope state is cleared.
         options.primaryOption = 0;
       },
       [&] {
         // The raw values, then the envelope of the same file for the slices.
         EXPECT_EQ(Volume3D.Processing3DOptions[0], 0);
         EXPECT_TRUE(Volume3D.UseEnvelopeSlices);
         EXPECT_EQ(Volume3D.Cube3DFileNames[2], Volume3D.Cube3DFileNames[1]);
         // The second option slot reads 2 although the script left it alone (secondaryOption is
         // -1), so the load itself must have set it.
         EXPECT_EQ(Volume3D.Processing3DOptions[1], 2);
         EXPECT_FALSE(Volume3D.Cube3DData.Empty());
         EXPECT_FALSE(Volume3D.Cube3DData2.Empty());
         EXPECT_EQ(window->SpeedButton18->text(), "3D-raw");
       }},
      {"a plain primary load clears the envelope slices",
       [&] {
         chooser->answers.push_back({cube});
         window->LoadDataClick(T3DSender::procdata1);
       },
       [&] {
         EXPECT_FALSE(Volume3D.UseEnvelopeSlices);
         EXPECT_TRUE(Volume3D.Data3DLoaded);
         EXPECT_EQ(window->SpeedButton18->text(), "3D-proc");
         EXPECT_EQ(chooser->asked.back().request.Filter, "procdata(*.??t)|*.??t");
       }},
      {"a name filter becomes the dialog's filter",
       [&] {
         // Two answers are consumed here: the typed name filter comes from the prompter, then the
         // file dialog takes the empty list, which stands for cancel.
         prompter->inputs.push_back("LINE*.01T");
         chooser->answers.push_back({});
         window->LoadDataClick(T3DSender::procdatafilter1);
       },
       [&] {
         EXPECT_EQ(chooser->asked.back().request.Filter, "procdata - filter |LINE*.01T");
         // A cancelled dialog leaves the cube loaded and its button as they were.
         EXPECT_EQ(Volume3D.Cube3DFileNames[1], cube);
         EXPECT_TRUE(Volume3D.Data3DLoaded);
         EXPECT_EQ(window->SpeedButton18->text(), "3D-proc");
       }},
  };
  // Each check runs directly after its own action, since it reads the latest chooser request and
  // the current cube state.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.run();
    s.check();
  }
}

// Lines longer than the 3D limit: the window asks in the panel "max.
// 3D-datapoints reached" and loads as answered there.
TEST_F(Vor3DAnalysisTest, TooLongLinesAskHowToLoad) {
  cubetest::Cube3DFileRecipe recipe;
  // One line of 5000 traces against a limit of 2048: two parts would still hold 2500 each, so
  // three are needed, and 5000 / 3 gives 1666 whole columns. Subdividing keeps the traces and
  // loads a third of the line, while rescaling covers the line in one part at a factor of 3.
  recipe.ensembles = cubetest::LinesOf({5000});
  recipe.samples = 2;
  // The modulo keeps the values below 30000, within the range of a 16-bit sample.
  recipe.sample = [](int t, int) { return float(t % 30000); };
  const std::string file = cubetest::Write3DFile(project, "PARTS", recipe);
  struct Case {
    const char* answer;
    int subdivisions;  // 0: nothing loaded
    int columns;
  };
  // Cancel first, while no cube has been loaded.
  const Case cases[] = {{"cancel", 0, 0}, {"subdivide", 3, 1666}, {"rescale", 1, 1666}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    QString label;
    bool subdivideOffered = false;
    // Registered before the load because the panel is modal and LoadDataClick does not return
    // until it is answered. The handler returns false for a window other than the query with this
    // panel visible, and so leaves that one unanswered.
    AnswerNextModalWindow([&](QWidget* modal) {
      auto* query = dynamic_cast<TInputQueryForm*>(modal);
      if (!query || !query->Max3DDataPointsGroupBox->isVisible()) return false;
      // A hidden label yields an empty string, so the later comparison also fails when the text is
      // right but not shown.
      label = query->Max3DXLabel->isVisible() ? query->Max3DXLabel->text() : QString();
      subdivideOffered = query->Max3DSubdivide->isEnabled();
      const std::string a = c.answer;
      (a == "subdivide" ? query->Max3DSubdivide : a == "rescale" ? query->Max3DRescale : query->Max3DCancel)->click();
      return true;
    });
    chooser->answers.push_back({file});
    window->LoadDataClick(T3DSender::rohdata1);
    EXPECT_EQ(label, "max. traces of 2048 reached in line direction");
    EXPECT_TRUE(subdivideOffered);
    EXPECT_EQ(Volume3D.Cube3DData.Empty(), c.subdivisions == 0);
    // After a cancel there is no cube, so the remaining values would have no meaning.
    if (c.subdivisions == 0) continue;
    EXPECT_EQ(Volume3D.SubdivisionCount, c.subdivisions);
    EXPECT_EQ(Volume3D.CubeNX, c.columns);
    EXPECT_EQ(Volume3D.RescaleFactorX, c.subdivisions == 1 ? 3 : 1);
    if (c.subdivisions > 1) EXPECT_EQ(window->SpeedButton22->text(), "next 1 of 3");
  }
}

TEST_F(Vor3DAnalysisTest, ThirtyTwoDFilesKeepTheFirstTwentyFive) {
  std::vector<std::string> files;
  // The files are created and offered in descending order, so finding LINE01 in slot 1 and LINE25
  // in slot 25 shows that the loader sorts by name before it cuts the list at 25. Without sorting,
  // LINE30 would come first.
  for (int i = 30; i >= 1; --i) {
    vtest::TraceFileOptions o;
    o.traceCount = 3;
    o.sampleCount = 8;
    char name[16];
    std::snprintf(name, sizeof name, "LINE%02d", i);
    files.push_back(project.WriteRawTraces(name, o).string());
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
    // The header name is derived from the trace file just written and must be set before
    // WriteParameterFile, so that each line gets a header of its own.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(files.back());
    WriteParameterFile(false);
  }
  chooser->answers.push_back(files);
  window->LoadDataClick(T3DSender::rohdata3);
  EXPECT_TRUE(prompter->sawText(
      "attention - max. number of 2D-files is restricted to 25 some files have not been loaded"));
  EXPECT_EQ(Window3D.Loaded2DFileCount, 25);
  EXPECT_NE(Window3D.TimeSliceFileNames[1].find("LINE01"), std::string::npos);
  EXPECT_NE(Window3D.TimeSliceFileNames[25].find("LINE25"), std::string::npos);
  EXPECT_FALSE(Volume3D.Data3DLoaded);
  EXPECT_EQ(window->SpeedButton18->text(), "2D-raw");
  // The track bar moves through the files.
  EXPECT_EQ(window->TrackBar2->maximum(), 25);
}

TEST_F(Vor3DAnalysisTest, TrackBarStepAndAutoscrollMoveThroughTheXCuts) {
  chooser->answers.push_back({cubetest::WriteDippingReflectorCube(project, "CUBE")});
  window->LoadDataClick(T3DSender::rohdata1);
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  EXPECT_EQ(window->TrackBar2->minimum(), 1);
  EXPECT_EQ(window->TrackBar2->maximum(), 20);
  // The x-cut at trace n holds the reflector at sample 10 + n in every line.
  for (int n : {1, 7, 20}) {
    window->TrackBar2->setValue(n);
    EXPECT_EQ(CutGridAt(3, cubetest::kDipStartSample + n), 2000) << n;
    // The sample before it must be zero, since there lies the reflector of the previous cut. A cut
    // left standing at n - 1 would be caught here.
    EXPECT_EQ(CutGridAt(3, cubetest::kDipStartSample + n - 1), 0) << n;
  }
  // A step of 5 keeps cut 20 shown: the track goes to 4.
  window->StepEdit->setText("5");
  window->StepEditChange();
  EXPECT_EQ(window->TrackBar2->value(), 4);
  EXPECT_EQ(window->TrackBar2->maximum(), 4);
  // Back to single steps, which reopens the full range of 20 positions; with a step of 5 the bar
  // ends at 4 and could not take the 15 set next.
  window->StepEdit->setText("1");
  window->StepEditChange();
  // Autoscroll runs on the timer to the end and releases its button.
  window->TrackBar2->setValue(15);
  window->AutoscrollClick(true);
  // Five cuts remain from 15 to 20. The bound of 50 rounds makes a scroll that does not end fail
  // the next check instead of hanging the test.
  for (int i = 0; i < 50 && window->SpeedButton10->isChecked(); ++i) QApplication::processEvents();
  EXPECT_FALSE(window->SpeedButton10->isChecked());
  EXPECT_EQ(window->TrackBar2->value(), 20);
  EXPECT_EQ(CutGridAt(1, cubetest::kDipStartSample + 20), 2000);
  EXPECT_TRUE(Window3D.ScrollChangeEnabled);
  // Stopping at once leaves the position.
  window->AutoscrollClick(false);
  // Called before events are processed, so the timer has had no chance to move the track in
  // between.
  window->StopAutoscrollClick();
  QApplication::processEvents();
  EXPECT_EQ(window->TrackBar2->value(), 20);
}

TEST_F(Vor3DAnalysisTest, WindowsModeDrawsItsWindowsAndRefusesTooSmallOnes) {
  chooser->answers.push_back({cubetest::WriteDippingReflectorCube(project, "CUBE")});
  window->LoadDataClick(T3DSender::rohdata1);
  window->SpeedButton4->click();
  EXPECT_TRUE(Volume3D.Display3DWindows);
  EXPECT_EQ(Window3D.WindowCount, 20);
  // The range of six cuts (0 .. 2.5 m) gives six windows, two columns of three.
  window->ScrollEndEdit->setText("2.5");
  window->ScrollEndEditChange();
  EXPECT_EQ(Window3D.WindowCount, 6);
  EXPECT_EQ(window->WindowCombinations->currentText(), "2/3");
  window->PlotButtonClick(T3DSender::None);
  for (int k = 1; k <= 6; ++k) EXPECT_GT(Window3D.WindowPlotRects[size_t(k)].Right, 0) << k;
  // The table is 1-based and has room for more windows than are drawn; a right edge of 0 in slot 7
  // shows that the drawing stopped after the sixth.
  EXPECT_EQ(Window3D.WindowPlotRects[7].Right, 0);
  EXPECT_EQ(Cut3D.CurrentCutWindow, 6);
  EXPECT_FALSE(prompter->sawText("windows too small - please change window combinations"));
  // Each cut is drawn at the layout's scale: the first one spans its window.
  const TWindowRect& r1 = Window3D.WindowPlotRects[1];
  // The cut's extent divided by its units per pixel gives its width in pixels, which may differ
  // from the rectangle by one pixel of rounding.
  EXPECT_NEAR((Cut3D.WindowXEnd[1] - Cut3D.WindowXStart[1]) / Cut3D.WindowXPerPixel[1], r1.Right - r1.Left, 1.0);
  // The end of the cube, (20 - 1) * 0.5 m, brings back all twenty cuts. Side by side they would
  // have at most 1000 / 20 = 50 pixels each in this window, which is refused.
  window->ScrollEndEdit->setText("9.5");
  window->ScrollEndEditChange();
  window->WindowCombinations->setCurrentIndex(window->WindowCombinations->findText("20/1"));
  window->PlotButtonClick(T3DSender::None);
  EXPECT_TRUE(prompter->sawText("windows too small - please change window combinations"));
  EXPECT_TRUE(window->ScrollGroupBox->isVisible());
}

// Values the window's own controls set stay for its next drawing: the window
// puts back the values it last kept only when its work begins.
TEST_F(Vor3DAnalysisTest, ZoomAndVelocityTypedInTheWindowHoldThroughTheNextPlot) {
  chooser->answers.push_back({cubetest::WriteDippingReflectorCube(project, "CUBE")});
  window->LoadDataClick(T3DSender::rohdata1);
  ASSERT_TRUE(Volume3D.Display3DScroll);
  const float scale = Plot.PlotXScale;
  window->SpeedButton12->click();  // zoom in
  EXPECT_FLOAT_EQ(Plot.PlotXScale, scale * 1.1f);
  window->VelocityEdit->clear();
  // Typed key by key, so the edit's change handling also passes through the unfinished texts "0",
  // "0." and "0.1" before the final value.
  QTest::keyClicks(window->VelocityEdit, "0.12");
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.12f);
  window->PlotButtonClick(T3DSender::None);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, scale * 1.1f);
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.12f);
}

TEST_F(Vor3DAnalysisTest, ProjectFontAndHeaderDialogsGoThroughTheServices) {
  window->FileHeader1Click();
  EXPECT_TRUE(prompter->sawText("no 3D file loaded"));
  EXPECT_EQ(options.headerDialogs, 0);

  const std::string cube = cubetest::WriteDippingReflectorCube(project, "CUBE");
  chooser->answers.push_back({cube});
  window->LoadDataClick(T3DSender::rohdata1);
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "cancelled");
    options.saveHeader = saved;
    Cut3D.CutCount = 0;  // set again only by the setup after a saved header
    window->FileHeader1Click();
    // The header name is expected to point at the cube in both rounds, whether or not the dialog
    // was saved.
    EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(cube));
    EXPECT_EQ(Cut3D.CutCount > 0, saved);
  }
  EXPECT_EQ(options.headerDialogs, 2);

  window->findChild<QAction*>("ProjectDir1")->trigger();
  EXPECT_EQ(options.projectDialogs, 1);

  // A larger number font widens the axis band; a cancelled text font
  // changes no font but still recomputes the band.
  const int32_t before = Plot.AxisWidth;
  QFont big = ProgramFonts.NumberFont.Font;
  big.setPointSize(40);
  options.fontAnswer = big;
  window->findChild<QAction*>("Numberfont1")->trigger();
  EXPECT_EQ(ProgramFonts.NumberFont.Font.pointSize(), 40);
  EXPECT_GT(Plot.AxisWidth, before);
  const QFont text = ProgramFonts.TextFont.Font;
  options.fontAnswer.reset();
  // Zeroed so that a positive width afterwards can only come from a new computation, not from the
  // value the number font left.
  Plot.AxisWidth = 0;
  window->findChild<QAction*>("Textfont1")->trigger();
  EXPECT_EQ(ProgramFonts.TextFont.Font, text);
  EXPECT_GT(Plot.AxisWidth, 0);
}

TEST_F(Vor3DAnalysisTest, KeysChangeThePickCodeAndTheAdaptationVelocity) {
  // Sends the event straight to the window and synchronously, so neither keyboard focus nor an
  // event loop is needed and the result can be checked on the next line.
  auto press = [&](int key, const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(window, &e);
  };
  press(Qt::Key_F4);
  press(Qt::Key_F4);
  press(Qt::Key_F5);
  EXPECT_EQ(window->PickCodeEdit->text(), "1");
  EXPECT_EQ(Picks.CurrentPickCode, 1);
  Adaptation.AdaptationVelocity = 0.1f;
  press(Qt::Key_Less, "<");
  // One press of "<" lowers the velocity by 2 %: 0.1 * 0.98 = 0.098. The ">" key multiplies by
  // 1.02, so a press of each ends at 0.09996 and not exactly at the start.
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.098f);
  EXPECT_EQ(window->HypEdit1->text(), "0.098");
  // ">" only while the core adaptation is shown.
  press(Qt::Key_Greater, ">");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.098f);
  window->CoreAdaptations->show();
  press(Qt::Key_Greater, ">");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.098f * 1.02f);
}

TEST_F(Vor3DAnalysisTest, CoreDataLoadsThroughTheServicesOrStaysOff) {
  // Setting the box does not run its click handler, so the test first puts it in the state a
  // user's click would leave and then calls the handler itself.
  window->Coredata1->setChecked(true);
  chooser->answers.push_back({});
  window->Coredata1Click();
  EXPECT_FALSE(window->Coredata1->isChecked());
  EXPECT_FALSE(prompter->sawText("core data: not available yet"));
  // A file that cannot be read leaves the box off.
  window->Coredata1->setChecked(true);
  chooser->answers.push_back({project.root().string() + "/MISSING.COR"});
  window->Coredata1Click();
  EXPECT_FALSE(window->Coredata1->isChecked());
  EXPECT_FALSE(window->CoreAdaptations->isVisible());
  EXPECT_EQ(chooser->asked.back().request.Filter, "core-files(*.cor)|*.cor");
  // A core file read by the 2D window's reader fills the store and shows the core adaptation.
  const std::string cores = project.root().string() + "/CORES.COR";
  {
    // Binary mode keeps the written line ends as they are on every platform, and the enclosing
    // block closes the stream so that the file is complete before it is loaded.
    std::ofstream out(cores, std::ios::binary);
    out << "CORE 1\r\n5 0 0\r\n1 2.0 0 0.1 0.1\r\n2 3.0 0 0.12 0.15\r\n";
  }
  window->Coredata1->setChecked(true);
  chooser->answers.push_back({cores});
  window->Coredata1Click();
  EXPECT_TRUE(window->Coredata1->isChecked());
  // Asks only whether the panel itself was hidden, which does not depend on its parents being on
  // screen as isVisible would.
  EXPECT_FALSE(window->CoreAdaptations->isHidden());
  EXPECT_EQ(Cores.CoreStore[1].LayerCount, 2);
  EXPECT_EQ(Cores.CoreStore[1].Name, "CORE 1");
}

// A second file overlaid on the primary averages into its cube; unticking
// "overlaid second 3D-file" reloads the primary file alone.
TEST_F(Vor3DAnalysisTest, UntickingTheOverlayReloadsWithoutTheSecondFile) {
  const std::string primary = cubetest::WriteDippingReflectorCube(project, "CUBE");
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf(std::vector<int>(8, 20));
  recipe.samples = 64;
  recipe.traceIncrement = 0.5f;
  recipe.lineIncrement = 1;
  recipe.timeIncrement = 1;
  recipe.startX = recipe.startY = 0;
  // All zeros, so the average with the primary is easy to foresee: (2000 + 0) / 2 = 1000 at the
  // reflector.
  recipe.sample = [](int, int) { return 0.0f; };
  const std::string empty = cubetest::Write3DFile(project, "EMPTY", recipe);
  const int reflector = cubetest::kDipStartSample + 5;  // trace 5 of every line
  chooser->answers.push_back({primary});
  window->LoadDataClick(T3DSender::rohdata1);
  ASSERT_EQ(Volume3D.Cube3DData.At(5, 1, reflector), 2000);
  options.secondaryOption = 3;
  chooser->answers.push_back({empty});
  window->LoadDataClick(T3DSender::rohdata2);
  EXPECT_TRUE(window->overlaid3Dfile1->isChecked());
  EXPECT_EQ(Volume3D.Cube3DData.At(5, 1, reflector), 1000);
  const int dialogs = options.dialogs;
  // From here the scripted dialog leaves the second option alone, so the reload runs with what the
  // window itself has put there rather than with the 3 of the overlay.
  options.secondaryOption = -1;
  // Triggering a checkable action flips its tick before the handler runs, so the handler already
  // sees the item unticked. The reload then passes through the options dialog exactly once.
  window->overlaid3Dfile1->trigger();
  EXPECT_EQ(options.dialogs, dialogs + 1);
  EXPECT_FALSE(window->overlaid3Dfile1->isChecked());
  EXPECT_FALSE(window->Second3DFile->isChecked());
  EXPECT_FALSE(Volume3D.OverlaySecond3DFile);
  EXPECT_EQ(Volume3D.Cube3DData.At(5, 1, reflector), 2000);
  // Ticking the unticked item does nothing.
  window->overlaid3Dfile1->trigger();
  EXPECT_FALSE(window->overlaid3Dfile1->isChecked());
  EXPECT_EQ(options.dialogs, dialogs + 1);
}

}  // namespace

// "e&xport" and "info"/"&About" run their dialogs modally; "gps map" is hidden.
TEST_F(Vor3DAnalysisTest, ExportAndAboutItemsOpenTheirDialogs) {
  for (const char* name : {"export1", "info1", "About1"}) {
    SCOPED_TRACE(name);
    QAction* item = window->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr);
    QString shown;
    // Armed before the trigger, which blocks inside the modal dialog until reject closes it. The
    // class name is noted first, as it is what tells the two dialogs apart.
    AnswerNextModalWindowAs<QDialog>([&shown](QDialog& d) {
      shown = d.metaObject()->className();
      d.reject();
    });
    item->trigger();
    EXPECT_EQ(shown, std::string(name) == "export1" ? "TDataExportForm" : "TAboutBox");
    EXPECT_FALSE(prompter->sawText("not available yet"));
  }
  QAction* gps = window->findChild<QAction*>("gpsmap1");
  // The item must exist as well as be hidden; without this check a missing action would be
  // dereferenced on the next line.
  ASSERT_NE(gps, nullptr);
  EXPECT_FALSE(gps->isVisible());
}
