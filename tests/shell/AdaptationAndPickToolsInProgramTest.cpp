// The 2D window's velocity adaptation panel and pick tool as the program
// links them: which other tools each ends when it goes on, what the
// adaptation does while the distance tool is down, and the 1D model that a
// saved refraction adaptation leaves beside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "platform/BinaryIO.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/AdaptationState.h"
#include "state/PickState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class AdaptationAndPickToolsInProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kFullTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  // ROHDATA/LINE.DAT: 40 traces 1 m apart from 0, 60 samples of 1 ns.
  // Header may number the traces' components.
  TDataAnalysis& Open(vtest::HeaderFiller Header = {}) {
    project_.MakeCurrentProject();
    const fs::path data = WriteRawLine(project_, "LINE",
                                       {.traces = 40,
                                        .samples = 60,
                                        .sample = [](int trace, int sample) { return float((trace + sample) % 7); },
                                        .header = std::move(Header)});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({data.string()});
    Window().rohdata1->trigger();
    EXPECT_FALSE(Files.DataFileNames[1].empty());
    return Window();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  static QPoint PixelOf(double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, Time);
    return {x, y};
  }
  static void Send(QWidget* w, QEvent::Type Type, QPoint At, Qt::MouseButtons Held) {
    QMouseEvent e(Type, QPointF(At), w->mapToGlobal(QPointF(At)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Drag(QWidget* w, QPoint From, QPoint To) {
    Send(w, QEvent::MouseButtonPress, From, Qt::LeftButton);
    Send(w, QEvent::MouseMove, To, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, To, Qt::NoButton);
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
};

// Switching the pick tool on ends each tool that also takes the presses on
// image 1: the velocity adaptation (its panel hidden and disabled), the layer
// show (its panel hidden and disabled, the second-line items enabled again)
// and the comment-marker editing.
TEST_F(AdaptationAndPickToolsInProgramTest, PickToolEndsTheToolsThatTakeTheSamePresses) {
  TDataAnalysis& w = Open();
  struct Tool {
    const char* Name;
    std::function<void()> SwitchOn;
    std::function<bool()> IsOn;
  };
  const Tool tools[] = {
      {"velocity adaptation", [&] { w.SpeedVelAdaptation->click(); },
       [&] { return w.SpeedVelAdaptation->isChecked() || w.HyperbelPanel->isVisible() || w.HyperbelPanel->isEnabled(); }},
      {"layer show", [&] { w.SpeedLayerShow->click(); },
       [&] { return w.SpeedLayerShow->isChecked() || w.LayerShowPanel->isVisible() || w.LayerShowPanel->isEnabled(); }},
      {"comment markers", [&] { w.editcommentmarker1->trigger(); },
       [&] { return w.editcommentmarker1->isChecked(); }},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.Name);
    tool.SwitchOn();
    ASSERT_TRUE(tool.IsOn());
    w.SpeedPick->click();
    ASSERT_TRUE(w.SpeedPick->isChecked());
    EXPECT_TRUE(w.PickPanel->isVisible());
    EXPECT_FALSE(tool.IsOn());
    EXPECT_TRUE(w.SecondLineMenu->isEnabled());
    w.SpeedPick->click();
    ASSERT_FALSE(w.SpeedPick->isChecked());
  }
}

// Opening the adaptation panel releases the distance tool, shows two lines
// and labels the velocity field with the line's velocity unit; a velocity
// typed while the distance tool is down changes nothing.
TEST_F(AdaptationAndPickToolsInProgramTest, AdaptationPanelAndTheDistanceTool) {
  TDataAnalysis& w = Open();
  QToolButton* distance = SatellitesOf(w).SpeedDistance;
  distance->click();
  ASSERT_TRUE(distance->isChecked());
  Slots.ShownLineCount = 3;
  w.SpeedVelAdaptation->click();
  ASSERT_TRUE(w.HyperbelPanel->isVisible());
  EXPECT_TRUE(w.HypLabel1->isVisible());
  EXPECT_EQ(w.HypLabel1->text(), "v [m/ns]");
  EXPECT_FALSE(distance->isChecked());
  EXPECT_EQ(Slots.ShownLineCount, 2);

  // A velocity typed over a diffraction hyperbola draws it ...
  const QPoint apex = PixelOf(20, 20);
  Send(w.Image[1], QEvent::MouseMove, apex, Qt::NoButton);
  const QImage clean = w.Image[1]->Picture.copy();
  w.HypEdit1->selectAll();
  QTest::keyClicks(w.HypEdit1, "0.5");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.5f);
  EXPECT_TRUE(w.Image[1]->Picture != clean) << "no curve drawn";

  // ... but not while the distance tool measures.
  distance->click();
  ASSERT_TRUE(distance->isChecked());
  w.Image[1]->Picture = clean;
  w.HypEdit1->selectAll();
  QTest::keyClicks(w.HypEdit1, "0.2");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.5f);
  EXPECT_TRUE(w.Image[1]->Picture == clean) << "a curve was drawn";
}

