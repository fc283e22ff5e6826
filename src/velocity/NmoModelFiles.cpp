/*
 * Builds the text of the core, export and 2D list files from 1D models in memory; WriteNmoTextFile
 * then puts a finished text on disk. Model rows count from 1 and come in pairs, layer s lying
 * between rows 2s - 1 and 2s, which the layer helpers turn into a thickness and a velocity. Both
 * model text builders pass these, from the top layer down, to AccumulateLayerVelocity, whose
 * running sums give the average velocity down to each layer.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "velocity/NmoModelFiles.h"
#include "core/ReplacingFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "velocity/VelocityModels.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// Files for other programs carry "." whatever the separator.
std::string Fixed(double value, int width, int decimals) {
  std::string text = FormatFixed(value, width, decimals);
  std::replace(text.begin(), text.end(), DecimalSeparator(), '.');
  return text;
}

// A number wider than the field keeps all its digits, so the column shifts rather than the value
// being cut.
std::string RightAligned(int64_t value, int width) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, size_t(width - int(text.size())), ' ');
  return text;
}

// Layers written to core files and exports: those whose bottom row lies
// before the last counted row, at most 100.
int32_t WrittenLayers(const TNmoModel& m) {
  // With Count 7, rows 2, 4 and 6 lie before the last row and give 3 layers; with Count 6 only
  // rows 2 and 4 do, giving 2.
  int32_t layers = 0;
  while (2 * (layers + 1) < m.Count && layers < kMaxExportedLayers) ++layers;
  return layers;
}

double LayerThickness(const TNmoModel& m, int32_t s) {
  // The first layer is measured from depth 0, whatever row 1 holds.
  return s == 1 ? double(m.Depths[2]) : double(m.Depths[size_t(2 * s)]) - m.Depths[size_t(2 * s - 1)];
}

double LayerVelocity(const TNmoModel& m, int32_t s) {
  return (double(m.Velocities[size_t(2 * s - 1)]) + m.Velocities[size_t(2 * s)]) / 2;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char* ModelExportCaption(int32_t f) {
  static const char* const captions[] = {"depth-vrms", "depth-mean", "time-vrms", "time-mean", "time-interval"};
  return f >= 0 && f <= 4 ? captions[f] : captions[0];
}

const char* ModelExportExtension(int32_t f) {
  static const char* const ext[] = {".DEPTH_VRMS", ".DEPTH_MEAN", ".TIME_VRMS", ".TIME_MEAN", ".TIME_VEL"};
  return f >= 0 && f <= 4 ? ext[f] : ext[0];
}

std::string CoreBlockText(const TNmoModel& m, float Position, int32_t CoreNumber, const std::string& DistanceDimension,
                          double DistanceFactor) {
  std::string text = "CORE " + RightAligned(CoreNumber, 3) + " - dist.dim: " + DistanceDimension + kCrLf;
  text += Fixed(Position, 10, 2) + kCrLf;
  float sumTime = 0, layerTime = 0, mean = 0, sumWeighted = 0;
  for (int32_t s = 1; s <= WrittenLayers(m); ++s) {
    const double h = LayerThickness(m, s), w = LayerVelocity(m, s);
    // Called before the line is built, because it fills mean; the thickness goes in unscaled,
    // while the printed one carries DistanceFactor.
    AccumulateLayerVelocity(sumTime, layerTime, mean, float(w), float(h), sumWeighted, 1);
    text += RightAligned(s, 2) + " " + Fixed(h * DistanceFactor, 10, 6) + " " + RightAligned(1, 2) + " " +
            Fixed(mean, 10, 3) + " " + Fixed(w, 10, 3) + kCrLf;
  }
  return text;
}

std::string ModelExportText(const TNmoModel& m, int32_t Format, float Position, float SecondValue,
                            double DistanceFactor) {
  std::string text = std::string(ModelExportCaption(Format)) + kCrLf + " " + kCrLf;
  text += Fixed(Position, 12, 4) + " " + Fixed(SecondValue, 12, 4) + kCrLf;
  const bool mean = Format == kExportDepthMean || Format == kExportTimeMean;
  auto row = [&](double a, double b) { text += Fixed(a, 12, 4) + " " + Fixed(b, 12, 4) + kCrLf; };
  float sumTime = 0, layerTime = 0, average = 0, sumWeighted = 0;
  double T = 0;
  for (int32_t s = 1; s <= WrittenLayers(m); ++s) {
    const double h = LayerThickness(m, s) * DistanceFactor, w = LayerVelocity(m, s);
    AccumulateLayerVelocity(sumTime, layerTime, average, float(w), float(LayerThickness(m, s)), sumWeighted,
                            mean ? 1 : 0);
    const double bottom = m.Depths[size_t(2 * s)];
    switch (Format) {
      case kExportDepthVrms:
      case kExportDepthMean: row(bottom, average); break;
      case kExportTimeVrms:
      case kExportTimeMean: row(average != 0 ? 2 * bottom / average : 0.0, average); break;
      default: {
        // Each layer gives two rows of equal velocity, so the curve has steps. A first layer with
        // h = 3 and w = 2 gives (0, 2) and (3, 2); a velocity not above 0 adds no time.
        const double next = w > 0 ? T + 2 * h / w : T;
        row(T, w);
        row(next, w);
        T = next;
      }
    }
  }
  return text;
}

std::vector<std::string> TwoDModelListNames(const std::vector<std::string>& Chosen) {
  std::vector<std::string> names;
  if (int32_t(Chosen.size()) > kMaxVelocityModelFiles)
    ShowWarning("max.number of 1D-files reached - truncated to " + std::to_string(kMaxVelocityModelFiles));
  // The cut comes before the sorting, so the order of choosing decides which names stay.
  for (size_t i = 0; i < Chosen.size() && int32_t(i) < kMaxVelocityModelFiles; ++i) {
    std::string name = FromStoredName(Chosen[i]).filename().string();
    // Upper case is applied before the sort, which makes the plain byte comparison ignore the case
    // of ASCII letters.
    names.push_back(Utf8Left(Upper(name), kVelocityModelFileNameLength));
  }
  std::stable_sort(names.begin(), names.end());
  return names;
}

std::string TwoDModelListText(const std::vector<std::string>& Names) {
  std::string text = RightAligned(int64_t(Names.size()), 4) + kCrLf;
  for (const std::string& n : Names) text += Utf8ToCp1252(n) + kCrLf;
  return text;
}

bool WriteNmoTextFile(const std::string& FileName, const std::string& Text) {
  return ReplaceFileQuietly(FileName, Text);
}

bool AcceptTypedFileName(const std::string& Name) {
  // Both separators are refused on every platform, and ".." anywhere in the name, so "a..b" fails
  // too.
  if (Name.find('/') == std::string::npos && Name.find('\\') == std::string::npos &&
      Name.find("..") == std::string::npos && !Name.empty())
    return true;
  ShowErrorAbort("invalid filename: " + Name);
  return false;
}
