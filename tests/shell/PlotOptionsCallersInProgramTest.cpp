// The plot options as each window of the program opens them: what the user
// changes in the dialog shows in the window that opened it once the dialog
// closes, and in no other.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>

#include "ModalCloser.h"
#include "ProgramProjectFixture.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProjectFolders.h"
#include "display/PlotOptionsDialog.h"
#include "import/DataImportWindow.h"
#include "modelling/window/ModellingForm.h"
#include "platform/RadioGroup.h"
#include "picking/PickFiles.h"
#include "shell/MainWindow.h"
#include "state/DisplaySettings.h"
#include "state/PickState.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class PlotOptionsCallersInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    CreateProjectFolders(project_.root().string());
  }
  void TearDown() override {
    if (PlotOptions) PlotOptions->hide();
    if (DataImport) DataImport->close();
    if (TravelTimeAnalysisForm()) TravelTimeAnalysisForm()->close();
    if (Vor3DAnalysis()) Vor3DAnalysis()->close();
    delete ModellingFormInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ProgramProjectTest::TearDown();
  }

  TDataAnalysis& Open2DWindow() {
    return OpenRawLine(WriteNanosecondLine("LINE", 20, 40, [](int t, int s) { return float(10 * t + s); }));
  }
  TVor3DAnalysis* Open3DWindow() {
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    TVor3DAnalysis* w = Vor3DAnalysis();
    if (!w) return nullptr;
    chooser_->answers.push_back({cubetest::WriteDippingReflectorCube(project_, "DIP3D")});
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata1")->trigger();
    QApplication::processEvents();
    return w;
  }
  // The travel-time window with one shot heard every 10 m, 1 ms per 10 m.
  TTravelTimeAnalysisForm* OpenTravelTimeWindow() {
    program_->MainWindow().traveltimeanalysis1->trigger();
    TTravelTimeAnalysisForm* w = TravelTimeAnalysisForm();
    if (!w) return nullptr;
    w->resize(1000, 700);
    QApplication::processEvents();
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    for (int k = 1; k <= 5; ++k) {
      TPickRecord p;
      p.ReceiverX = 10.0 * k;
      p.Time = k;
      list.Picks.push_back(p);
    }
    bool error = true;
    SavePickFile(int32_t(list.Picks.size()), list, error, "A");
    chooser_->answers.push_back({(project_.root() / "LINEDATA" / "A.PCK").string()});
    w->LoadButton->click();
    return w;
  }
  // The modelling window showing a model area of 100 x 30 m.
  TModellingForm* OpenModellingWindow() {
    program_->MainWindow().ButtonModelling->click();
    TModellingForm* form = ModellingFormInstance();
    if (!form) return nullptr;
    form->resize(1000, 700);
    QTest::qWait(1);
    for (auto [edit, text] : {std::pair{form->XMaxEdit, "100"}, std::pair{form->ZMaxEdit, "30"}}) {
      edit->selectAll();
      QTest::keyClicks(edit, text);
    }
    form->ResetPlotButton->click();
    return form;
  }
};

