// The analyses of the CMP velocity window on a synthetic gather of two
// hyperbolas that starts at a time other than 0, checked by numpy; the layered
// model from velocity picks; the edits of the model image; the model curves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/PythonScript.h"
#include "support/ProfileFixture.h"
#include "velocity/ModelCurves.h"
#include "velocity/MoveoutTime.h"
#include "velocity/NmoModelFiles.h"
#include "velocity/VelocityAnalysis.h"
#include "velocity/VspCurves.h"
#include "VelocityTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 200, kTraces = 24;
constexpr double kStart = 2, kDt = 0.5, kDx = 0.1;
struct Event {
  double t0, v;
};
const Event kEvents[2] = {{30, 0.1}, {60, 0.12}};

TNmoGather SyntheticGather() {
  TNmoGather g;
  g.Samples = kSamples;
  g.Traces = kTraces;
  g.StartTime = kStart;
  g.TimeIncrement = kDt;
  g.ProfileStart = 0;
  g.TraceIncrement = kDx;
  g.Values.assign(size_t(kSamples * kTraces), 0.0f);
  // Gaussian pulses two samples wide at the hyperbola times.
  for (int k = 1; k <= kTraces; ++k)
    for (const Event& e : kEvents) {
      const double t = NmoTravelTime(e.t0, (k - 1) * kDx, e.v);
      for (int i = 1; i <= kSamples; ++i) {
        const double d = (MoveoutSampleTime(i, kStart, kDt) - t) / 1.0;
        g.Values[size_t((k - 1) * kSamples + i - 1)] += float(std::exp(-d * d));
      }
    }
  return g;
}

TAnalysisSettings Settings(float window) {
  TAnalysisSettings s;
  s.MinVelocity = 0.06f;
  s.MaxVelocity = 0.16f;
  s.VelocityStep = 0.005f;
  s.FirstTrace = 1;
  s.LastTrace = kTraces;
  s.TraceStep = 1;
  s.TimeWindow = window;
  return s;
}

void WriteFloats(const fs::path& file, const std::vector<float>& values) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(float)));
}

