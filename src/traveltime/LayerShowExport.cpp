/*
 * Keeps the drawing style of the layer codes in a small binary file and turns a layer show into a
 * text model. The export reads the show twice: the first pass counts the picks of each layer to
 * choose a thinning step, the second stores the thinned points in a fixed table. The text is then
 * built in memory from that table, each boundary carrying the velocity of the next layer that has
 * data, and written in one go at the end.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "traveltime/LayerShowExport.h"
#include "core/AxisCaptions.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "core/ReplacingFile.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowFiles.h"

namespace {

constexpr int kModelLayers = 500;
constexpr int kModelPoints = 250;

struct ModelPoint {
  float X = 0, Depth = 0, Velocity = 0;
};

void AppendModelLine(std::string& Out, int Layer, const ModelPoint& P) {
  Out += std::to_string(Layer);
  for (double v : {double(P.X), double(P.Depth), double(P.Velocity)}) {
    Out += ' ';
    AppendScientificText(Out, v, 15, 4);
  }
  Out += "\r\n";
}

}  // namespace

void SaveLayerShowColors(const std::string& FileName) {
  // Six bytes per code: four for the colour, one for thick, one for dashed. Code 1 starts at byte
  // 0, code 2 at byte 6, so 100 codes give the 600 bytes by which the loader recognises the
  // format.
  std::vector<uint8_t> bytes(size_t(kLayerCodes) * 6);
  for (int i = 1; i <= kLayerCodes; ++i) {
    uint8_t* e = bytes.data() + size_t(i - 1) * 6;
    le::putU32(e, 0, uint32_t(LayerCodes.LayerColors[size_t(i)]));
    le::putU8(e, 4, LayerCodes.LayerThickLines[size_t(i)] ? 1 : 0);
    le::putU8(e, 5, LayerCodes.LayerDashedLines[size_t(i)] ? 1 : 0);
  }
  ReplaceFileWith(FileName, bytes.data(), bytes.size());
}

void LoadLayerShowColors(const std::string& FileName) {
  const auto path = ResolveCaseInsensitive(FromStoredName(FileName));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ShowErrorOk("error during reading file");
    return;
  }
  const int64_t size = FileSizeOrMinusOne(path);
  if (size != kLayerColorFileSize && size != kOldLayerColorFileSize) {
    ShowErrorOk("wrong fileformat");
    return;
  }
  // The shorter file has five bytes per code and no dashed flag; loading it leaves the dashed
  // settings as they were.
  const int entry = size == kLayerColorFileSize ? 6 : 5;
  uint8_t e[6];
  for (int i = 1; i <= kLayerCodes; ++i) {
    if (!in.read(reinterpret_cast<char*>(e), entry)) return;
    LayerCodes.LayerColors[size_t(i)] = TColorValue(le::getU32(e, 0));
    LayerCodes.LayerThickLines[size_t(i)] = le::getU8(e, 4) != 0;
    if (entry == 6) LayerCodes.LayerDashedLines[size_t(i)] = le::getU8(e, 5) != 0;
  }
}

void ExportLayerShowToModel(std::string& LayerShowFileName, std::string& ModelName, bool PinchingOut) {
  if (ModelName.empty()) return;
  // The caller's string is changed before the show is opened, so it holds the full path even if
  // the open fails and nothing is written.
  ModelName = Dirs.ProjectDirectory + "/ASCII/" + ModelName + ".mod";
  LayerShowReader in;
  if (!in.OpenQuiet(LayerShowFileName)) return;
  LayerShow.LayerShowHeader = in.Header();
  Profile.DistanceDimension = in.Header().DistanceUnit;
  SetDistanceAxisCaption();

  // A time of 0 means the layer is absent at that record, so only real picks are counted.
  std::array<int64_t, kLayerShowLayers + 1> count{};
  TLayerShowRecord r;
  for (int64_t n = 1; in.Read(n, r); ++n)
    for (int i = 1; i <= kLayerShowLayers; ++i)
      if (r.Entry[size_t(i)].Time != 0) ++count[size_t(i)];
  std::array<int64_t, kLayerShowLayers + 1> step{};
  int64_t largest = 1;
  for (int i = 1; i <= kLayerShowLayers; ++i) {
    int64_t s = 1;
    // Keeps a layer's picks within the point table. 600 picks give 599 / 250 + 1 = 3, and 600 / 3
    // = 200 fits. 499 picks give 2 at first, but 499 / 2 = 249 is over 248, so the step becomes 3.
    if (count[size_t(i)] > 248) {
      s = (count[size_t(i)] - 1) / 250 + 1;
      if (count[size_t(i)] / s > 248) ++s;
    }
    step[size_t(i)] = s;
    largest = std::max(largest, s);
  }
  // A common step, with counters that advance on every record, gives all layers the same point
  // index at the same record. The pinching branch below compares layers by that index and needs
  // this.
  if (PinchingOut) step.fill(largest);

  std::vector<std::array<ModelPoint, kModelPoints + 1>> points(kModelLayers + 1);
  std::array<int, kModelLayers + 1> pointCount{};
  std::array<int64_t, kLayerShowLayers + 1> counter{};
  for (int64_t n = 1; in.Read(n, r); ++n) {
    const float x = r.Position + in.Header().StartPosition;
    for (int i = 1; i <= kLayerShowLayers; ++i) {
      const TLayerEntry& e = r.Entry[size_t(i)];
      if (PinchingOut || e.Time != 0) ++counter[size_t(i)];
      if (e.Time == 0) continue;
      // Later records with the same index overwrite earlier ones. With step 3, counter 1 fills
      // point 1, counters 2 to 5 are skipped, and 6, 7 and 8 all go to point 2, where 8 remains.
      const int64_t j = std::clamp<int64_t>(counter[size_t(i)] / step[size_t(i)], 1, kModelPoints);
      // Point 1 keeps the first record of a layer.
      if (counter[size_t(i)] != 1 && j == 1) continue;
      pointCount[size_t(i)] = int(j);
      points[size_t(i)][size_t(j)] = {x, e.Depth, e.Velocity};
    }
  }
  in.Close();

  const auto present = [&](int s) { return s <= kLayerShowLayers && count[size_t(s)] > 0; };
  std::string text;
  // The model's top line: the first layer with points lends its positions and velocities to model
  // layer 1 at depth 0. Show layer s therefore appears below as model layer s + 1.
  for (int s = 1; s < kModelLayers; ++s) {
    if (pointCount[size_t(s)] == 0) continue;
    for (int j = 1; j <= pointCount[size_t(s)]; ++j) {
      const ModelPoint& p = points[size_t(s)][size_t(j)];
      AppendModelLine(text, 1, {p.X, 0, p.Velocity});
    }
    break;
  }
  for (int s = 1; s < kModelLayers; ++s) {
    for (int j = 1; j <= pointCount[size_t(s)]; ++j) {
      const ModelPoint& p = points[size_t(s)][size_t(j)];
      float v = Plot.MediumVelocity;
      int n = s + 1;
      while (n < kModelLayers && !present(n)) ++n;
      if (!PinchingOut) {
        // Without a common index the layers' points need not line up, so the velocity comes from
        // the point of layer n nearest in position, the earlier one on a tie. With no further
        // layer the medium velocity stays.
        if (s < kModelLayers - 1 && pointCount[size_t(n)] > 0) {
          int best = 1;
          for (int k = 2; k <= pointCount[size_t(n)]; ++k)
            if (std::fabs(points[size_t(n)][size_t(k)].X - p.X) < std::fabs(points[size_t(n)][size_t(best)].X - p.X))
              best = k;
          v = points[size_t(n)][size_t(best)].Velocity;
        }
        AppendModelLine(text, s + 1, {p.X, p.Depth, v});
      } else {
        while (points[size_t(n)][size_t(j)].Velocity == 0 && p.X != 0 && n < kModelLayers) ++n;
        // The loop above has passed over layers without a velocity at this index, which is how a
        // pinched-out layer is bypassed. Slots never filled still have X 0 and are not written.
        if (points[size_t(n)][size_t(j)].Velocity > 0 && p.X != 0)
          AppendModelLine(text, s + 1, {p.X, p.Depth, points[size_t(n)][size_t(j)].Velocity});
        else if (p.X != 0)
          AppendModelLine(text, s + 1, {p.X, p.Depth, Plot.MediumVelocity});
      }
    }
  }
  ReplaceFileWith(ModelName, text);
}
