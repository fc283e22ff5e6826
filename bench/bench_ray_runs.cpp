// Raytracing runs of the modelling window: the travel-time panel drawing
// 10,000 picks and reading and drawing 100,000 ray segments into a 2,000 x
// 1,000 panel, beside QPainter drawing the same polylines (goal: at most
// 1.5x); and 100 FD-Vidale shots of a shot file beside 100 direct engine
// calls with the same geometry (goal: run overhead at most 10 %).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/raster/RasterText.h"
#include "modelling/runs/RayRasterTables.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/runs/TraveltimePanel.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/RayRunState.h"

namespace {

using bench::Folder;

// Times two parts of the raytracing window: drawing picks and rays into images, and running a file
// of shots. Each part has a reference that does the bare work, with QPainter or with direct engine
// calls. One preparation step fills the shared state and writes the ray file; a second builds on
// it for the shots and changes the plot limits to a smaller model. The drawing benchmarks are
// therefore registered, and by default run, before the shot benchmarks.
constexpr int kShots = 100, kPicksPerShot = 100, kRays = 1000, kPointsPerRay = 101;

bool Prepare() {
  // Three states: -1 not tried, 0 failed, 1 ready. The 0 is stored before the work starts, so a
  // failure is remembered and not tried again.
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (Folder().Root().empty()) return false;
  bench::OffscreenApplication();
  ResetProgramState();
  Dirs.ProjectDirectory = Folder().Root().string();
  Dirs.SettingsDirectory = Folder().File("settings");
  for (const char* sub : {"MODEL", "LINEDATA", "ASCII", "settings"})
    std::filesystem::create_directories(Folder().Root() / sub);
  // The panel's picks and one ray file of 1,000 rays of 100 segments.
  TPickList& calc = RayRuns.CalcTraveltimePicks;
  // Picks are stored shot by shot, 100 each, and the QPainter reference relies on that order in
  // its index. Times run from 1 to 41, the latter for shot 1,000 and receiver 0, which stays
  // inside the plotted range of 0 to 50.
  for (int s = 1; s <= kShots; ++s)
    for (int r = 0; r < kPicksPerShot; ++r) {
      TPickRecord p;
      p.ShotX = s * 10;
      p.ReceiverX = r * 10;
      p.Time = 1 + std::abs(p.ReceiverX - p.ShotX) / 1000.0 * 40;
      p.Tag = s;
      calc.Picks.push_back(p);
    }
  RayRuns.CalcTraveltimeCount = int32_t(calc.Picks.size());
  std::ofstream rays(Folder().File("ASCII/RAYS.NRA"), std::ios::binary);
  rays << "/\r\n";
  char line[80];
  for (int k = 0; k < kRays; ++k) {
    for (int i = 0; i < kPointsPerRay; ++i) {
      // The columns are depth, position, a constant zero and time. Point 100 of ray 0 is 45 deep
      // at position 9. A line takes 54 characters of numbers plus 4, well within the 80 of the
      // buffer.
      std::snprintf(line, sizeof line, "%14.6f%14.6f%12s%14.6f /\r\n", 0.45 * i, k + 0.09 * i, "0.000000", 0.1 * i);
      rays << line;
    }
    // A lone slash closes each ray, so consecutive rays are not joined.
    rays << "/\r\n";
  }
  rays << "/\r\n/\r\n";
  // Closing flushes the text, since the panel reads this file while rays would otherwise still be
  // open.
  rays.close();
  RayRuns.RayShotNumber = 1;
  RayRuns.FileNameList[1] = "RAYS";
  ModellingWindowState& w = ModellingWindow;
  w.ModelPlotXMin = 0;
  w.ModelPlotXMax = 1000;
  w.ModelPlotZMin = 0;
  w.ModelPlotZMax = 50;
  // The scales match the images: 1,000 / 0.5 = 2,000 pixels across and 50 / 0.05 = 1,000 down.
  w.PlotUnitsPerPixelX = 0.5f;
  w.PlotUnitsPerPixelZ = 0.05f;
  w.PlotMarginLeft = w.PlotMarginTop = 0;
  done = 1;
  return true;
}

void BM_PanelAndRays(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no bench folder");
  QImage panel(2000, 1000, QImage::Format_RGB32), model(2000, 1000, QImage::Format_RGB32);
  TTraveltimeViews views;
  views.CalcLines = true;
  views.CalcRays = true;
  TTraveltimePanelGeometry g;
  g.TimeAxisLength = g.PlotHeight = 1000;
  g.PlotWidth = 2000;
  ModellingWindow.TraveltimePlotMin = 0;
  ModellingWindow.TraveltimePlotMax = 50;
  // The reference draws no axes.
  Plot.PlotShowAxis = false;
  for (auto _ : state) {
    // Clearing both images is timed here and in the reference, so it weighs equally on both.
    panel.fill(Qt::white);
    model.fill(Qt::white);
    RayRuns.ColourRaysByDifferences = false;
    const TTraveltimePlotResult r =
        PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, true, views, g);
    benchmark::DoNotOptimize(r.RayPoints);
  }
  // A plain count, 1,000 x 100 = 100,000 segments, not a rate.
  state.counters["segments"] = double(kRays) * (kPointsPerRay - 1);
}
BENCHMARK(BM_PanelAndRays)->Unit(benchmark::kMillisecond);