void ExpectScriptPasses(const std::string& script, const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript(script, args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

TEST(VelocityAnalysis, RastersNmoViewAndStackAgreeWithNumpy) {
  const TNmoGather g = SyntheticGather();
  vtest::ProfileFixture folder;
  const fs::path dir = folder.root();
  WriteFloats(dir / "gather.f32", g.Values);
  std::ofstream c(dir / "case.txt");
  c << "samples " << kSamples << "\ntraces " << kTraces << "\nstart " << kStart << "\ndt " << kDt << "\ndx " << kDx
    << "\nvelocities 0.06 0.16 0.005\n";
  struct Run {
    const char* name;
    int mode;
    float window;
  };
  for (const Run& run : {Run{"semblance1", kSemblance, float(kDt)}, Run{"semblance5", kSemblance, float(5 * kDt)},
                         Run{"correlation1", kCorrelation, float(kDt)}, Run{"correlation5", kCorrelation, float(5 * kDt)},
                         Run{"panels", kConstantVelocityPanels, 0}}) {
    TAnalysisRaster raster;
    ASSERT_TRUE(ComputeAnalysisRaster(run.mode, g, Settings(run.window), raster));
    EXPECT_EQ(raster.Velocities, 21);
    WriteFloats(dir / (std::string(run.name) + ".f32"), raster.Values);
    c << "raster " << run.name << ' ' << run.mode << ' ' << std::lround(run.window / kDt) << '\n';
  }
  // The model whose RMS velocities are those of the two events.
  std::vector<TVelocityPick> picks = {{kEvents[1].t0, kEvents[1].v}, {kEvents[0].t0, kEvents[0].v}};
  TNmoModel model;
  ModelFromVelocityPicks(picks, false, TNmoUnits{}, model);
  ASSERT_EQ(model.Count, 5);
  TNmoCorrectionSettings ns;
  ns.FirstTrace = 1;
  ns.LastTrace = kTraces;
  std::vector<float> corrected, stack;
  int32_t used = 0;
  ASSERT_TRUE(NmoCorrectGather(g, model, ns, corrected, used, stack));
  EXPECT_EQ(used, kTraces);
  WriteFloats(dir / "nmo.f32", corrected);
  WriteFloats(dir / "stack.f32", stack);
  c << "model";
  for (int r = 1; r <= model.Count; ++r) c << ' ' << model.Depths[size_t(r)] << ' ' << model.Velocities[size_t(r)];
  c << "\nevents";
  for (const Event& e : kEvents) c << ' ' << e.t0 << ' ' << e.v;
  c << '\n';
  c.close();
  ExpectScriptPasses("velocity_analysis_oracle.py", {(dir / "case.txt").string()});
}

// Irregular offsets are those of a gather placed by its trace-header
// distances (first and last trace where their distances say) with a trace
// more than half an increment from its distance; gathers placed otherwise
// (ensemble files, headers without distances) and small jitter are not.
TEST(VelocityAnalysis, IrregularHeaderOffsets) {
  struct Case {
    const char* what;
    std::vector<double> distances;
    double start, increment;
    bool irregular;
  } cases[] = {
      {"equidistant", {10, 20, 30, 40, 50}, 10, 10, false},
      {"steps growing at the far end", {10, 20, 30, 40, 90}, 10, 20, true},
      {"jitter under half a step", {10, 21, 29, 44, 50}, 10, 10, false},
      {"placed elsewhere", {10, 20, 40, 50, 60}, 1010, 12.5, false},
      {"no distances", {0, 0, 0, 0, 0}, 0, 1, false},
      {"descending", {50, 40, 20, 15, 10}, 50, -10, true},
      {"two traces", {10, 30}, 10, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TNmoGather g;
    g.Traces = int32_t(c.distances.size());
    g.HeaderDistances = c.distances;
    g.ProfileStart = c.start;
    g.TraceIncrement = c.increment;
    EXPECT_EQ(HeaderOffsetsIrregular(g), c.irregular);
  }
}

TEST(VelocityAnalysis, SettingsThatSelectNothingEndSilently) {
  const TNmoGather g = SyntheticGather();
  TAnalysisRaster r;
  TAnalysisSettings s = Settings(float(kDt));
  s.VelocityStep = 0;  // both velocities 0 at start: NV = 0
  EXPECT_FALSE(ComputeAnalysisRaster(kSemblance, g, s, r));
  s = Settings(float(kDt));
  s.TraceStep = kTraces + 1;
  EXPECT_FALSE(ComputeAnalysisRaster(kSemblance, g, s, r));
  s = Settings(float(kDt));
  int calls = 0;
  EXPECT_FALSE(ComputeAnalysisRaster(kSemblance, g, s, r, [&](int32_t, int32_t) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

class VelocityPickModelTest : public VelocityProjectTest {};

// Three layers, with the picks of their bottoms rebuilt into the same rows.
TEST_F(VelocityPickModelTest, PicksOfALayeredModelRebuildItsRows) {
  for (bool mean : {false, true}) {
    TNmoModel m;
    const float depth[] = {0, 1.5f, 1.5f, 3.0f, 3.0f, 5.5f, 5.5f};
    const float vel[] = {0.1f, 0.1f, 0.13f, 0.13f, 0.09f, 0.09f, 0.09f};
    for (int r = 1; r <= 7; ++r) {
      m.Depths[size_t(r)] = depth[r - 1];
      m.Velocities[size_t(r)] = vel[r - 1];
    }
    m.Count = 7;
    std::vector<TVelocityPick> picks = PicksFromModel(m, TNmoUnits{}, mean);
    ASSERT_EQ(picks.size(), 3u);
    TNmoModel rebuilt;
    ModelFromVelocityPicks(picks, mean, TNmoUnits{}, rebuilt);
    ASSERT_EQ(rebuilt.Count, 7) << (mean ? "mean" : "vrms");
    for (int r = 1; r <= 7; ++r) {
      EXPECT_NEAR(rebuilt.Depths[size_t(r)], depth[r - 1], 1e-4) << r << (mean ? " mean" : " vrms");
      EXPECT_NEAR(rebuilt.Velocities[size_t(r)], vel[r - 1], 1e-4) << r << (mean ? " mean" : " vrms");
    }
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(VelocityPickModelTest, APickGivingNoLayerIsDroppedWithTheMessage) {
  struct Case {
    bool mean;
    std::vector<TVelocityPick> picks;
    size_t kept;
    int32_t count;
  };
  const Case cases[] = {
      // vrms: V^2 t of the second pick not above that of the first.
      {false, {{20, 0.1}, {40, 0.07}, {60, 0.12}}, 2, 5},
      // vrms: two picks at one time would divide by zero.
      {false, {{20, 0.1}, {20, 0.12}}, 1, 3},
      // mean: the same time with a faster velocity takes the row above's velocity.
      {true, {{20, 0.1}, {20, 0.12}}, 2, 5},
  };
  for (const Case& c : cases) {
    prompter->shown.clear();
    std::vector<TVelocityPick> picks = c.picks;
    TNmoModel m;
    ModelFromVelocityPicks(picks, c.mean, TNmoUnits{}, m);
    EXPECT_EQ(picks.size(), c.kept);
    EXPECT_EQ(m.Count, c.count);
    const bool warned = picks.size() < c.picks.size();
    EXPECT_EQ(prompter->sawText("choosen velocity too small - calculated layer velocity <= 0"), warned);
    if (c.mean) {
      EXPECT_FLOAT_EQ(m.Velocities[3], 0.1f);
    }
  }
}

TEST_F(VelocityPickModelTest, ModelImageEdits) {
  auto twoLayers = [] {
    TNmoModel m;
    const float depth[] = {0, 2, 2, 4, 4};
    const float vel[] = {0.1f, 0.1f, 0.12f, 0.12f, 0.12f};
    for (int r = 1; r <= 5; ++r) {
      m.Depths[size_t(r)] = depth[r - 1];
      m.Velocities[size_t(r)] = vel[r - 1];
    }
    m.Count = 5;
    return m;
  };
  bool changed = false;
  // Insert inside layer 1 at depth 1: the layer splits, the lower part at the new velocity.
  TNmoModel m = twoLayers();
  EXPECT_EQ(EditModelAtPoint(m, 1, 0.2, ModelEditOperation::Insert, DragTarget::Boundary, VelocitySide::InLayer,
                             changed),
            2);
  EXPECT_TRUE(changed);
  EXPECT_EQ(m.Count, 7);
  const float insertedDepth[] = {0, 1, 1, 2, 2, 4, 4}, insertedVel[] = {0.1f, 0.1f, 0.2f, 0.2f, 0.12f, 0.12f, 0.12f};
  for (int r = 1; r <= 7; ++r) {
    EXPECT_FLOAT_EQ(m.Depths[size_t(r)], insertedDepth[r - 1]) << r;
    EXPECT_FLOAT_EQ(m.Velocities[size_t(r)], insertedVel[r - 1]) << r;
  }
  // Insert below the deepest row extends the model to the clicked depth.
  m = twoLayers();
  EditModelAtPoint(m, 6, 0.3, ModelEditOperation::Insert, DragTarget::Boundary, VelocitySide::InLayer, changed);
  EXPECT_EQ(m.Count, 7);
  EXPECT_FLOAT_EQ(m.Depths[6], 6);
  EXPECT_FLOAT_EQ(m.Velocities[6], 0.12f);
  EXPECT_FLOAT_EQ(m.Depths[7], 6);
  EXPECT_FLOAT_EQ(m.Velocities[7], 0.3f);
  // Remove the boundary at depth 2: layer 1 reaches down to 4.
  m = twoLayers();
  EXPECT_EQ(EditModelAtPoint(m, 2.1, 0, ModelEditOperation::Remove, DragTarget::Boundary, VelocitySide::InLayer,
                             changed),
            2);
  EXPECT_EQ(m.Count, 3);
  EXPECT_FLOAT_EQ(m.Depths[2], 4);
  EXPECT_FLOAT_EQ(m.Velocities[2], 0.1f);
  // Remove the last boundary (count < s + 3) only shortens the model.
  m = twoLayers();
  EditModelAtPoint(m, 4, 0, ModelEditOperation::Remove, DragTarget::Boundary, VelocitySide::InLayer, changed);
  EXPECT_EQ(m.Count, 3);
  EXPECT_FLOAT_EQ(m.Depths[2], 2);
  // A full table refuses an insert that needs row 1,025 and keeps the model.
  prompter->shown.clear();
  m = twoLayers();
  m.Count = kVelocityModelRows - 2;
  for (int r = 6; r <= m.Count; ++r) m.Depths[size_t(r)] = 4;
  const TNmoModel before = m;
  EXPECT_EQ(EditModelAtPoint(m, 50, 0.3, ModelEditOperation::Insert, DragTarget::Boundary, VelocitySide::InLayer,
                             changed),
            -1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(m.Count, before.Count);
  EXPECT_EQ(m.Depths, before.Depths);
  EXPECT_TRUE(prompter->sawText("max. number of layers reached"));

  // Drags: the boundary, and a velocity inside a layer keeping its gradient.
  m = twoLayers();
  DragModelRow(m, 2, 0, -1, DragTarget::Boundary, VelocitySide::InLayer);
  EXPECT_FLOAT_EQ(m.Depths[2], 0.0001f);
  EXPECT_FLOAT_EQ(m.Depths[3], 0.0001f);
  m = twoLayers();
  m.Velocities[1] = 0.09f;
  DragModelRow(m, 2, 0.15, 0, DragTarget::Velocity, VelocitySide::InLayer);
  EXPECT_FLOAT_EQ(m.Velocities[2], 0.15f);
  EXPECT_NEAR(m.Velocities[1], 0.14f, 1e-6);
  DragModelRow(m, 2, -3, 0, DragTarget::Velocity, VelocitySide::AtBoundary);
  EXPECT_FLOAT_EQ(m.Velocities[2], 0.001f);
  EXPECT_FLOAT_EQ(m.Velocities[3], 0.001f);
}

TEST(ModelCurves, DipFlattensTheHyperbolaAndMultiplesDoubleTheTime) {
  TNmoModel m;
  const float depth[] = {0, 1.5f, 1.5f};
  for (int r = 1; r <= 3; ++r) {
    m.Depths[size_t(r)] = depth[r - 1];
    m.Velocities[size_t(r)] = 0.1f;
  }
  m.Count = 3;
  TCurveGeometry g;
  g.PlotStart = -4;
  g.PlotEnd = 4;
  g.Points = 9;
  std::vector<float> dips = {60};
  TReflectionCurveOptions o;
  o.DipCorrect = true;
  o.DipAngles = &dips;
  o.Multiples = true;
  const TModelCurves c = ReflectionCurves(m, g, o);
  ASSERT_EQ(c.Reflections.size(), 1u);
  ASSERT_EQ(c.Reflections[0].size(), 9u);
  for (const TCurvePoint& p : c.Reflections[0]) {
    const double o2 = p.Distance * p.Distance;
    EXPECT_NEAR(p.Time * p.Time, 30.0 * 30.0 + 0.25 * o2 / 0.01, 1e-3) << p.Distance;
  }
  ASSERT_EQ(c.Multiples.size(), 1u);
  EXPECT_NEAR(c.Multiples[0][4].Time, 60, 1e-4);
  // Too few points or a non-positive layer velocity draw nothing.
  g.Points = 1;
  EXPECT_TRUE(ReflectionCurves(m, g, o).Reflections.empty());
  g.Points = 9;
  m.Velocities[1] = m.Velocities[2] = -0.1f;
  EXPECT_TRUE(ReflectionCurves(m, g, o).Suppressed);
}

TEST(ModelCurves, RayTracedReflectionsAndTurningRaysAgreeWithScipy) {
  TNmoModel layered;
  const float depth[] = {0, 1.5f, 1.5f, 3.0f, 3.0f};
  const float vel[] = {0.1f, 0.1f, 0.13f, 0.13f, 0.13f};
  for (int r = 1; r <= 5; ++r) {
    layered.Depths[size_t(r)] = depth[r - 1];
    layered.Velocities[size_t(r)] = vel[r - 1];
  }
  layered.Count = 5;
  TCurveGeometry g;
  g.PlotStart = 0;
  g.PlotEnd = 10;
  TReflectionCurveOptions o;
  o.RayBased = true;
  const TModelCurves c = ReflectionCurves(layered, g, o);
  ASSERT_EQ(c.RayBased.size(), 2u);

  // Gradient rows: 0.1 at 0 rising to 0.2 at 10 m, then 0.25 down to 20 m.
  TNmoModel gradient;
  const float gd[] = {0, 10, 20}, gv[] = {0.1f, 0.2f, 0.25f};
  for (int r = 1; r <= 3; ++r) {
    gradient.Depths[size_t(r)] = gd[r - 1];
    gradient.Velocities[size_t(r)] = gv[r - 1];
  }
  gradient.Count = 3;
  const std::vector<TCurve> turning = TurningRayCurves(gradient, TNmoUnits{}, true);
  ASSERT_FALSE(turning.empty());

  vtest::ProfileFixture folder;
  const fs::path file = folder.root() / "curves.txt";
  std::ofstream out(file);
  out.precision(10);
  out << "layers 0.1 1.5 0.13 1.5\n";
  for (size_t k = 0; k < c.RayBased.size(); ++k)
    for (const TCurvePoint& p : c.RayBased[k]) out << "reflection " << k + 1 << ' ' << p.Distance << ' ' << p.Time << '\n';
  out << "rows";
  for (int r = 1; r <= 3; ++r) out << ' ' << gd[r - 1] << ' ' << gv[r - 1];
  out << '\n';
  for (const TCurve& rays : turning)
    for (const TCurvePoint& p : rays) out << "turning " << p.TurningVelocity << ' ' << p.Distance << ' ' << p.Time << '\n';
  out.close();
  ExpectScriptPasses("model_curves_oracle.py", {file.string()});
}

class NmoModelFilesTest : public VelocityProjectTest {};

// The core file, the five exports and a 2D model list of 501 chosen files,
// read back by an independent parser.
TEST_F(NmoModelFilesTest, CoreFileExportsAndModelListParse) {
  TNmoModel m;
  const float depth[] = {0, 2, 2, 5, 5};
  const float vel[] = {0.1f, 0.1f, 0.12f, 0.14f, 0.14f};
  for (int r = 1; r <= 5; ++r) {
    m.Depths[size_t(r)] = depth[r - 1];
    m.Velocities[size_t(r)] = vel[r - 1];
  }
  m.Count = 5;
  const fs::path dir = project.root();
  std::string core = CoreBlockText(m, 12.5f, 1, "METER", 1);
  TNmoModel one = m;
  one.Count = 3;
  core += CoreBlockText(one, 20.25f, 2, "METER", 1);
  ASSERT_TRUE(WriteNmoTextFile((dir / "LINE.COR").string(), core));
  for (int f = kExportDepthVrms; f <= kExportTimeInterval; ++f)
    ASSERT_TRUE(WriteNmoTextFile((dir / (std::string("M") + ModelExportExtension(f))).string(),
                                 ModelExportText(m, f, 12.5f, 3, 1)));
  std::vector<std::string> chosen;
  for (int i = 501; i >= 1; --i) chosen.push_back((dir / ("cmp_" + std::to_string(i) + ".vel")).string());
  const std::vector<std::string> names = TwoDModelListNames(chosen);
  EXPECT_EQ(names.size(), 500u);
  EXPECT_TRUE(prompter->sawText("max.number of 1D-files reached - truncated to 500"));
  ASSERT_TRUE(WriteNmoTextFile((dir / "LINE.2DM").string(), TwoDModelListText(names)));
  std::ofstream c(dir / "files.txt");
  c << "model";
  for (int r = 1; r <= 5; ++r) c << ' ' << depth[r - 1] << ' ' << vel[r - 1];
  c << "\ncore " << (dir / "LINE.COR").string() << "\nexports " << (dir / "M").string()
    << "\nlist " << (dir / "LINE.2DM").string() << " 501\n";
  c.close();
  ExpectScriptPasses("model_export_check.py", {(dir / "files.txt").string()});

  // Names typed for new files stay inside their folder.
  for (const char* bad : {"../X", "a/b", "a\\b", "..", ""}) {
    prompter->shown.clear();
    EXPECT_FALSE(AcceptTypedFileName(bad)) << bad;
  }
  EXPECT_TRUE(AcceptTypedFileName("LINE_1"));
}

class VspTest : public VelocityProjectTest {
 protected:
  static TNmoModel Homogeneous(float v) {
    TNmoModel m;
    m.Count = 3;
    m.Depths[2] = m.Depths[3] = m.Depths[4] = 100;
    for (int r = 1; r <= 4; ++r) m.Velocities[size_t(r)] = v;
    return m;
  }
};

// The direct arrival of a homogeneous model is the straight distance over
// the velocity; picks on it differ by nothing, picks 1 late by -1.
TEST_F(VspTest, DirectArrivalAndItsDifferencesToPicks) {
  TVspGeometry g;
  g.HasGather = true;
  g.Traces = 120;  // no oversampling from 100 traces on
  g.TraceIncrement = 0.5;
  g.LinePosition = 3;
  std::vector<TNmoTravelTime> picks;
  for (int k = 0; k < 10; ++k) {
    TNmoTravelTime p;
    p.ReceiverY = 2.0 * k;
    p.ReceiverX = 3;
    p.Time = std::sqrt(9.0 + p.ReceiverY * p.ReceiverY) / 0.1 + (k % 2);
    picks.push_back(p);
  }
  TVspCurve c;
  ASSERT_TRUE(VspDirectArrival(Homogeneous(0.1f), TNmoUnits{}, true, g, picks, c));
  ASSERT_EQ(c.Points.size(), 120u);
  for (const TCurvePoint& p : c.Points) EXPECT_NEAR(p.Time, std::sqrt(9 + p.Distance * p.Distance) / 0.1, 1e-3);
  ASSERT_EQ(c.Layers.size(), 1u);
  EXPECT_EQ(c.Layers[0].Count, 10);
  EXPECT_NEAR(c.Layers[0].Mean, -0.5, 1e-3);
  EXPECT_NEAR(c.Layers[0].MeanAbsolute, 0.5, 1e-3);
  EXPECT_NEAR(c.Layers[0].Rms, std::sqrt(0.5), 1e-3);
  EXPECT_EQ(c.ShotReceiverOffset, 3);
  // Fewer than 50 receivers are drawn four times as dense, for the curve only.
  g.Traces = 20;
  ASSERT_TRUE(VspDirectArrival(Homogeneous(0.1f), TNmoUnits{}, true, g, {}, c));
  EXPECT_EQ(c.Used.Traces, 80);
  EXPECT_DOUBLE_EQ(c.Used.TraceIncrement, 0.125);
  EXPECT_EQ(g.Traces, 20);
}

TEST_F(VspTest, ArraysAreLimitedWithAMessage) {
  TVspGeometry g;
  g.HasGather = true;
  g.Traces = kMaxVspReceivers + 1;
  g.TraceIncrement = 0.01;
  TVspCurve c;
  ASSERT_TRUE(VspDirectArrival(Homogeneous(0.1f), TNmoUnits{}, false, g, {}, c));
  EXPECT_EQ(c.Points.size(), size_t(kMaxVspReceivers));
  EXPECT_TRUE(prompter->sawText("too many receivers for the VSP curve - limited to 65000"));
  std::vector<TNmoTravelTime> picks(size_t(kMaxVspPicks) + 1);
  for (size_t k = 0; k < picks.size(); ++k) {
    picks[k].ReceiverY = 0.01 * double(k);
    picks[k].Time = 0.1 * double(k);
  }
  const TCurve local = VspLocalVelocities(picks, 0.05, 0.01, 1);
  EXPECT_TRUE(prompter->sawText("too many picks for local velocities - limited to 65536"));
  ASSERT_EQ(local.size(), size_t(kMaxVspPicks));
  EXPECT_NEAR(local[100].Distance, 0.1, 1e-9) << "receiver step over time step";
  g.TraceIncrement = 0;
  EXPECT_FALSE(VspDirectArrival(Homogeneous(0.1f), TNmoUnits{}, false, g, {}, c));
}

// The corridor: a width of 0 keeps only the taper zone behind the direct
// arrival, shifted down by the arrival's time.
TEST_F(VspTest, CorridorOfNoWidthKeepsTheTaperZone) {
  TNmoGather g;
  g.Samples = 100;
  g.Traces = 1;
  g.TimeIncrement = 1;
  g.Values.assign(100, 1.0f);
  g.HeaderOffsets = {2.0};  // 20 time steps at 0.1
  TNmoCorrectionSettings s;
  s.Vsp = true;
  s.CorridorWidth = 0;
  s.CorridorTaper = 4;
  std::vector<float> corrected, stack;
  int32_t used = 0;
  ASSERT_TRUE(NmoCorrectGather(g, Homogeneous(0.1f), s, corrected, used, stack));
  ASSERT_EQ(used, 1);
  // Direct arrival T = 20 at sample 21; taper samples 22..25 move to 42..45.
  for (int q = 1; q <= 100; ++q) {
    const int m = q - 20;  // the input sample shown at q
    const float want = m >= 22 && m <= 25 ? float(0.5 - 0.5 * std::cos((m - 21) * 3.14159265358979 / 4)) : 0.0f;
    EXPECT_NEAR(corrected[size_t(q - 1)], want, 1e-6) << q;
  }
  EXPECT_EQ(stack, corrected) << "one trace is its own stack";
}
