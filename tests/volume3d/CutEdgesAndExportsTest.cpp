// A cube of 0.1 m traces, 0.05 m lines and 0.1 ns samples in the 3D window:
// the read-outs and picks at a window's edge, and the cuts it exports as
// profiles, read back from disk.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/RadioGroup.h"
#include "state/Interpretation3DState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "volume3d/Window3DFixture.h"

namespace {

// Lines along x of 40 traces 0.1 m apart, 8 lines 0.05 m apart, 64 samples
// of 0.1 ns. Every value names its place: ((sample - 1) * 8 + line - 1) * 40
// + trace.
constexpr int kTraces = 40, kLines = 8, kSamples = 64;

int ValueAt(int trace, int line, int sample) { return ((sample - 1) * kLines + line - 1) * kTraces + trace; }

struct Place {
  int trace = 0, line = 0, sample = 0;
};

Place PlaceOf(double value) {
  const long v = std::lround(value) - 1;
  if (v < 0) return {};
  return {int(v % kTraces) + 1, int(v / kTraces % kLines) + 1, int(v / (kTraces * kLines)) + 1};
}

QJsonObject Json(const ScriptResult& r) { return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object(); }

class CutEdgesTest : public window3dtest::Window3DTest {
 protected:
  std::string WriteCube() override {
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(kLines, kTraces));
    recipe.samples = kSamples;
    recipe.traceIncrement = 0.1f;
    recipe.lineIncrement = 0.05f;
    recipe.timeIncrement = 0.1f;
    recipe.startX = 0;
    recipe.startY = 0;
    recipe.sample = [](int t, int s) { return float(ValueAt((t - 1) % kTraces + 1, (t - 1) / kTraces + 1, s)); };
    return cubetest::Write3DFile(project, "FELD", recipe);
  }
  QString Readout(QListWidget* list, int line) const { return list->item(line)->text(); }
  // The amplitude line "A: 1234.0" as its place in the cube.
  Place AmplitudePlace() const {
    const QString text = Readout(window->ShowCoordinates, 2);
    EXPECT_TRUE(text.startsWith("A: ")) << text.toStdString();
    return PlaceOf(text.mid(3).toDouble());
  }
  std::set<std::string> ProfilesWritten() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(project.root() / "ROHDATA"))
      if (e.path().extension() == ".DAT") names.insert(e.path().string());
    return names;
  }
  // The one profile the export added to ROHDATA, its header read back.
  std::string ExportedProfile(const std::set<std::string>& before) {
    std::string added;
    for (const std::string& name : ProfilesWritten())
      if (!before.count(name)) added = name;
    EXPECT_FALSE(added.empty());
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(added);
    ReadParameterFile(1, 3, 0);
    return added;
  }
  QJsonArray Traces(const std::string& data) {
    const ScriptResult r = RunTestScript("cut_profile_oracle.py", {data, "3", std::to_string(kSamples)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return Json(r)["traces"].toArray();
  }
};

// The windows mode: a window's first pixel column, and the 20 pixels left of
// it that snap onto it, lie on the cut's first column (and the top row on its
// edge row): the read-outs name that column and its amplitude.
TEST_F(CutEdgesTest, ReadoutsAtAWindowsEdgeNameItsFirstColumn) {
  const struct {
    const char* name;
    QToolButton* direction;
  } cases[] = {{"slices", window->SpeedButton3}, {"x-cuts", window->SpeedButton1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.direction->click();
    window->SpeedButton4->click();  // windows
    window->PlotButton->click();
    window->ShowAmplitudes->setChecked(true);
    ASSERT_TRUE(Volume3D.Display3DWindows);
    ASSERT_GE(Window3D.WindowCount, 2);
    const TWindowRect r = Window3D.WindowPlotRects[2];
    const int middle = (r.Top + r.Bottom) / 2;
    const bool slices = Volume3D.Show3DSlices;
    // Slices run along the traces and down the lines, x-cuts across the lines
    // and down the samples.
    auto column = [&](const Place& p) { return slices ? p.trace : p.line; };
    auto row = [&](const Place& p) { return slices ? p.line : p.sample; };
    const int lastRow = slices ? kLines : kSamples;
    const struct {
      const char* name;
      QPoint at;
      bool top;
    } points[] = {{"first column", {r.Left, middle}, false},
                  {"15 px left", {r.Left - 15, middle}, false},
                  {"top left corner", {r.Left, r.Top}, true},
                  {"12 px above and left", {r.Left - 12, r.Top - 12}, true}};
    for (const auto& p : points) {
      SCOPED_TRACE(p.name);
      QTest::mouseMove(window->Image[1], p.at);
      const Place shown = AmplitudePlace();
      EXPECT_EQ(column(shown), 1);
      if (p.top) {
        EXPECT_TRUE(row(shown) == 1 || row(shown) == lastRow) << row(shown);
      }
      if (slices) {
        EXPECT_EQ(Readout(window->ShowCuts, 0), "x-cut: 1");
        if (p.top) {
          EXPECT_EQ(Readout(window->ShowCuts, 1), QString("y-cut: %1").arg(row(shown)));
        }
      }
      // One pixel further in reads the same column.
      QTest::mouseMove(window->Image[1], QPoint(r.Left + 1, middle));
      EXPECT_EQ(column(AmplitudePlace()), 1);
    }
  }
}

// "manual pick" with "set": a click snapped onto a window's edge picks its
// first column there, the mark standing where the replot draws the stored
// pick, and nothing is drawn in the gap it was clicked in.
TEST_F(CutEdgesTest, ManualPickSnappedOntoAWindowsEdgeIsStoredWhereItIsDrawn) {
  window->SpeedButton1->click();  // x-cuts
  window->SpeedButton4->click();  // windows
  window->PlotButton->click();
  window->SpeedPick->click();
  window->ManualPick->click();
  ASSERT_TRUE(window->SetButton->isChecked());
  ASSERT_TRUE(Volume3D.Display3DWindows);
  ASSERT_GE(Window3D.WindowCount, 2);
  T3DImageView* view = window->Image[1];
  const QImage unpicked = view->Picture.copy();
  const TWindowRect r = Window3D.WindowPlotRects[2];
  const int y = r.Top + (r.Bottom - r.Top) / 3;
  const QPoint gap(r.Left - 15, y);
  for (int k = 1; k <= Window3D.WindowCount; ++k) {
    const TWindowRect& o = Window3D.WindowPlotRects[size_t(k)];
    ASSERT_FALSE(gap.x() >= o.Left && gap.x() <= o.Right && gap.y() >= o.Top && gap.y() <= o.Bottom) << k;
  }

  QTest::mouseClick(view, Qt::LeftButton, {}, gap);
  ASSERT_EQ(Picks.PickCount, 1);
  const TPickRecord pick = Picks.PickList.Pick(1);
  // Window 2's x-cut, its first line (y 0), the trace at that x on line 1.
  const int ix = int(std::lround(pick.ShotX / 0.1)) + 1;
  EXPECT_NEAR(pick.ShotX, (ix - 1) * 0.1, 1e-6);
  EXPECT_LT(std::abs(pick.ShotY), 0.05 / 2 + 1e-6);
  EXPECT_EQ(pick.TraceNumber, ix);
  const Place at = PlaceOf(pick.Amplitude);
  EXPECT_EQ(at.trace, ix);
  EXPECT_EQ(at.line, 1);
  EXPECT_EQ(at.sample, int(std::lround(pick.Time / 0.1)) + 1);
  const QImage marked = view->Picture.copy();
  EXPECT_NE(marked, unpicked);
  EXPECT_EQ(marked.pixel(gap), unpicked.pixel(gap));

  // "1/1 Replot" draws the stored pick where the click drew it.
  window->PlotButton->click();
  EXPECT_EQ(view->Picture, marked);

  int32_t count = 0;
  const TPickList back = SavedPicks("FELD.PCK", count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(back.Pick(1).TraceNumber, ix);
  EXPECT_NEAR(back.Pick(1).Time, pick.Time, 1e-6);
}

// Scroll mode, format "Vorlenw": the profile of the cut on the screen lies
// at that cut, in its header and in every trace.
TEST_F(CutEdgesTest, ScrollModeCutExportLiesAtTheCutShown) {
  window->ExportItems->SetItemIndex(1);
  const struct {
    const char* name;
    QToolButton* direction;
    int track;
    double position;  // x of an x-cut, y of a y-cut
  } cases[] = {{"x-cut at 2.9 m", window->SpeedButton1, 30, 2.9},
               {"x-cut at 3.9 m", window->SpeedButton1, 40, 3.9},
               {"y-cut at 0.2 m", window->SpeedButton2, 5, 0.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Coming from the windows mode, where window 1 shows another cut.
    c.direction->click();
    window->SpeedButton4->click();
    window->PlotButton->click();
    window->SpeedButton5->click();  // scroll
    window->TrackBar2->setValue(c.track);
    const std::set<std::string> before = ProfilesWritten();
    window->ExportManual->click();
    const std::string data = ExportedProfile(before);
    const bool xCut = c.direction == window->SpeedButton1;
    const int traces = xCut ? kLines : kTraces;
    EXPECT_EQ(Profile.NumberOfTraces, traces);
    EXPECT_NEAR(xCut ? Profile.StartX : Profile.StartY, c.position, 1e-6);
    EXPECT_NEAR(xCut ? Profile.EndX : Profile.EndY, c.position, 1e-6);
    const QJsonArray written = Traces(data);
    ASSERT_EQ(written.size(), traces);
    for (int k = 0; k < traces; ++k) {
      const QJsonObject t = written[k].toObject();
      EXPECT_NEAR(t[xCut ? "ShotX" : "ShotY"].toDouble(), c.position, 1e-6) << k;
      EXPECT_NEAR(t[xCut ? "ShotY" : "ShotX"].toDouble(), k * (xCut ? 0.05 : 0.1), 1e-6) << k;
      const int trace = xCut ? c.track : k + 1, line = xCut ? k + 1 : c.track;
      EXPECT_DOUBLE_EQ(t["samples"].toArray()[6].toDouble(), ValueAt(trace, line, 7)) << k;
    }
  }
}

// The individual cut through (1,5,1) (30,5,1) (1,5,64) meets all 40 traces
// of line 5: the header's start, increment and end are those of the 40
// traces written, 0.1 m apart from 0 to 3.9 m.
TEST_F(CutEdgesTest, IndividualCutHeaderDescribesTheTracesWritten) {
  const int points[3][3] = {{1, 5, 1}, {30, 5, 1}, {1, 5, 64}};
  DefineIndividualCut(points);
  const std::set<std::string> before = ProfilesWritten();
  window->ExportToVorlenIndCutClick();
  const std::string data = ExportedProfile(before);
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "X");
  EXPECT_NEAR(Profile.TraceIncrement, 0.1, 1e-6);
  EXPECT_NEAR(Profile.ProfileStart, 0, 1e-6);
  EXPECT_NEAR(Profile.ProfileEnd, 3.9, 1e-6);
  EXPECT_NEAR(Profile.StartX, 0, 1e-6);
  EXPECT_NEAR(Profile.EndX, 3.9, 1e-6);
  EXPECT_NEAR(Profile.StartY, 0.2, 1e-6);
  EXPECT_NEAR(Profile.EndY, 0.2, 1e-6);
  const QJsonArray written = Traces(data);
  ASSERT_EQ(written.size(), kTraces);
  for (int k = 0; k < kTraces; ++k) {
    const QJsonObject t = written[k].toObject();
    EXPECT_NEAR(t["ShotX"].toDouble(), Profile.StartX + k * double(Profile.TraceIncrement), 1e-5) << k;
    EXPECT_NEAR(t["ShotY"].toDouble(), 0.2, 1e-6) << k;
    EXPECT_DOUBLE_EQ(t["samples"].toArray()[0].toDouble(), ValueAt(k + 1, 5, 1)) << k;
  }
}

}  // namespace
