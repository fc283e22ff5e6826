/*
 * Turns a text file of travel-time records into model bounds and into a new top layer. One reader
 * parses the file line by line and hands each record to a callback; the extents and the receiver
 * list are two such callbacks. For the topography the calls follow one another: read the
 * receivers, reduce them to sorted and thinned points, then set these as layer 1 of the current
 * model. The last function stands apart and rescales the reduction velocity in the shared run
 * state.
 */
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "modelling/window/TomographyDataCommands.h"
#include "core/UnitFactors.h"
#include "modelling/model/ExchangeSort.h"
#include "modelling/model/LayerOperations.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/LayerModel.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"

namespace {

// False means the data end here, and out is then left as it was. Three numbers on a line give
// false, a blank line gives true with empty set, and a ninth entry is not even checked for being a
// number.
bool ParseDataLine(const std::string& line, TTomographyDataLine& out, bool& empty) {
  double v[8];
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (count == 8) break;  // anything after the eighth number is not read
    double value = 0;
    // A number that is not finite would not order: it ends the data like a read error.
    if (!TryParseReal(std::string_view(line).substr(i, j - i), value) || !std::isfinite(value)) return false;
    v[count++] = value;
    i = j;
  }
  empty = count == 0;
  if (empty) return true;
  if (count < 8) return false;
  out = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  return true;
}

}  // namespace

bool ReadTomographyDataLines(const std::string& fileName, const std::function<void(const TTomographyDataLine&)>& onLine) {
  if (fileName.empty()) return false;
  // In binary mode a carriage return may reach the parser, which treats it as a blank, so both
  // kinds of line ending read alike.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string line;
  TTomographyDataLine data;
  while (std::getline(in, line)) {
    bool empty = false;
    // Stops the reading but not the result: records before the bad line have been delivered, and
    // the function still returns true.
    if (!ParseDataLine(line, data, empty)) break;
    if (!empty) onLine(data);
  }
  return true;
}

bool TomographyDataExtents(const std::string& fileName, bool tomography3D, bool yAsVertical,
                           TTomographyDataExtents& e) {
  e = {};
  return ReadTomographyDataLines(fileName, [&](const TTomographyDataLine& d) {
    double sy = d.SourceY, sz = d.SourceZ, ry = d.ReceiverY, rz = d.ReceiverZ;
    if (!tomography3D && yAsVertical) {
      // z has to take the y values before y is cleared.
      sz = sy;
      rz = ry;
      sy = ry = 0;
    }
    // The first record seeds the bounds, so the zeros of an empty result do not count: x values of
    // 100 and 250 give a minimum of 100, not 0.
    if (!e.Any) {
      e.XMin = e.XMax = d.SourceX;
      e.YMin = e.YMax = sy;
      e.ZMin = e.ZMax = sz;
      e.Any = true;
    }
    for (double x : {d.SourceX, d.ReceiverX}) e.XMin = std::min(e.XMin, x), e.XMax = std::max(e.XMax, x);
    for (double y : {sy, ry}) e.YMin = std::min(e.YMin, y), e.YMax = std::max(e.YMax, y);
    for (double z : {sz, rz}) e.ZMin = std::min(e.ZMin, z), e.ZMax = std::max(e.ZMax, z);
  });
}

bool ReadTopographyReceivers(const std::string& fileName, bool tomography3D, bool yAsVertical,
                             std::vector<std::pair<double, double>>& receivers) {
  receivers.clear();
  return ReadTomographyDataLines(fileName, [&](const TTomographyDataLine& d) {
    // Skips the record only; the file is still read to its end.
    if (receivers.size() >= size_t(kMaxTopographyReceivers)) return;
    receivers.emplace_back(d.ReceiverX, !tomography3D && yAsVertical ? d.ReceiverY : d.ReceiverZ);
  });
}

std::vector<std::pair<double, double>> TopographyReceiverPoints(const std::vector<std::pair<double, double>>& receivers) {
  const int n = int(receivers.size());
  std::vector<double> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[size_t(i)] = receivers[size_t(i)].first;
  // The exchange sort followed by dropping equal x keeps, of each x, the item
  // the sort puts first; only that item is computed.
  std::vector<int> firsts;
  ExchangeSorter().FirstOfEachKey(keys.data(), n, firsts);
  const int m = int(firsts.size());
  // With a limit of 250, m = 250 gives step 1, and m = 251 gives step 2 and so 125 points. k
  // counts from 1, so a step of 2 takes the 2nd, 4th, 6th and so on.
  const int step = m > 0 ? (m - 1) / kMaxLayerPoints + 1 : 1;
  std::vector<std::pair<double, double>> points;
  points.reserve(size_t(std::min(m, kMaxLayerPoints)));
  for (int k = step; k <= m; k += step) points.push_back(receivers[size_t(firsts[size_t(k - 1)])]);
  return points;
}

bool SetTopographyLayer(const std::vector<std::pair<double, double>>& points) {
  TLayerModel* current = LayerModels.CurrentModel.get();
  if (!current) return false;
  LayerModels.CurrentLayer = 1;
  if (points.empty()) return true;
  // The new layer is built in a copy, because the neighbour search and the interpolation still
  // read the old layer 1; the copy replaces the model in one go at the end.
  auto scratch = std::make_unique<TLayerModel>(*current);
  TLayerSlot& top = scratch->Layers[1];
  ClearLayer(top);
  top.PointCount = int32_t(points.size());
  const TLayerSlot& before = current->Layers[1];
  for (size_t k = 0; k < points.size(); ++k) {
    TLayerPoint p = LayerModels.NewPointTemplate;
    p.X = float(points[k].first);
    p.Z = float(points[k].second);
    // The neighbours are searched in the current model, whose layer 1 is the
    // surface before this command.
    int32_t left = 0, right = 0;
    FindLayerPointLeftOf(p.X, p.Z, 1, left);
    FindLayerPointRightOf(p.X, p.Z, 1, right);
    for (size_t i = 1; i <= 3; ++i) {
      if (left > 0 && right > 0) {
        const TLayerPoint& a = before.Points[size_t(left)];
        const TLayerPoint& b = before.Points[size_t(right)];
        const float d = std::fabs(p.X - a.X), e = std::fabs(p.X - b.X), f = d + e;
        // The nearer neighbour weighs more: between x = 0 and x = 10, a point at 2 takes 0.8 of
        // the left value and 0.2 of the right.
        p.Parameter[i] = (e / f) * a.Parameter[i] + (d / f) * b.Parameter[i];
        p.Gradient[i] = (e / f) * a.Gradient[i] + (d / f) * b.Gradient[i];
      } else if (left > 0 || right > 0) {
        // Beyond either end of the old layer the one neighbour's values are carried on unchanged;
        // with no neighbour the template's values stay.
        const TLayerPoint& a = before.Points[size_t(left > 0 ? left : right)];
        p.Parameter[i] = a.Parameter[i];
        p.Gradient[i] = a.Gradient[i];
      }
    }
    top.Points[k + 1] = p;
  }
  *current = *scratch;
  return true;
}

void UpdateTravelTimeReductionVelocity() {
  std::string unit = Profile.VelocityUnit;
  DimensionFactors(RayRuns.ReductionVelocity, RayRuns.TraveltimeTimeFactor, unit, true);
  Profile.VelocityUnit = unit;
  // Scales the value just set by DimensionFactors, so this must follow that call.
  RayRuns.ReductionVelocity *= Plot.MediumVelocity;
}
