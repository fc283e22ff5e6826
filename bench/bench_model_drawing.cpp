// A full redraw of the model image: 500 layers of 250 points with markers into
// a 2,000 x 1,000 image, beside QPainter drawing the same polylines plainly.
// The goal is at most three times the reference.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1000;

// Layers 1..500, each a zig-zag of 250 points across the model, in x order.
void MakeFullModel() {
  ResetProgramState();
  LayerModels.CurrentModel = std::make_unique<TLayerModel>();
  TLayerModel& m = *LayerModels.CurrentModel;
  m.XMax = 1000;
  m.ZMax = 500;
  ModellingWindowState& w = ModellingWindow;
  w.ModelXMax = w.ModelPlotXMax = 1000;
  w.ModelZMax = w.ModelPlotZMax = 500;
  ModellingWindow.TopographyBox = true;  // keep layer 1 as made
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m.Layers[size_t(layer)];
    s.PointCount = kMaxLayerPoints;
    for (int i = 1; i <= kMaxLayerPoints; ++i) {
      s.Points[size_t(i)].X = float(i - 1) * 4.0f;
      s.Points[size_t(i)].Z = float(layer) - 0.5f + float(i % 2);
    }
  }
  LayerModels.CurrentLayer = 7;
}

void BM_ModelRedraw(benchmark::State& state) {
  bench::OffscreenApplication();
  MakeFullModel();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    PlotModelImage(image, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ModelRedraw)->Unit(benchmark::kMillisecond);

void BM_PlainPolylinesReference(benchmark::State& state) {
  bench::OffscreenApplication();
  MakeFullModel();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  ComputeModelPlotGeometry(kWidth, kHeight, false, false);
  std::vector<QPolygon> lines;
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& s = LayerModels.CurrentModel->Layers[size_t(layer)];
    QPolygon line;
    for (int i = 1; i <= s.PointCount; ++i)
      line << QPoint(ModelPixelX(s.Points[size_t(i)].X), ModelPixelZ(s.Points[size_t(i)].Z));
    lines.push_back(line);
  }
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    for (const QPolygon& line : lines) painter.drawPolyline(line);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PlainPolylinesReference)->Unit(benchmark::kMillisecond);

}  // namespace
