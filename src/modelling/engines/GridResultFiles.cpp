/*
 * Turns the results of a grid run into files and an accumulated grid. Node indices become
 * coordinates by counting increments from XMin and ZMin, with node 1 at the minimum. Ray files are
 * plain text in which "/" lines separate the rays, and MergeRayLines relies on that layout and on
 * equal nodes printing as equal text. Pick files are packed into one buffer and written in a
 * single call.
 */
#include <cmath>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "modelling/engines/GridResultFiles.h"
#include "core/ReplacingFile.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/engines/ExchangeTextFile.h"
#include "picking/PickFileLayout.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"

// MergeRayLines compares these lines as whole text, so a change of width or decimals must reach
// both files that are to be joined.
std::string RayFileNodeLine(double depth, double x, double time) {
  std::string line;
  line.reserve(60);
  AppendRasterFixed(line, depth, 14, 6);
  AppendRasterFixed(line, x, 14, 6);
  line.append("    0.000000");
  AppendRasterFixed(line, time, 14, 6);
  line.append(" /");
  return line;
}

namespace {

// Every `scale`-th point from 1 below `count`.
int32_t OutputStep(const TRayRasterParameters& params) { return params.OutputScale < 1 ? 1 : params.OutputScale; }

}  // namespace

bool WriteModelPickFile(const std::string& fileName, const std::vector<TPickRecord>& picks) {
  TPickFileHeader header;
  header.PickDistanceUnit = Utf8Left(GlobalSettings.ModDefDistDimChoice, 20);
  header.PickTimeUnit = ModelRecords.ModelParameters.WaveType < 10 ? "ns" : "ms";
  header.NumberOfPicks = int32_t(picks.size());
  // Sized for the header plus all records, so record k starts at kPickFileHeaderBytes + k *
  // kPickRecordBytes.
  std::vector<uint8_t> bytes(size_t(kPickFileHeaderBytes) + picks.size() * kPickRecordBytes);
  PackPickFileHeader(header, bytes.data());
  for (size_t k = 0; k < picks.size(); ++k)
    PackPickRecord(picks[k], kPickRecordBytes, bytes.data() + kPickFileHeaderBytes + k * kPickRecordBytes);
  return ReplaceFileWith(fileName, bytes.data(), bytes.size(), "error during opening pick file ");
}

bool WriteCalculatedPickFile(const std::string& fileName, const TRayRasterParameters& params,
                             const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                             const std::vector<int32_t>& pointRows, int32_t pointCount, int32_t secondCoordinateIndex,
                             int32_t reflectionLayer, int32_t shotNumber) {
  const int32_t step = OutputStep(params);
  const double h = params.DeltaX;
  // Distances start at the line's first coordinate along its longer extent, X on a tie. With
  // receivers from x 10 to 50 at constant depth, the one at x 25 gets 15 + 10 = 25.
  const double base = std::fabs(params.ReceiverZEnd - params.ReceiverZStart) >
                              std::fabs(params.ReceiverXEnd - params.ReceiverXStart)
                          ? params.ReceiverZStart
                          : params.ReceiverXStart;
  // Point 0 is the source, so both point lists need at least one entry.
  const double shotX = params.XMin + (pointColumns[0] - 1) * h, shotDepth = params.ZMin + (pointRows[0] - 1) * h;
  std::vector<TPickRecord> picks;
  for (int32_t i = 1; i < pointCount; i += step) {
    const int c = pointColumns[size_t(i)], r = pointRows[size_t(i)];
    const double x = params.XMin + (c - 1) * h, depth = params.ZMin + (r - 1) * h;
    TPickRecord p;
    p.ShotX = shotX;
    p.ReceiverX = x;
    if (secondCoordinateIndex == 0) {
      p.ShotY = shotDepth;
      p.ReceiverY = depth;
    } else {
      p.ShotZ = shotDepth;
      p.ReceiverZ = depth;
    }
    p.Distance = std::sqrt((x - params.ReceiverXStart) * (x - params.ReceiverXStart) +
                           (depth - params.ReceiverZStart) * (depth - params.ReceiverZStart)) +
                 base;
    p.Time = T.At(c, r);
    // The point's index, not a running count: with a step of 3 the traces are 1, 4, 7.
    p.TraceNumber = i;
    p.Code = reflectionLayer;
    p.Tag = shotNumber;
    picks.push_back(p);
  }
  return WriteModelPickFile(fileName, picks);
}