// The same picks and rays as polylines and markers drawn by QPainter alone.
void BM_PanelQPainterReference(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no bench folder");
  QImage panel(2000, 1000, QImage::Format_RGB32), model(2000, 1000, QImage::Format_RGB32);
  // The polylines are built before timing, so the reference covers drawing only, while the panel's
  // time also includes reading the ray file.
  std::vector<QPolygon> curves(kShots), rays(kRays);
  for (int s = 0; s < kShots; ++s)
    for (int r = 0; r < kPicksPerShot; ++r) {
      const TPickRecord& p = RayRuns.CalcTraveltimePicks.Picks[size_t(s * kPicksPerShot + r)];
      // Same scales as the panel: receiver 990 falls on pixel 1,980, and time 41 on row 820.
      curves[size_t(s)] << QPoint(int(p.ReceiverX / 0.5), int(p.Time / 50 * 1000));
    }
  for (int k = 0; k < kRays; ++k)
    for (int i = 0; i < kPointsPerRay; ++i) rays[size_t(k)] << QPoint(int((k + 0.09 * i) / 0.5), int(0.45 * i / 0.05));
  for (auto _ : state) {
    panel.fill(Qt::white);
    model.fill(Qt::white);
    QPainter p(&panel);
    for (const QPolygon& c : curves) {
      // Two crossing diagonals for each pick, 4 pixels wide and high, stand for the panel's
      // markers.
      for (const QPoint& q : c) {
        p.drawLine(q.x() - 2, q.y() - 2, q.x() + 2, q.y() + 2);
        p.drawLine(q.x() - 2, q.y() + 2, q.x() + 2, q.y() - 2);
      }
      p.drawPolyline(c);
    }
    p.end();
    QPainter m(&model);
    for (const QPolygon& r : rays) m.drawPolyline(r);
  }
}
BENCHMARK(BM_PanelQPainterReference)->Unit(benchmark::kMillisecond);

// A raster of 201 x 101 nodes at 1 m, 1,000 m/s, and 100 shots along the top.
class ShotFileHost : public TRayRunHost {
 public:
  // Answers the run's request for a shot file with a fixed path, so no user is needed.
  bool ChooseShotFile(std::string& name) override {
    name = Folder().File("MODEL/fdshots.1");
    return true;
  }
};

bool PrepareShots() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (!Prepare()) return false;
  std::string text;
  std::vector<float> column(101, 1000.0f);
  // 201 columns of 101 equal values; NX = 200 and NZ = 100 below count the intervals between them.
  for (int i = 0; i < 201; ++i) AppendRasterBlock(text, column.data(), 101, 12, 4);
  std::ofstream(Folder().File("MODEL/SHOTS.FDP"), std::ios::binary) << text;
  std::ofstream shots(Folder().File("MODEL/fdshots.1"), std::ios::binary);
  // Shot s has its source at 2s, from 0 to 198, and receivers from 0 to 200. The direct calls set
  // the same numbers by hand, so a change here must be made there too.
  for (int s = 0; s < kShots; ++s) shots << 2 * s << " 0 0 200 0 0 SH" << s << "\r\n";
  shots.close();
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  r.XMin = r.ZMin = 0;
  r.XMax = 200;
  r.ZMax = 100;
  r.DeltaX = 1;
  r.NX = 200;
  r.NZ = 100;
  r.WaveType = 10;
  r.ModelName = "SHOTS";
  r.CalculateRays = true;
  r.OutputScale = 4;
  r.DiscretizationStep = 4;
  r.RayMethod = 1;
  // Replaces the limits that Prepare set for the ray panel.
  ModellingWindow.ModelPlotXMax = 200;
  ModellingWindow.ModelPlotZMax = 100;
  ModellingWindow.FileNameEdit = "SHOTS";
  LayerModels.CurrentModel = std::make_unique<TLayerModel>();
  LayerModels.CurrentModel->WaveType = 10;
  done = 1;
  return true;
}

void BM_ShotFileRun(benchmark::State& state) {
  if (!PrepareShots()) return state.SkipWithError("no bench folder");
  ShotFileHost host;
  TRayRunChoices c;
  c.RayTracingType = "FD-Vidale";
  c.OutputItem = kRaySeveralShots;
  c.CalcRays = true;
  c.ModelNameText = "SHOTS";
  for (auto _ : state) {
    RunSeveralRayShots(c, host);
    // Confirms that the run reached the last shot; a run that stopped early would otherwise look
    // fast.
    if (RayRuns.RayShotNumber != kShots) return state.SkipWithError("shots missing");
  }
}
BENCHMARK(BM_ShotFileRun)->Unit(benchmark::kMillisecond);

void BM_DirectEngineCalls(benchmark::State& state) {
  if (!PrepareShots()) return state.SkipWithError("no bench folder");
  // Results and tables are created once, outside the timing, and passed to each call again.
  TTravelTimeGrid times;
  std::vector<float> lengths;
  TRayNodeTable rc, rr;
  TRaySegmentTable segments;
  const std::vector<int32_t> none;
  const TPickList picks;
  for (auto _ : state)
    for (int s = 0; s < kShots; ++s) {
      // A fresh copy for each shot keeps the shared record, which the shot file run also uses,
      // unchanged.
      TRayRasterParameters p = ModelRecords.RayRasterParameters;
      p.SourceX = 2 * s;
      p.SourceZ = 0;
      p.ReceiverXStart = 0;
      p.ReceiverXEnd = 200;
      p.ReceiverZStart = p.ReceiverZEnd = 0;
      p.OutputName = "SH" + std::to_string(s);
      // Shot numbers start at 1 while s starts at 0. One iteration covers all 100 shots, as in the
      // shot file run, so the two times compare directly.
      ComputeGridTraveltimes(p, s + 1, none, none, none, 0, true, 0, times, none, none, lengths, rc, rr, segments, 0,
                             kRunRaytracing, 0, 0, 0, 0, 0, 0, picks);
    }
}
BENCHMARK(BM_DirectEngineCalls)->Unit(benchmark::kMillisecond);

}  // namespace
