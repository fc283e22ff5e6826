// The rotatable point view's data: the stretched cube grid and its thinning
// against the plain loops over the stretched grid, picks, the distortion
// correction, rays, and the pick save dialog's use of the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <fstream>
#include <random>

#include "display/ColorIndex.h"
#include "display/Palettes.h"
#include "picking/PickSaveServices.h"
#include "state/CubeViewState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointColorScale.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "volume3d/pointview/PointViewData.h"
#include "volume3d/pointview/PointViewServices.h"

namespace {

// Builds a cube in the global Volume3D and Profile state, where PointViewGrid finds it. The header
// fields are set before SetCubeGeometryFromHeader, which derives the geometry from them. value
// gets indices that start at 1.
void MakeGridCube(int nA, int nB, int nC, const std::function<int16_t(int, int, int)>& value) {
  Volume3DState& v = Volume3D;
  v.Max3DPointsX = nA;
  v.Max3DPointsY = nB;
  v.Data3DLoaded = true;
  Profile.NumberOfSamples = uint16_t(nC);
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.TraceIncrement = 0.5f;
  Profile.LineIncrement = 2;
  Profile.TimeIncrement = 1;
  Profile.ProfileStart = 10;
  Profile.LinePosition = 20;
  Profile.StartTime = 0;
  SetCubeGeometryFromHeader();
  TCube3D& c = v.Cube3DData;
  // One more than the count in each direction, because cells are addressed from 1; the planes at
  // index 0 stay zero.
  c.Size1 = nA + 1;
  c.Size2 = nB + 1;
  c.Size3 = nC + 1;
  // The cast comes first so that the whole product is formed in size_t and not in int.
  c.Cells.assign(size_t(c.Size1) * c.Size2 * c.Size3, 0);
  for (int i = 1; i <= nA; ++i)
    for (int j = 1; j <= nB; ++j)
      for (int k = 1; k <= nC; ++k) c.At(i, j, k) = value(i, j, k);
}

// The literal two passes over the stretched grid.
std::vector<TPointPlotMark> PlainCubePoints(const TPointViewGrid& g, const TCubePointOptions& o) {
  const TCube3D& cube = Volume3D.Cube3DData;
  // Maps a position on the stretched grid back to its cube cell. With f = 4 and n = 100, positions
  // 1 to 3 give cell 1, 4 to 7 give cell 2, and 400 gives 101, which the cap brings back to 100.
  // With f = 1 the position is the cell.
  auto index = [](int p, int f, int n) { return std::min(n, p / f + (f > 1 ? 1 : 0)); };
  auto passes = [&](int16_t v) {
    // The comparison is strict, so a sample equal to the threshold fails, and a zero sample fails
    // even at threshold 0.
    if (!(std::fabs(float(v)) > std::fabs(o.Threshold))) return false;
    return o.Polarity == TPointPolarity::Both || (o.Polarity == TPointPolarity::Positive ? v > 0 : v < 0);
  };
  // The first pass just counts, because the stride of the second depends on the total.
  int64_t count = 0;
  for (int a = 1; a <= g.NA; ++a)
    for (int b = 1; b <= g.NB; ++b)
      for (int c = 1; c <= g.NC; ++c) count += passes(cube.At(index(a, g.fA, g.nA), index(b, g.fB, g.nB), index(c, g.fC, g.nC)));
  // The division rounds down, so the limit is a guide and not a hard bound: 60000 passing cells
  // with a limit of 25000 give a stride of 2 and 30000 marks. The lower bound of 1 keeps the
  // modulo below valid when few cells pass.
  const int64_t stride = std::max<int64_t>(1, count / o.MaxPoints);
  TPointPlot3DModel plot;
  SetupPointViewGrid(g, plot);
  int64_t n = 0;
  // The loop order decides which cells survive the thinning and in what order they are marked, and
  // the test compares mark by mark. n grows just for passing cells, since && skips the increment
  // for the rest. Marks count from 0, with the cube's third index along plot x and its first along
  // plot z.
  for (int a = 1; a <= g.NA; ++a)
    for (int b = 1; b <= g.NB; ++b)
      for (int c = 1; c <= g.NC; ++c)
        if (passes(cube.At(index(a, g.fA, g.nA), index(b, g.fB, g.nB), index(c, g.fC, g.nC))) && ++n % stride == 0)
          plot.MarkAt(c - 1, b - 1, a - 1, o.Mark);
  return plot.Marks();
}

class PointViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    CreateDefaultPalettes(false);
  }
  void TearDown() override {
    CloseCube3DForm();
    // No event loop runs between tests, so the deferred deletion of a closed form is carried out
    // here; otherwise the form could reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Compares PlotCubePoints with the plain loops of PlainCubePoints on the same random cube, so both
// the choice of cells and their order are held fixed.
TEST_F(PointViewTest, StretchedGridVisitsEveryCellOnceWithTheSameMarks) {
  // The fixed seed gives the same cube on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> value(-3000, 3000);
  MakeGridCube(100, 50, 400, [&](int, int, int) { return int16_t(value(rng)); });
  TPointViewGrid g;
  ASSERT_TRUE(PointViewGrid(g));
  // The shorter sides are stretched to the longest: 100 * 4, 50 * 8 and 400 * 1 all make 400.
  EXPECT_EQ(std::vector<int>({g.fA, g.fB, g.fC}), std::vector<int>({4, 8, 1}));
  EXPECT_EQ(std::vector<int>({g.NA, g.NB, g.NC}), std::vector<int>({400, 400, 400}));
  struct Case {
    const char* name;
    float threshold;
    TPointPolarity polarity;
    // The value 1 << 30 lies above the 64 million cells of the stretched grid, so that case can't
    // be thinned.
    int32_t maxPoints;
  };
  const Case cases[] = {
      {"thinned, both signs", 1000, TPointPolarity::Both, 25000},
      {"positive only", 2900, TPointPolarity::Positive, 25000},
      {"negative, a stride of 1", 2990, TPointPolarity::Negative, 1 << 30},
      // The threshold's magnitude counts, fractions included: 999 fails, 1000 passes.
      {"fractional negative threshold", -999.5f, TPointPolarity::Both, 25000},
      {"threshold 0", 0, TPointPolarity::Positive, 25000},
      {"beyond every sample", 40000, TPointPolarity::Both, 25000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCubePointOptions o;
    o.Threshold = c.threshold;
    o.Polarity = c.polarity;
    o.MaxPoints = c.maxPoints;
    TPointPlot3DModel plot;
    SetupPointViewGrid(g, plot);
    const int32_t marks = PlotCubePoints(Volume3D.Cube3DData, g, o, plot);
    const std::vector<TPointPlotMark> want = PlainCubePoints(g, o);
    // The sizes are asserted before the loop, which indexes both lists with the same i.
    ASSERT_EQ(size_t(marks), want.size());
    ASSERT_EQ(plot.Marks().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const TPointPlotMark& m = plot.Marks()[i];
      ASSERT_TRUE(m.X == want[i].X && m.Y == want[i].Y && m.Z == want[i].Z) << i;
    }
  }
}

// Grid steps are kept in single precision: a pick on the last line, the last
// trace or a sample of the grid is marked there, not one cell before.
TEST_F(PointViewTest, APickOnTheGridIsMarkedOnItsCell) {
  TPointViewGrid g;
  // 0.05f is slightly more than 0.05, so 9 divided by it comes out just under 180. Cutting that
  // off would give cell 180 where 181 is right; 6 at 0.1f and 3 at 0.2f fall short of 60 and 15 in
  // the same way.
  g.incA = double(0.05f);
  g.incB = double(0.1f);
  g.incC = double(0.2f);
  TPickList list;
  TPickRecord pick;
  pick.ShotX = 9;
  pick.ShotY = 6;
  pick.Time = 3;
  list.Picks.push_back(pick);
  TPointPlot3DModel plot;
  ASSERT_EQ(PlotPickPoints(list, 1, g, 25000, 1, false, 0, false, plot), 1);
  const TPointPlotMark& m = plot.Marks()[0];
  EXPECT_EQ(m.Z, 181) << "x = 9 at 0.05";
  EXPECT_EQ(m.Y, 61) << "y = 6 at 0.1";
  EXPECT_EQ(m.X, 16) << "t = 3 at 0.2";
}

TEST_F(PointViewTest, ThresholdAndPolarity) {
  // A single negative sample among zeros: it must show for negative and for both, while the zero
  // cells stay hidden in all three cases. The threshold is left at its default.
  MakeGridCube(2, 2, 2, [](int i, int j, int k) { return int16_t(i == 1 && j == 1 && k == 1 ? -2000 : 0); });
  TPointViewGrid g;
  ASSERT_TRUE(PointViewGrid(g));
  const std::pair<TPointPolarity, int> cases[] = {
      {TPointPolarity::Positive, 0}, {TPointPolarity::Negative, 1}, {TPointPolarity::Both, 1}};
  for (const auto& [polarity, shown] : cases) {
    TCubePointOptions o;
    o.Polarity = polarity;
    TPointPlot3DModel plot;
    EXPECT_EQ(PlotCubePoints(Volume3D.Cube3DData, g, o, plot), shown) << int(polarity);
  }
}

TEST_F(PointViewTest, DistortionCorrectionTable) {
  struct Case {
    const char* name;
    TPointDistortion mode;
    std::array<double, 3> range, wantRange;
    // Lower x bound after the correction. In the first case x runs from 0 to 10 about its centre
    // 5, and a width of 40 puts the bound at 5 - 20 = -15.
    double wantMinX;
  };
  const Case cases[] = {
      {"XY widens x 10 to 40 about its centre", TPointDistortion::XY, {10, 40, 5}, {40, 40, 5}, -15},
      {"XY leaves a range of exactly 1", TPointDistortion::XY, {1, 40, 5}, {1, 40, 5}, 0},
      {"XYZ widens the others to the strict largest", TPointDistortion::XYZ, {10, 40, 1}, {40, 40, 40}, -15},
      {"XYZ with a shared largest widens nothing", TPointDistortion::XYZ, {40, 40, 1}, {40, 40, 1}, 0},
      {"no", TPointDistortion::No, {10, 40, 5}, {10, 40, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double mins[3] = {0, 0, 0}, maxs[3] = {c.range[0], c.range[1], c.range[2]};
    double ranges[3] = {c.range[0], c.range[1], c.range[2]};
    // Changes the three arrays in place, so they are built afresh for each case.
    CorrectPointDistortion(c.mode, mins, maxs, ranges);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(ranges[i], c.wantRange[size_t(i)]) << i;
    EXPECT_DOUBLE_EQ(mins[0], c.wantMinX);
  }
}

TEST_F(PointViewTest, RaysAndPickSaveMigrationView) {
  const auto folder = UniqueTempPath("pointview");
  std::filesystem::create_directories(folder);
  {
    SCOPED_TRACE("rays: an empty last line is skipped");
    const auto rays = folder / "rays.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before it is read.
    std::ofstream(rays) << "10 1 0 0 0 10 0 0\n20 1 0 5 0 10 5 10\n\n";
    TPointPlot3DModel plot;
    int32_t marks = 0;
    ASSERT_TRUE(PlotTomographyRays(rays.string(), true, 0, 2, false, TPointDistortion::No, 1, plot, marks));
    // Two rays with a mark at both ends make four marks, and each ray adds one line.
    EXPECT_EQ(marks, 4);
    EXPECT_EQ(plot.Lines().size(), 2u);
    EXPECT_FALSE(PlotTomographyRays((folder / "none.txt").string(), true, 0, 2, false, TPointDistortion::No, 1, plot,
                                    marks));
  }
  {
    SCOPED_TRACE("the pick save dialog shows borehole and migration points");
    const auto bore = folder / "emrbohr.txt";
    const auto mig = folder / "mig.txt";
    std::ofstream(bore) << "1 2 3 0 0 0\n1 2 3 0 0 10\n1 2 3 0 0 20\n";
    std::ofstream(mig) << "1 2 3 4 5 0 10\n1 2 3 4 -5 0 12\n";
    InstallPointViewForPickSave(true);
    CurrentPickSaveServices().ShowMigrationIn3DPointView(bore.string(), mig.string());
    TCube3DForm* form = Cube3DForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(CubeView.Cube3DPlotKind, 5);
    const auto& marks = form->Rot3D1->Plot.Marks();
    // Three borehole points come first, in red, and the two migration points follow in blue; the
    // checks on the first and last mark rely on this order.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[0].Color, kPointViewRed);
    EXPECT_EQ(marks[4].Color, kPointViewBlue);
    EXPECT_EQ(form->NrOfPointsFound->text(), "5");
    CurrentPickSaveServices().Close3DPointView();
    // The form goes away by deferred deletion, so the posted events have to run before Cube3DForm
    // can be expected to return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Cube3DForm(), nullptr);
    InstallPointViewForPickSave(false);
  }
}

}  // namespace

#include "platform/PrintDevice.h"

namespace {

TEST_F(PointViewTest, RayColourScale) {
  // The range widened by a sixteenth; a reversed range becomes 0..0.
  const TRayColorScale r = RayColorScaleRange(1000, 2600);
  // The range is 1600 wide and a sixteenth of it is 100, which is added at both ends.
  EXPECT_DOUBLE_EQ(r.Min, 900);
  EXPECT_DOUBLE_EQ(r.Max, 2700);
  const TRayColorScale reversed = RayColorScaleRange(3, 2);
  EXPECT_DOUBLE_EQ(reversed.Min, 0);
  EXPECT_DOUBLE_EQ(reversed.Max, 0);
  // Ten stops evenly spaced, blended between them (red in the lowest byte).
  const struct {
    double fraction;
    // With red in the lowest byte, 16711680 (0xFF0000) is blue and 255 is red. The fraction 1/18
    // lies halfway between the white first stop and the black second, where 127.5 rounds up to
    // 0x80 in each channel.
    uint32_t color;
  } cases[] = {{0, 0xFFFFFF}, {1.0 / 9, 0},           {2.0 / 9, 16711680}, {0.5, 65280},
               {7.0 / 9, 16711935}, {8.0 / 9, 255}, {1, 0xFFFFFF},       {1.0 / 18, 0x808080}};
  for (const auto& c : cases) EXPECT_EQ(RayColorScaleColor(c.fraction), c.color) << c.fraction;
  // The ray plot makes the scale once and shows the range in colour.
  const auto folder = UniqueTempPath("pointview");
  std::filesystem::create_directories(folder);
  std::string rays = (folder / "rays.txt").string();
  std::ofstream(rays) << "10 1 0 0 0 10 0 0\n20 1 0 5 0 10 5 10\n";
  CubeView.Cube3DPlotKind = 6;
  TCube3DForm* form = ShowCube3DForm(nullptr);
  // The form's own limits are set before plotting, since the scale takes its range from them: 1000
  // to 2600 must appear as 900 at the lower end.
  form->TomographyVelocityMin = 1000;
  form->TomographyVelocityMax = 2600;
  form->PlotTomographyRaysInto3DCube(rays, true);
  TPointColorScale* scale = form->CubePointColorScale;
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ(scale->Range.Min, 900);
  EXPECT_EQ(scale->height(), 200);
  form->PlotTomographyRaysInto3DCube(rays, true);
  // The second plot must keep the same scale widget and not put another one on the form.
  EXPECT_EQ(form->CubePointColorScale, scale);
  const QImage shown = scale->grab().toImage();
  const QColor middle = shown.pixelColor(scale->width() / 4, shown.height() / 2);
  EXPECT_EQ(middle, QColor(0, 255, 0));  // lime in the middle
  CloseCube3DForm();
}

TEST_F(PointViewTest, PrintsThePlotOnThePrintDevice) {
  MakeGridCube(4, 4, 4, [](int i, int, int) { return int16_t(i == 2 ? 2000 : 0); });
  TCube3DForm* form = ShowCube3DForm(nullptr);
  form->LoadDataClick();
  // Makes sure there is something to print, so that a page without blue points to the printing and
  // not to the loading.
  ASSERT_GT(form->Rot3D1->Plot.Marks().size(), 0u);
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = 100;
  // The printable area equals the whole sheet, 12 by 12 inches at 100 dots per inch, so there are
  // no margins to allow for.
  caps.HorzRes = caps.PhysicalWidth = 1200;
  caps.VertRes = caps.PhysicalHeight = 1200;
  RecordingPrintDevice device(caps);
  PrintDevice* previous = SetPrintDevice(&device);
  form->PrintScaleEdit->setText("2");
  form->PrintButtonClick();
  // The device is local to this test, so the former one is put back before it goes out of scope;
  // its recorded pages can still be read.
  SetPrintDevice(previous);
  ASSERT_EQ(device.Pages().size(), 1u);
  const QImage& page = device.Pages()[0];
  int blue = 0;
  // The mask drops the alpha byte, so pure blue is counted whatever the opacity stored with it.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) blue += (page.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_GT(blue, 0);
}

}  // namespace

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "support/ProfileFixture.h"

namespace {

TEST_F(PointViewTest, SourcesAndReceiversOfAProfile) {
  ScopedScriptedPrompter prompter;
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 4;
  // Sources at depth 0..20 in one borehole, receivers at one depth in another.
  o.header = [](int t, TTraceRecordWithSamples& h) {
    // Trace numbers start at 1, so the three sources lie at depths 0, 10 and 20, while the
    // receiver stays in one place.
    h.ShotX = 0, h.ShotY = 0, h.ShotZ = 10 * (t - 1);
    h.ReceiverX = 10, h.ReceiverY = 40, h.ReceiverZ = 5;
  };
  const std::string file = project.WriteRawTraces("HOLES", o).string();
  Profile.NumberOfTraces = 3;
  Profile.NumberOfSamples = 4;
  Profile.DataFormatCode = 3;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  // Writes the header from the global Profile, so the trace count, sample count and format have to
  // be set before this call.
  WriteParameterFile(false);
  Profile.NumberOfTraces = 99;  // the caller's profile stays as it was
  TPointPlot3DModel plot;
  // Plot coordinates run from -50 to 50 in this box; the checks below add 50 to measure from its
  // edge.
  plot.BoundBoxSize = 100;
  int32_t marks = 0;
  ASSERT_TRUE(PlotSourcesAndReceivers(file, TPointDistortion::XY, 1, plot, marks));
  EXPECT_EQ(Profile.NumberOfTraces, 99);
  // Each of the three traces gives a source followed by a receiver, so mark 1 is the first
  // receiver and mark 4 the third source.
  ASSERT_EQ(marks, 6);
  // "XY": x 10 widened to y's 40 about its centre; plot z holds data x.
  const TPointPlotMark& receiver = plot.Marks()[1];
  EXPECT_EQ(receiver.Color, kPointViewRed);
  // The x range 0 to 10 becomes -15 to 25, so x = 10 lies 25 of 40 along it, which is 62.5 of the
  // 100 box units.
  EXPECT_DOUBLE_EQ(receiver.Z + 50, 100 * (10 - -15.0) / 40);
  EXPECT_DOUBLE_EQ(receiver.Y + 50, 100);
  EXPECT_DOUBLE_EQ(plot.Marks()[4].X + 50, 100 * (20 - 0) / 20.0);
  EXPECT_FALSE(PlotSourcesAndReceivers(project.root().string() + "/none.DAT", TPointDistortion::No, 1, plot, marks));
  // The header windows' view: kind 4 with the source and receiver legend.
  ShowSourcesAndReceiversInPointView(file);
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 4);
  EXPECT_EQ(Cube3DForm()->NrOfPointsFound->text(), "6");
  EXPECT_FALSE(Cube3DForm()->LoadData->isEnabled());
}

}  // namespace

namespace {

// Two three-component groups of 10 samples: trace t, sample s holds 10 t + s.
std::string WriteGroups(const vtest::ProfileFixture& project, const std::string& name, int traces) {
  // Writes the trace file and its header, and leaves the global Profile describing this file, so
  // the file written last is the current one.
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = traces;
  o.sampleCount = 10;
  o.sample = [](int t, int s) { return float(10 * t + s); };
  // The component numbers run 1, 2, 3 and start again, so trace 4 opens the second group and trace
  // 5 is its component 2.
  o.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; };
  const std::string file = project.WriteRawTraces(name, o).string();
  Profile.TimeIncrement = 1;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
  return file;
}

TEST_F(PointViewTest, HodogramWindowOfTheCursorGroup) {
  ScopedScriptedPrompter prompter;
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  const std::string file = WriteGroups(project, "GROUPS", 6);
  Files.DataFileNames[1] = WriteGroups(project, "PRIMARY", 9);
  // Cursor at time 3 on trace 5 (component 2): the group begins at trace 4,
  // the reference sample is 4; a window of 4 samples.
  struct Case {
    // Places the window of 4 about reference sample 4: 0 begins at it, 1 begins half a window
    // earlier at 2, and 2 begins a whole window earlier at 0, which lies before the trace.
    int32_t start;
    std::vector<int> samples;  // first sample of the window, 0 outside the trace
  } cases[] = {{0, {4, 5, 6, 7}}, {1, {2, 3, 4, 5}}, {2, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The call moves this from the cursor's trace to the first of its group, 5 - (2 - 1) = 4, so
    // it is set again for each case.
    int32_t trace = 5;
    THodogramComponents comps;
    ASSERT_TRUE(ReadHodogramComponents(file, 4, 3, trace, 2, c.start, comps));
    EXPECT_EQ(trace, 4);
    EXPECT_EQ(Profile.NumberOfTraces, 9) << "line 1 is current again";
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(comps[size_t(k)].size(), 4u);
      for (int p = 0; p < 4; ++p) {
        const int s = c.samples[size_t(p)];
        // Component k comes from trace 4 + k. For k = 1 and sample 4 the value is 10 * 5 + 4 = 54,
        // so a wrong trace or sample shows in the number.
        EXPECT_EQ(comps[size_t(k)][size_t(p)], s == 0 ? 0.0f : float(10 * (4 + k) + s)) << k << " " << p;
      }
    }
  }
  // The group past the end of the file reads as zeros; nothing without a window or a file.
  int32_t trace = 6;
  THodogramComponents comps;
  // Trace 6 as component 1 asks for traces 6 to 8, but the file ends at 6. The call still
  // succeeds: component 1 holds 61 at its first sample and the other two stay zero.
  ASSERT_TRUE(ReadHodogramComponents(file, 2, 0, trace, 1, 0, comps));
  EXPECT_EQ(trace, 6);
  EXPECT_EQ(comps[0][0], 61.0f);
  EXPECT_EQ(comps[1][0], 0.0f);
  EXPECT_EQ(comps[2][1], 0.0f);
  trace = 5;
  EXPECT_FALSE(ReadHodogramComponents(file, 0.4f, 3, trace, 2, 0, comps)) << "window rounds to 0 samples";
  EXPECT_FALSE(ReadHodogramComponents(project.root().string() + "/none.DAT", 4, 3, trace, 2, 0, comps));
  // Neither failed call may move the trace to the start of its group.
  EXPECT_EQ(trace, 5);
}

TEST_F(PointViewTest, HodogramMarksScaledToHalfTheBox) {
  TPointPlot3DModel plot;
  plot.BoundBoxSize = 200;
  // One factor serves all three components: the largest magnitude, 4, must reach half the box of
  // 200, so each value is multiplied by 100 / 4 = 25. The first samples 1, 0 and 3 become 25, 0
  // and 75.
  THodogramComponents comps{std::vector<float>{1, -2, 0, 4, 2}, std::vector<float>{0, 1, 0, -1, 0},
                            std::vector<float>{3, 0, 0, 0, -1}};
  ASSERT_EQ(PlotHodogramPoints(comps, kHodogramPointLimit, 7, plot), 5);
  EXPECT_EQ(plot.AxNameZ, "y (East)");
  EXPECT_EQ(plot.AxNameY, "x (North)");
  // x: component 3, y: component 1, z: component 2; the largest value 4 reaches 100.
  const TPointPlotMark& first = plot.Marks()[0];
  EXPECT_DOUBLE_EQ(first.X, 75);
  EXPECT_DOUBLE_EQ(first.Y, 25);
  EXPECT_DOUBLE_EQ(first.Z, 0);
  EXPECT_EQ(first.Color, kPointViewBlue);
  EXPECT_EQ(first.Mark, 7);
  EXPECT_DOUBLE_EQ(plot.Marks()[3].Y, 100);
  EXPECT_DOUBLE_EQ(plot.Marks()[3].Z, -25);
  // Every stride-th sample: 5 samples, limit 2, stride 2.
  ASSERT_EQ(PlotHodogramPoints(comps, 2, 1, plot), 2);
  // Samples 2 and 4 remain, -2 and 4 in component 1, which become -50 and 100. The index starts
  // again at 0, so the marks of the earlier call are gone.
  EXPECT_DOUBLE_EQ(plot.Marks()[0].Y, -50);
  EXPECT_DOUBLE_EQ(plot.Marks()[1].Y, 100);
  // A silent window clears the plot and marks nothing.
  for (auto& c : comps) std::fill(c.begin(), c.end(), 0.0f);
  // With no largest value to scale by, the count is 0.
  EXPECT_EQ(PlotHodogramPoints(comps, kHodogramPointLimit, 1, plot), 0);
  EXPECT_TRUE(plot.Marks().empty());
}

}  // namespace