// Of Steps points evenly along the segment from A to B, those whose pixel
// differs between two pictures.
int ChangedAlong(const QImage& Before, const QImage& After, QPoint A, QPoint B, int Steps = 20) {
  int changed = 0;
  for (int i = 0; i <= Steps; ++i) {
    const QPoint p = A + (B - A) * i / Steps;
    if (Before.rect().contains(p) && Before.pixel(p) != After.pixel(p)) ++changed;
  }
  return changed;
}

// The x-distance button, pressed while the adaptation panel is open, releases
// the adaptation; a drag then draws a rubber line from the press and shows
// the distance in the velocity field, and the release leaves the measured
// line on the picture, labelled with its distance. Letting the button go
// removes the measured lines.
TEST_F(AdaptationAndPickToolsInProgramTest, DistanceToolMeasuresADrag) {
  TDataAnalysis& w = Open();
  QToolButton* distance = SatellitesOf(w).SpeedDistance;
  w.SpeedVelAdaptation->click();
  ASSERT_TRUE(w.HyperbelPanel->isVisible());
  distance->click();
  ASSERT_TRUE(distance->isChecked());
  EXPECT_FALSE(w.SpeedVelAdaptation->isChecked());
  EXPECT_FALSE(w.DiffractionAdaptation->isChecked());

  const QImage clean = w.Image[1]->Picture.copy();
  const QPoint from = PixelOf(5, 30), over = PixelOf(20, 31), to = PixelOf(35, 32);
  Send(w.Image[1], QEvent::MouseButtonPress, from, Qt::LeftButton);
  Send(w.Image[1], QEvent::MouseMove, over, Qt::LeftButton);
  EXPECT_GE(ChangedAlong(clean, w.Image[1]->Picture, from, over), 15) << "no rubber line";
  EXPECT_EQ(w.HypEdit1->text(), "15");
  Send(w.Image[1], QEvent::MouseMove, to, Qt::LeftButton);
  EXPECT_EQ(w.HypEdit1->text(), "30");
  Send(w.Image[1], QEvent::MouseButtonRelease, to, Qt::NoButton);

  ASSERT_EQ(Adaptation.AdaptationObjectCount, 1);
  const TAdaptationObject& line = Adaptation.AdaptationObjects.Objects[1];
  EXPECT_EQ(line.Kind, 3);
  EXPECT_FLOAT_EQ(line.Velocity, 30);
  // The ends lie on the pixels pressed and released.
  EXPECT_NEAR(line.Radius, 5, 0.1);
  EXPECT_NEAR(line.Distance, 35, 0.1);
  const QImage& shown = w.Image[1]->Picture;
  EXPECT_GE(ChangedAlong(clean, shown, from, to), 18) << "the measured line is not drawn";
  // The label sits above the line's middle.
  const QPoint middle = (from + to) / 2;
  EXPECT_GT(ChangedAlong(clean, shown, middle + QPoint(-15, -8), middle + QPoint(15, -8)), 0) << "no label";

  distance->click();
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
}

