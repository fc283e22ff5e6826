/*
 * Writes the control, source and receiver files for the companion network raytracer and turns the
 * ray listing it leaves into a pick file. Source and receiver records hold depth, x and y, and the
 * listing is read back in that order. With Interfaces on, the row tables, indexed by raster
 * columns counted from 1, replace the given depths wherever they have an entry. The writers belong
 * before the program run and the reader after it, with the same parameters, because the reader
 * works out the source depth and the direction of the receiver line from them again.
 */
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "modelling/runs/NetworkExchangeFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/engines/ExchangeTextFile.h"
#include "modelling/engines/GridResultFiles.h"
#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "state/ModellingWindowState.h"

namespace {

// The range test comes before the cast, as converting an out-of-range double to int is undefined.
// NaN fails the test too and comes out as -2000000000. In the default rounding mode halves go to
// the even neighbour: 2.5 gives 2, 3.5 gives 4.
int Nearest(double v) {
  const double r = std::nearbyint(v);
  if (!(r > -2e9 && r < 2e9)) return r > 0 ? 2000000000 : -2000000000;
  return int(r);
}

void Field(std::string& line, double value) { AppendRasterFixed(line, value, 12, 2); }

// Columns count from 1, so element 0 of a table is never returned. A column outside the table
// gives 0, which the callers take as "no interface here" and keep the given depth.
int32_t EntryOf(const std::vector<int32_t>& table, int column) {
  return column >= 1 && size_t(column) < table.size() ? table[size_t(column)] : 0;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

std::string NetworkControlFileName() {
  const std::string folder = CompanionExchangeDirectory();
  return folder.empty() ? std::string() : (std::filesystem::path(folder) / "PALLIT.DAT").string();
}

bool WriteNetworkRaytracingControlFile(const std::string& controlName, const std::string& sourcesName,
                                       const std::string& receiversName, const std::string& listingName,
                                       const std::string& velocityName, const std::string& indexName,
                                       const std::string& travelTimeName, const std::string& extraName,
                                       const TRayRasterParameters& p) {
  // The three writers take 3D from the window's checkbox while the reader gets it as an argument,
  // so a caller has to keep the two in agreement.
  const bool threeD = ModellingWindow.Ray3DCheckBox;
  ExchangeTextFile file(controlName);
  if (!file.IsOpen()) return false;
  std::string line = std::to_string(p.NZ + 1) + " " + std::to_string(p.NX + 1);
  if (threeD) line += " " + std::to_string(p.NY + 1);
  file.Line(line + " /");
  // Raster values sit on nodes, so the borders move out by half a cell to give the edge nodes a
  // full cell. With DeltaX 2, XMin 0, XMax 100 and NX 50, the 51 cells span -1 to 101.
  const float half = float(p.DeltaX) / 2;
  line.clear();
  Field(line, float(p.ZMin) - half);
  Field(line, float(p.ZMax) + half);
  Field(line, float(p.XMin) - half);
  Field(line, float(p.XMax) + half);
  if (threeD) {
    Field(line, float(p.YMin) - half);
    Field(line, float(p.YMax) + half);
  }
  file.Line(line + " /");
  file.Line(std::to_string(p.StarSize));
  file.Line("/");
  file.Line(Quoted(sourcesName) + " " + Quoted(receiversName) + " " + Quoted(listingName) + " /");
  file.Line("/");
  file.Line("' ' " + Quoted(velocityName) + " " + Quoted(indexName) + " " + Quoted(travelTimeName) + " " +
            Quoted(extraName) + " /");
  return file.Finish();
}

bool WriteNetworkRaytracingSources(const std::string& sourcesName, const TRayRasterParameters& p,
                                   const std::vector<int32_t>& SourceRows) {
  const double d = p.DeltaX;
  double depth = p.SourceZ;
  if (p.Interfaces && d > 0) {
    // Example: XMin 0, DeltaX 2 and SourceX 10 give column 6; an entry of 7 there with ZMin 0 puts
    // the source at depth 14. Without an entry SourceZ stays.
    const int32_t e = EntryOf(SourceRows, Nearest((p.SourceX - p.XMin) / d) + 1);
    if (e > 0) depth = e * d + p.ZMin;
  }
  ExchangeTextFile file(sourcesName);
  if (!file.IsOpen()) return false;
  file.Line("/");
  std::string line;
  Field(line, depth);
  Field(line, p.SourceX);
  Field(line, ModellingWindow.Ray3DCheckBox ? p.SourceY : 0.0);
  Field(line, 0.0);
  file.Line(line + " /");
  file.Line("/");
  return file.Finish();
}

bool WriteNetworkRaytracingReceivers(const std::string& receiversName, TRayRasterParameters& p,
                                     std::vector<int32_t>& ReceiverRows, int32_t pickCount, const TPickList& picks) {
  // Raised in the caller's record, not in a copy: OutputScale is the divisor of the modulo in
  // emit, and 0 would be a division by zero.
  if (p.OutputScale < 1) p.OutputScale = 1;
  const bool threeD = ModellingWindow.Ray3DCheckBox;
  const bool fromPicks = threeD && ModellingWindow.RayOutputType == "data traveltimes";
  const double d = p.DeltaX;
  // Picks bring their own coordinates; only a receiver line is laid out on the raster and divides
  // by DeltaX.
  if (!fromPicks && !(d > 0)) return false;
  // Zeroing the caller's table lets later readers of it see no interface either.
  if (!p.Interfaces) std::fill(ReceiverRows.begin(), ReceiverRows.end(), 0);
  ExchangeTextFile file(receiversName);
  if (!file.IsOpen()) return false;
  file.Line("/");
  int32_t written = 0;
  bool full = false;
  // Exactly kMaxNetworkReceivers records are accepted. The next one warns once and sets `full`,
  // which also ends the loops below; the file is still completed with the receivers written so
  // far.
  auto put = [&](double depth, double x, double y) {
    if (full) return;
    if (written == kMaxNetworkReceivers) {
      ShowWarning("max. number of receiver reached - increase outputscale");
      full = true;
      return;
    }
    std::string line;
    Field(line, depth);
    Field(line, x);
    Field(line, y);
    file.Line(line + " /");
    ++written;
  };
  if (fromPicks) {
    const int32_t n = std::min<int64_t>(pickCount, int64_t(picks.Picks.size()));
    for (int32_t k = 1; k <= n && !full; ++k) {
      const TPickRecord& pick = picks.Pick(k);
      put(pick.ReceiverZ, pick.ReceiverX, pick.ReceiverY);
    }
  } else {
    // Column and row numbers from 1: a coordinate equal to XMin or ZMin gives 1.
    const int cs = Nearest((p.ReceiverXStart - p.XMin) / d) + 1, ce = Nearest((p.ReceiverXEnd - p.XMin) / d) + 1;
    const int rs = Nearest((p.ReceiverZStart - p.ZMin) / d) + 1, re = Nearest((p.ReceiverZEnd - p.ZMin) / d) + 1;
    const int dc = ce - cs, dr = re - rs;
    int64_t position = 0;
    auto emit = [&](int c, int r, double y) {
      // A row r is written as ZMin + (r - 1) * d, so entry + 1 lands on ZMin + entry * d, the same
      // depth the source writer gives that entry.
      if (p.Interfaces && EntryOf(ReceiverRows, c) > 0) r = EntryOf(ReceiverRows, c) + 1;
      if (r <= 0) r = 0;
      if (r > p.NZ) r = p.NZ;
      // Counts the candidates, not the written records: OutputScale 3 keeps positions 0, 3, 6 and
      // so on, so the first receiver is kept.
      if (position++ % p.OutputScale == 0) put(p.ZMin + (r - 1) * d, p.XMin + (c - 1) * d, y);
    };
    if (dc >= dr) {
      // Stepping along the longer side leaves no gaps in the line. Dividing by dc + 1 also covers
      // a single column (dc 0). With cs 1, ce 11, rs 1 and re 6 the slope is 5/11, and column 11
      // gets Nearest(4.55) + 1 = 6.
      const double slope = dc + 1 <= 0 ? 0.0 : double(dr) / double(dc + 1);
      // Columns off the raster are skipped, but the row is still counted from cs, so clipping does
      // not shift the line.
      for (int c = std::max(cs, 1); c <= std::min(ce, p.NX + 1) && !full; ++c)
        emit(c, Nearest((c - cs) * slope) + rs, threeD ? p.ReceiverY : 0.0);
    } else {
      const double slope = dr + 1 <= 0 ? 0.0 : double(dc) / double(dr + 1);
      for (int r = rs; r <= re && !full; ++r) {
        int c = Nearest((r - rs) * slope) + cs;
        if (c < cs) c = cs;
        if (c > ce) c = ce;
        emit(c, r, 0.0);
      }
    }
  }
  file.Line("/");
  return file.Finish();
}

namespace {

bool IsItemSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == ';'; }

// The first four items of a listing line; false when the fourth is not a number.
bool ReadListingLine(const std::string& line, float values[4], int& endPosition) {
  // An item that is not wholly a number counts as 0 among the first three, but a bad or absent
  // fourth rejects the line. endPosition is the offset just behind the fourth item.
  size_t at = 0;
  for (int k = 0; k < 4; ++k) {
    while (at < line.size() && IsItemSeparator(line[at])) ++at;
    size_t stop = at;
    while (stop < line.size() && !IsItemSeparator(line[stop])) ++stop;
    double v = 0;
    const char* first = line.data() + at;
    const char* last = line.data() + stop;
    // std::from_chars does not accept a leading plus sign.
    if (first < last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    const bool number = first < last && r.ec == std::errc() && r.ptr == last;
    values[k] = number ? float(v) : 0.0f;
    if (k == 3 && !number) return false;
    at = stop;
  }
  endPosition = int(at);
  return true;
}

}  // namespace

bool ReadNetworkRaytracingTraveltimes(const std::string& listingName, const std::string& /*travelTimeName*/,
                                      const std::string& pickFileName, bool twoDimensions,
                                      const TRayRasterParameters& p, const std::vector<int32_t>& SourceRows,
                                      const std::vector<int32_t>& /*ReceiverRows*/, int32_t shotNumber,
                                      int32_t secondCoordinate) {
  const double d = p.DeltaX;
  if (!(d > 0)) return false;
  const int dx = Nearest((p.ReceiverXEnd - p.XMin) / d) - Nearest((p.ReceiverXStart - p.XMin) / d);
  const int dz = Nearest((p.ReceiverZEnd - p.ZMin) / d) - Nearest((p.ReceiverZStart - p.ZMin) / d);
  const int dy = twoDimensions ? 0 : Nearest(p.ReceiverYEnd / d) - Nearest(p.ReceiverY / d);
  // On equal extents x wins over y and depth, and y over depth.
  enum { AlongX, AlongY, AlongDepth } axis = (dx >= dz && dx >= dy) ? AlongX : (dy >= dz ? AlongY : AlongDepth);
  double s = p.SourceZ;
  if (p.Interfaces) {
    const int32_t e = EntryOf(SourceRows, Nearest((p.SourceX - p.XMin) / d) + 1);
    s = std::max(s, e * d);
  }
  const double ex = std::fabs(p.ReceiverXEnd - p.ReceiverXStart), ez = std::fabs(p.ReceiverZEnd - p.ReceiverZStart);
  // Distances start at the line's own start coordinate on its longest axis. For a flat line with
  // ReceiverXStart 100, a receiver at x 130 gets 30 + 100 = 130, its profile position.
  double origin = ez > ex ? p.ReceiverZStart : p.ReceiverXStart;
  if (!twoDimensions) {
    const double ey = std::fabs(p.ReceiverYEnd - p.ReceiverY);
    if (ey > ex && ey > ez) origin = p.ReceiverY;
  }
  std::ifstream in(listingName, std::ios::binary);
  if (!in) return false;
  std::vector<TPickRecord> picks;
  std::string line;
  // The first line of the listing is dropped unread.
  std::getline(in, line);
  bool inRay = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    float v[4];
    int end = 0;
    // Lines with a numeric fourth item belong to a ray and any other line ends it. inRay lets only
    // the first line of each such block through to become a pick.
    if (!ReadListingLine(line, v, end)) {
      inRay = false;
      continue;
    }
    if (inRay) continue;
    inRay = true;
    // Reading stops at the limit, and the picks collected until then are still written.
    if (picks.size() == size_t(kMaxPicks)) {
      ShowWarning(PickCapacityMessage());
      break;
    }
    const double rDepth = v[0], rx = v[1], ry = v[2];
    TPickRecord pick;
    double second, reference;
    if (!twoDimensions) {
      pick.ShotX = p.SourceX;
      pick.ShotY = p.SourceY;
      pick.ShotZ = p.SourceZ;
      pick.ReceiverX = rx;
      pick.ReceiverY = ry;
      pick.ReceiverZ = rDepth;
      pick.Distance = std::sqrt((rx - p.ReceiverXStart) * (rx - p.ReceiverXStart) +
                                (ry - p.ReceiverY) * (ry - p.ReceiverY) +
                                (rDepth - p.ReceiverZStart) * (rDepth - p.ReceiverZStart)) +
                      origin;
      second = ry;
      reference = p.SourceY;
    } else {
      pick.ShotX = p.SourceX;
      pick.ReceiverX = rx;
      // In 2D the depth goes into the pick's Y fields when secondCoordinate is 0, otherwise into
      // its Z fields; the other pair keeps its default.
      if (secondCoordinate == 0) {
        pick.ShotY = s;
        pick.ReceiverY = rDepth;
      } else {
        pick.ShotZ = s;
        pick.ReceiverZ = rDepth;
      }
      pick.Distance = std::sqrt((rx - p.ReceiverXStart) * (rx - p.ReceiverXStart) +
                                (rDepth - p.ReceiverZStart) * (rDepth - p.ReceiverZStart)) +
                      origin;
      second = rDepth;
      reference = s;
    }
    pick.Time = v[3];
    pick.TraceNumber = end;
    pick.Tag = shotNumber;
    bool before = false;
    if (axis == AlongX) before = rx < p.SourceX;
    if (axis == AlongY) before = second < reference;
    if (axis == AlongDepth) before = rDepth < p.SourceZ;
    // The sign tells on which side of the source the receiver lies along the chosen axis: with
    // SourceX 50, x 40 gives -999, while 50 and 60 give 999.
    pick.Code = before ? -999 : 999;
    picks.push_back(pick);
  }
  return WriteModelPickFile(pickFileName, picks);
}