// For every window that opens the plot options: closing them unchanged
// leaves its picture as it was; "Showaxis" unticked takes the axes out of
// the picture on closing, ticked again brings the same picture back. The
// import dialog's options serve the file to be converted: the 2D window
// open beside it keeps its picture.
TEST_F(PlotOptionsCallersInProgramTest, ClosingThePlotOptionsReplotsTheWindowThatOpenedThem) {
  struct Caller {
    const char* name;
    std::function<bool()> open;
    std::function<void()> options;
    std::function<QImage()> picture;
    bool replotted;
  };
  TDataAnalysis& analysis = program_->DataAnalysisWindow();
  QPointer<TVor3DAnalysis> cube;
  QPointer<TTravelTimeAnalysisForm> travelTime;
  QPointer<TModellingForm> modelling;
  const Caller callers[] = {
      {"2D window", [&] { return Open2DWindow().isVisible(); }, [&] { analysis.Options1SpeedButton->click(); },
       [&] { return analysis.Image[1]->Picture.copy(); }, true},
      {"3D window", [&] { return bool(cube = Open3DWindow()); }, [&] { cube->Options1SpeedButton->click(); },
       [&] { return cube->Image[1]->Picture.copy(); }, true},
      {"travel-time window", [&] { return bool(travelTime = OpenTravelTimeWindow()); },
       [&] { travelTime->Options1->trigger(); }, [&] { return travelTime->Image1->Picture.copy(); }, true},
      {"modelling window", [&] { return bool(modelling = OpenModellingWindow()); },
       [&] { modelling->findChild<QAction*>("Options1")->trigger(); }, [&] { return modelling->ModelImage().copy(); },
       true},
      {"import dialog",
       [&] {
         if (!Open2DWindow().isVisible()) return false;
         analysis.import1->trigger();
         return DataImport != nullptr;
       },
       [&] { DataImport->Options1SpeedButton->click(); }, [&] { return analysis.Image[1]->Picture.copy(); }, false},
  };
  for (const Caller& c : callers) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.open());
    QApplication::processEvents();
    const QImage before = c.picture();
    ASSERT_FALSE(before.isNull());
    const auto closeAfter = [&](const std::function<void()>& Change) {
      c.options();
      ASSERT_NE(PlotOptions, nullptr);
      ASSERT_TRUE(PlotOptions->isVisible());
      Change();
      PlotOptions->ClosePlotOptions->click();
      QApplication::processEvents();
      EXPECT_FALSE(PlotOptions->isVisible());
    };
    closeAfter([] {});
    EXPECT_TRUE(c.picture() == before) << "nothing changed, nothing replotted";
    closeAfter([] {
      ASSERT_TRUE(PlotOptions->Showaxis->isChecked());
      PlotOptions->Showaxis->click();
    });
    EXPECT_EQ(c.picture() != before, c.replotted) << "axes taken out";
    closeAfter([] { PlotOptions->Showaxis->click(); });
    EXPECT_TRUE(c.picture() == before) << "axes back";
  }
}

// "Grid" ticked in the options is drawn over the 2D window's picture when
// they close, and unticked it is gone again.
TEST_F(PlotOptionsCallersInProgramTest, TheGridTickedInTheOptionsIsDrawnOnClosing) {
  TDataAnalysis& analysis = Open2DWindow();
  ASSERT_TRUE(analysis.isVisible());
  QApplication::processEvents();
  const QImage before = analysis.Image[1]->Picture.copy();
  const auto toggleGrid = [&] {
    analysis.Options1SpeedButton->click();
    PlotOptions->Grid->click();
    PlotOptions->ClosePlotOptions->click();
    QApplication::processEvents();
  };
  toggleGrid();
  EXPECT_TRUE(analysis.Image[1]->Picture != before) << "grid drawn";
  toggleGrid();
  EXPECT_TRUE(analysis.Image[1]->Picture == before) << "grid gone";
}

// The velocity box reads in the unit of the profile open when the options
// are opened (F2), whatever profile the 2D window showed before: a velocity
// read in another's unit is off by a factor of up to 1e9.
TEST_F(PlotOptionsCallersInProgramTest, TheVelocityCaptionIsTheUnitOfTheProfileOpenNow) {
  struct Case {
    const char* time;
    const char* distance;
    const char* caption;
  };
  const Case cases[] = {{"ns", "INCH", "v[ft/ns]:"},
                        {"ms", "METER", "v[m/s]:"},
                        {"ps", "FOOT", "v[ft/ns]:"},
                        {"ns", "METER", "v[m/ns]:"}};
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& analysis = program_->DataAnalysisWindow();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + "/" + c.distance);
    LineSpec line = HalfMetreLine(12, 40, [](int t, int s) { return float(10 * t + s); });
    line.traceIncrement = 0.05f;
    line.timeIncrement = 0.1f;
    line.timeDimension = c.time;
    line.distanceDimension = c.distance;
    chooser_->answers.push_back({WriteRawLine(project_, "LINE" + std::to_string(++n), line).string()});
    analysis.rohdata1->trigger();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
    QTest::keyClick(&analysis, Qt::Key_F2);
    ASSERT_TRUE(PlotOptions->isVisible());
    EXPECT_EQ(PlotOptions->VelocityLabel->text().toStdString(), c.caption);
    PlotOptions->ClosePlotOptions->click();
    QApplication::processEvents();
  }
}