// A refraction adaptation saved under a name whose extension is no
// three-letter one: the adaptation file gets "HYP" or "ASC" appended, the 1D
// model takes the typed name with "VEL".
TEST_F(AdaptationAndPickToolsInProgramTest, InterceptModelIsNamedAfterTheTypedName) {
  TDataAnalysis& w = Open();
  w.SpeedVelAdaptation->click();
  w.InterceptAdaptation->click();
  Drag(w.Image[1], PixelOf(30, 40), PixelOf(10, 20));
  Drag(w.Image[1], PixelOf(35, 45), PixelOf(30, 30));
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
  const fs::path folder = project_.rawData();
  struct Row {
    const char* Typed;
    int Filter;
    const char* Adaptation;
    const char* Model;
  };
  for (const Row& r : {Row{"a.data", 1, "a.dataHYP", "a.dataVEL"}, Row{"b", 2, "bASC", "bVEL"},
                       Row{"c.hyp", 2, "c.hyp", "c.VEL"}}) {
    SCOPED_TRACE(r.Typed);
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({(folder / r.Typed).string()});
    chooser->filterIndexAnswers.push_back(r.Filter);
    w.SaveAdaptation->click();
    EXPECT_TRUE(fs::is_regular_file(folder / r.Adaptation));
    EXPECT_TRUE(fs::is_regular_file(folder / r.Model));
  }
}

// Refraction segments loaded from an adaptation file, one more dragged on:
// a layer over one that is not faster (the same velocity, or a slower one)
// sends nothing back and reads depth 0 in the intercept table; the layer over
// the faster dragged one gets its depth from that segment's intercept time.
TEST_F(AdaptationAndPickToolsInProgramTest, InterceptLayerOverANotFasterOneReadsDepthZero) {
  TDataAnalysis& w = Open();
  w.SpeedVelAdaptation->click();
  // Segments (0, 0) -> (1 m, 10 ns) and (1 m, 12 ns) -> (2 m, 22 ns) in the
  // file's 56-byte objects behind its 40-byte head, room for 100.
  const auto writeSegments = [](const fs::path& File, float V1, float V2) {
    std::vector<uint8_t> bytes(40 + 100 * 56, 0);
    le::putF32(bytes.data(), 0, 1.0f);
    struct Segment {
      float v, x0, t0, x1, t1;
    };
    const Segment segments[] = {{V1, 0, 0, 1, 10}, {V2, 1, 12, 2, 22}};
    for (size_t i = 0; i < 2; ++i) {
      uint8_t* o = bytes.data() + 40 + i * 56;
      const Segment& g = segments[i];
      le::putI32(o, 0, 5);
      le::putI32(o, 4, 1);
      le::putI32(o, 8, 50);
      le::putF32(o, 28, g.v);
      le::putF32(o, 32, g.x1);
      le::putF32(o, 36, g.t1);
      le::putF32(o, 48, g.x0);
      le::putF32(o, 52, g.t0);
    }
    std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  const auto cell = [&](int Row, int Column) { return w.EditStringGrid1->item(Row, Column)->text().toStdString(); };
  struct Case {
    const char* name;
    float v1, v2;
  };
  for (const Case& c : {Case{"same velocity", 0.1f, 0.1f}, Case{"slower below", 0.2f, 0.1f}}) {
    SCOPED_TRACE(c.name);
    const fs::path hyp = project_.rawData() / "SEGMENTS.HYP";
    writeSegments(hyp, c.v1, c.v2);
    w.ResetAdaptation->click();
    w.InterceptAdaptation->click();
    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back({hyp.string()});
      chooser->filterIndexAnswers.push_back(1);
      w.LoadAdaptation->click();
    }
    ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
    Drag(w.Image[1], PixelOf(35, 45), PixelOf(3, 27));
    ASSERT_EQ(Adaptation.AdaptationObjectCount, 3);
    ASSERT_EQ(w.EditStringGrid1->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "0");
    // The dragged segment: velocity v3 and intercept time tau3 = t - x / v3
    // (shot at 0); with no depth above it, D2 = tau3 / 2 * v2 / cos(asin(v2 / v3)).
    const TAdaptationObject& third = Adaptation.AdaptationObjects.Objects[3];
    const double v3 = third.Velocity, tau3 = third.Time - third.Distance / v3;
    ASSERT_GT(v3, c.v2);
    const double d2 = tau3 / 2 * c.v2 / std::cos(std::asin(c.v2 / v3));
    std::string depth2 = cell(1, 1);
    std::replace(depth2.begin(), depth2.end(), ',', '.');
    EXPECT_NEAR(std::stod(depth2), d2, 1e-4 * d2) << depth2;
  }
}