bool WriteRayFile(const std::string& fileName, const TRayRasterParameters& params, const TTravelTimeGrid& T,
                  const TRayNodeTable& rayColumns, const TRayNodeTable& rayRows, int32_t pointCount) {
  ExchangeTextFile file(fileName);
  if (!file.IsOpen()) return false;
  const int32_t step = OutputStep(params);
  // A step below 1 would never leave the first node.
  const int32_t every = params.DiscretizationStep < 1 ? 1 : params.DiscretizationStep;
  const int limit = 2 * (T.NodesX + T.NodesZ);
  const double h = params.DeltaX;
  file.Line("/");
  for (int32_t i = 1; i <= pointCount - 1; i += step) {
    const auto& cols = rayColumns[size_t(i)];
    const auto& rows = rayRows[size_t(i)];
    // Larger than the times expected, so that the first node is written.
    double last = 99999999.0;
    for (int m = 0; m < limit; m += every) {
      const int c = RayEntry(cols, m), r = RayEntry(rows, m);
      // RayEntry gives 0 past the ray's end, which stops the walk well before limit for short
      // rays.
      if (c <= 0 || r <= 0) break;
      const double t = T.At(c, r);
      // Keeps the written times strictly falling: of 12, 9, 9.5, 7 the 9.5 is left out and 7 is
      // still compared with 9.
      if (t < last) {
        file.Line(RayFileNodeLine(params.ZMin + (r - 1) * h, params.XMin + (c - 1) * h, t));
        last = t;
      }
    }
    file.Line("/");
  }
  file.Line("/");
  file.Line("/");
  return file.Finish();
}

namespace {

bool ReadLines(const std::string& fileName, std::vector<std::string>& lines) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the CR of a CR LF ending; it is removed here because ExchangeTextFile ends
    // the lines itself.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

}  // namespace

void MergeRayLines(const std::vector<std::string>& firstPass, const std::vector<std::string>& secondPass,
                   std::vector<std::string>& out) {
  // The first stored line of each text: the literal search from the start
  // finds the same one.
  std::unordered_map<std::string_view, size_t> firstIndex;
  firstIndex.reserve(firstPass.size());
  // emplace keeps an existing entry, so a repeated line leads to its first place. The keys are
  // views into firstPass, so out must be a different vector.
  for (size_t k = 0; k < firstPass.size(); ++k) firstIndex.emplace(firstPass[k], k);
  out.push_back("/");
  size_t at = 1;  // the first line is skipped
  std::string_view previous;
  bool havePrevious = false, stop = false;
  while (at < secondPass.size() && !stop) {
    bool joined = false;
    while (at < secondPass.size()) {
      const std::string& line = secondPass[at++];
      // Two equal node lines in a row end the whole join, and the ray being read gets no closing
      // "/".
      if (havePrevious && line == previous && line != "/") {
        stop = true;
        break;
      }
      previous = line;
      havePrevious = true;
      if (line == "/") break;
      // After the join the rest of this second-pass ray is still read, to reach its "/", but not
      // copied.
      if (joined) continue;
      out.push_back(line);
      const auto found = firstIndex.find(line);
      if (found != firstIndex.end()) {
        // With first-pass ray A, B, C and second-pass ray X, B, Y the result is X, B, C: B is
        // already out, C follows and Y is dropped.
        for (size_t k = found->second + 1; k < firstPass.size() && firstPass[k] != "/"; ++k)
          out.push_back(firstPass[k]);
        joined = true;
      }
    }
    if (!stop) out.push_back("/");
  }
  out.push_back("/");
  out.push_back("/");
}

void MergeReflectionRayFiles(const TRayRasterParameters& params, int32_t reflectionLayer, int32_t outputTypeCode) {
  // Code 3 writes nothing. Code 4 passes the first file on unjoined, yet the second must still be
  // readable, as both are read before the choice.
  if (outputTypeCode == 3) return;
  const std::string outName =
      ProjectFolderFile("ASCII", params.OutputName + "R" + std::to_string(reflectionLayer) + ".NRA");
  std::vector<std::string> first, second;
  if (!ReadLines(ProjectFolderFile("ASCII", "dummy01.nra"), first)) return;
  if (!ReadLines(ProjectFolderFile("ASCII", "dummy02.nra"), second)) return;
  std::vector<std::string> merged;
  if (outputTypeCode == 4)
    merged = std::move(first);
  else
    MergeRayLines(first, second, merged);
  ExchangeTextFile out(outName);
  // The constructor has already shown the message.
  if (!out.IsOpen()) return;
  for (const std::string& line : merged) out.Line(line);
  out.Finish();
}

void AccumulateWavefrontTimes(const TTravelTimeGrid& T, float offset, TTravelTimeGrid& grid) {
  // A grid of another size loses what it had accumulated and restarts at 0, with one border node
  // on each side.
  if (!grid.Fits(T.NodesX, T.NodesZ)) {
    grid.NodesX = T.NodesX;
    grid.NodesZ = T.NodesZ;
    grid.Values.assign(size_t(T.NodesX + 2) * size_t(T.NodesZ + 2), 0.0f);
  }
  for (int i = 1; i <= T.NodesX; ++i)
    for (int j = 1; j <= T.NodesZ; ++j) {
      const float t = T.At(i, j);
      // Written as a negation so that NaN is skipped along with nodes that have no time.
      if (!(t < 999999.0f)) continue;
      const float v = t + offset;
      float& g = grid.At(i, j);
      // Keeps the earliest time, with 0 meaning not yet set: with offset 5, times 7, 5 and 10
      // leave 12, then 10, then still 10.
      if (v < g || g == 0) g = v;
    }
}