// Every display option changed in the options is drawn into the 2D window's
// picture by "update" and by closing them: the picture is then the one the
// window's "plot" draws with the option, and not the one before.
TEST_F(PlotOptionsCallersInProgramTest, EveryDisplayOptionIsDrawnWhenTheOptionsUpdateOrClose) {
  TDataAnalysis& analysis = OpenRawLine(WriteNanosecondLine(
      "LINE", 20, 40, [](int t, int s) { return float(10 * t + s); },
      // A header marker on trace 5, a comment marker on trace 12.
      [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 5 ? 1 : t == 12 ? 101 : 0; },
      [] { Profile.MarkerMode = 1; }));
  ASSERT_TRUE(analysis.isVisible());
  QApplication::processEvents();
  // Markers start unticked, so that ticking either box shows them.
  analysis.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  for (QCheckBox* box : {PlotOptions->ShowHeadermarker, PlotOptions->ShowCommentMarker})
    if (box->isChecked()) box->click();
  PlotOptions->ClosePlotOptions->click();
  ASSERT_FALSE(Plot.PlotShowMarker);
  struct Change {
    const char* name;
    std::function<void()> make, undo;
  };
  const auto tick = [](QCheckBox* TPlotOptions::*box) { return [box] { (PlotOptions->*box)->click(); }; };
  const auto type = [](QLineEdit* TPlotOptions::*edit, const char* text) {
    return [edit, text] {
      (PlotOptions->*edit)->clear();
      QTest::keyClicks(PlotOptions->*edit, text);
    };
  };
  const Change changes[] = {
      {"ShowMarker", tick(&TPlotOptions::ShowHeadermarker), tick(&TPlotOptions::ShowHeadermarker)},
      {"commentmarker", tick(&TPlotOptions::ShowCommentMarker), tick(&TPlotOptions::ShowCommentMarker)},
      {"wiggles over the raster", tick(&TPlotOptions::ShowWiggle), tick(&TPlotOptions::ShowWiggle)},
      {"trace normalize", tick(&TPlotOptions::Tracenormalize), tick(&TPlotOptions::Tracenormalize)},
      {"x axis caption",
       [&, captions = 0]() mutable {
         PlotOptions->XAxisName->click();
         type(&TPlotOptions::XAxisEdit, ++captions % 2 ? "along the road" : "across the field")();
       },
       tick(&TPlotOptions::XAxisName)},
  };
  for (const Change& c : changes) {
    for (const bool byUpdate : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (byUpdate ? ", update" : ", close"));
      analysis.SpeedButton6->click();
      const QImage before = analysis.Image[1]->Picture.copy();
      analysis.Options1SpeedButton->click();
      ASSERT_NE(PlotOptions, nullptr);
      c.make();
      if (byUpdate) PlotOptions->Update->click();
      const QImage updated = analysis.Image[1]->Picture.copy();
      PlotOptions->ClosePlotOptions->click();
      QApplication::processEvents();
      const QImage shown = byUpdate ? updated : analysis.Image[1]->Picture.copy();
      analysis.SpeedButton6->click();
      const QImage plotted = analysis.Image[1]->Picture.copy();
      EXPECT_TRUE(plotted != before) << "the option shows in the plot";
      EXPECT_TRUE(shown == plotted) << "and is drawn without it";
      analysis.Options1SpeedButton->click();
      c.undo();
      PlotOptions->ClosePlotOptions->click();
      QApplication::processEvents();
    }
  }
}

// Opened from the 3D window showing its cube, the options offer the cube's
// depth axis instead of the 2D depth axis, and neither the gain, the header
// settings nor the x flip, which a cube does not use.
TEST_F(PlotOptionsCallersInProgramTest, TheCubeOfThe3DWindowShowsOnlyTheOptionsItUses) {
  TVor3DAnalysis* w = Open3DWindow();
  ASSERT_NE(w, nullptr);
  w->SpeedButton19->click();
  QApplication::processEvents();
  w->Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  ASSERT_TRUE(PlotOptions->isVisible());
  EXPECT_TRUE(PlotOptions->UseDepthAxis3D->isVisible());
  for (QWidget* hidden : std::initializer_list<QWidget*>{PlotOptions->Depthaxis, PlotOptions->Gain,
                                                         PlotOptions->LoadFromFileHeader, PlotOptions->FlipXAxis})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
}

}  // namespace