// Sorted by components, the information lines above the three images name
// the component each shows; sorted by ensembles line 1 is named as usual.
TEST_F(AdaptationAndPickToolsInProgramTest, ComponentImagesNameTheirComponent) {
  TDataAnalysis& w = Open([](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; });
  w.Speed3Comp->click();
  ASSERT_TRUE(w.Speed3Comp->isChecked());
  SatellitesOf(w).ThreeCompPanel->ThreeCompSortBox->Item(1)->click();
  ASSERT_EQ(Slots.ShownLineCount, 3);
  const char* const components[] = {"x", "y", "z"};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string label = w.ImageInfo[n]->text().toStdString();
    EXPECT_EQ(label.rfind(std::string(components[n - 1]) + "-component of ", 0), 0u) << label;
    EXPECT_EQ(fs::path(label).filename(), "LINE.DAT") << label;
  }
  SatellitesOf(w).ThreeCompPanel->ThreeCompSortBox->Item(0)->click();
  EXPECT_EQ(w.ImageInfo[1]->text().left(3), "1. ");
}

// Sorted by components, the three images show the picks of one line: a new
// pick code replots them all, so that each component's image shows the picks
// as the plot draws them.
TEST_F(AdaptationAndPickToolsInProgramTest, PickCodeChangeReplotsTheComponentImages) {
  TDataAnalysis& w = Open([](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; });
  w.Speed3Comp->click();
  ASSERT_TRUE(w.Speed3Comp->isChecked());
  SatellitesOf(w).ThreeCompPanel->ThreeCompSortBox->Item(1)->click();
  ASSERT_EQ(Plot.ThreeComponentSorting, 1);
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  // Picks on traces 5 and 11: the second component's, drawn on image 2.
  Picks.PickList.Picks.clear();
  for (int trace : {5, 11}) {
    TPickRecord p;
    p.TraceNumber = trace;
    p.Distance = trace - 1;
    p.Time = 20;
    p.Code = w.PickCodeEdit->value();
    Picks.PickList.Picks.push_back(p);
  }
  Picks.PickCount = 2;
  // With codes, picks of another code than the current one change colour.
  if (!w.PickUseCodeBox->isChecked()) w.PickUseCodeBox->click();
  ASSERT_TRUE(GlobalSettings.PickUseCode);
  w.SpeedButton6->click();
  const QImage second = w.Image[2]->Picture.copy();
  w.PickCodeEditGNUp->click();
  EXPECT_EQ(w.PickCodeEdit->value(), 25);
  EXPECT_TRUE(w.Image[2]->Picture != second) << "the component images were not plotted again";
}

// Sorted by components, image k shows every third trace from trace k, moved
// onto image 1's traces: it draws only the picks of its own component, where
// those traces are drawn.
TEST_F(AdaptationAndPickToolsInProgramTest, EachComponentImageDrawsThePicksOfItsComponent) {
  TDataAnalysis& w = Open([](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; });
  w.Speed3Comp->click();
  SatellitesOf(w).ThreeCompPanel->ThreeCompSortBox->Item(1)->click();
  ASSERT_EQ(Plot.ThreeComponentSorting, 1);
  ASSERT_EQ(Slots.ShownLineCount, 3);
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  const double times[] = {10, 25, 40};  // pick of trace k (component k) at times[k - 1]
  const auto pictures = [&w] {
    w.SpeedButton6->click();
    return std::array<QImage, 3>{w.Image[1]->Picture.copy(), w.Image[2]->Picture.copy(),
                                 w.Image[3]->Picture.copy()};
  };
  Picks.PickCount = 0;
  Picks.PickList.Picks.clear();
  const std::array<QImage, 3> without = pictures();
  for (int k = 1; k <= 3; ++k) {
    TPickRecord p;
    p.TraceNumber = k;
    p.Distance = k - 1;
    p.Time = times[k - 1];
    Picks.PickList.Picks.push_back(p);
  }
  Picks.PickCount = 3;
  const std::array<QImage, 3> with = pictures();
  // Every image draws its component's first trace at distance 0.
  const auto marked = [&](int Slot, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, Slot, 0, Time);
    const QRect box(x - 4, y - 4, 9, 9);
    for (int i = box.left(); i <= box.right(); ++i)
      for (int j = box.top(); j <= box.bottom(); ++j)
        if (with[size_t(Slot - 1)].valid(i, j) && with[size_t(Slot - 1)].pixel(i, j) != without[size_t(Slot - 1)].pixel(i, j))
          return true;
    return false;
  };
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(marked(slot, times[k - 1]), k == slot) << "pick of component " << k;
  }
}

// "2D" builds the velocity model from the laid hyperbolas in the status
// window (shown with its line while the model is made, hidden after) and
// shows the velocity file it wrote.
TEST_F(AdaptationAndPickToolsInProgramTest, TwoDModelIsMadeInTheStatusWindowAndShown) {
  TDataAnalysis& w = Open();
  w.SpeedVelAdaptation->click();
  const QPoint apex = PixelOf(20, 20);
  Send(w.Image[1], QEvent::MouseMove, apex, Qt::NoButton);
  Send(w.Image[1], QEvent::MouseButtonPress, apex, Qt::LeftButton);
  Send(w.Image[1], QEvent::MouseButtonRelease, apex, Qt::NoButton);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 1);

  struct Watched : RecordingProgress {
    int shown = 0;
    void show() override {
      ++shown;
      RecordingProgress::show();
    }
  } status;
  status.lines = {"left from before"};
  Progress* previous = SetProgress(&status);
  w.SpeedButton7->click();
  SetProgress(previous);
  EXPECT_EQ(status.shown, 1);
  EXPECT_FALSE(status.visible);
  ASSERT_FALSE(status.lines.empty());
  EXPECT_EQ(status.lines.front(), "generate 2D-velocity file");
  EXPECT_FALSE(w.SpeedButton7->isChecked());
  EXPECT_TRUE(w.isEnabled());
  const fs::path velocity = project_.rawData() / "VELOC0001.DAT";
  ASSERT_TRUE(fs::is_regular_file(velocity));

  // The file is shown at once, beside the window and not modal, on the screen;
  // the 2D window goes on with its own line.
  TShowImageForm& shown = ProgramImageWindow();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(shown.isModal());
  EXPECT_EQ(shown.windowTitle(), "2D-velocity file");
  EXPECT_TRUE(shown.screen()->availableGeometry().contains(shown.frameGeometry()));
  EXPECT_TRUE(fs::equivalent(FromStoredName(shown.Image1->PictureDataFile()), velocity));
  const std::string label = shown.Label1->text().toStdString();
  EXPECT_TRUE(fs::equivalent(FromStoredName(label.substr(0, label.find(" / "))), velocity)) << label;
  EXPECT_TRUE(fs::equivalent(FromStoredName(Files.HeaderFileName), project_.rawData() / "LINE.PAR"));
  shown.hide();
}

}  // namespace
