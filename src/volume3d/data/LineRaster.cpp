/*
 * Turns traces of 2D lines into positions, positions into cells of a regular raster, and fills
 * gaps in that raster by weighted means; the raster settings are kept in a text file.
 * ReadLineHeader loads a line into the shared Profile, a track is derived from it, and
 * RasterCellOf takes the positions found along that track. The header must therefore be read
 * before positions are asked for, and with TimeSliceSorting 1 to 3 CurrentTraceHeader must already
 * hold the trace in question.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "volume3d/data/LineRaster.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ReplacingFile.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"

std::string ProjectTimeSliceParameterFile() { return Dirs.ProjectDirectory + "/PARM.TSL"; }

std::string FormatTimeSliceReal(double value) { return ScientificText(value, 15, 4); }

bool WriteTimeSliceParameters(const std::string& FileName, bool ProjectFile) {
  const std::string name = ProjectFile ? ProjectTimeSliceParameterFile() : FileName;
  const Volume3DState& v = Volume3D;
  std::string text;
  auto real = [&text](double x) { text += FormatTimeSliceReal(x) + "\r\n"; };
  auto integer = [&text](int32_t i) { text += std::to_string(i) + "\r\n"; };
  real(v.TimeSliceXStart), real(v.TimeSliceXEnd), real(v.TimeSliceYStart), real(v.TimeSliceYEnd);
  real(v.TimeSliceXRaster), real(v.TimeSliceYRaster);
  real(v.TimeSliceTimeBegin), real(v.TimeSliceTimeEnd);
  real(v.TimeSliceXInterpolation), real(v.TimeSliceYInterpolation);
  integer(v.TimeSliceCount), integer(v.TimeSliceFileNumber), integer(v.TimeSliceSorting);
  integer(v.TimeSliceSumming), integer(v.TimeSliceInterpolation);
  text += Utf8ToCp1252(Files.TimeSliceBaseName) + "\r\n";
  if (Window3D.IndCutEditsPresent)
    for (int32_t value : Window3D.IndCutEdits) integer(value);

  return ReplaceFileQuietly(name, text);
}

namespace {

// The number at the start of a line; false when there is none.
bool leadingNumber(const std::string& line, double& value) {
  std::istringstream in(line);
  std::string token;
  in >> token;
  if (token.empty()) return false;
  // The file is written with "." whatever the separator in force.
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  return end != token.c_str();
}

}  // namespace

// Stores each value as soon as it is read, so settings read before an early end stay in force. A
// line without a number leaves its setting alone but still uses up its place, which keeps the
// later lines aligned.
void ReadTimeSliceParameters(const std::string& FileName, bool ProjectFile) {
  const std::string name = ProjectFile ? ProjectTimeSliceParameterFile() : FileName;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in) return;
  Volume3DState& v = Volume3D;
  int32_t line = 0;
  std::string text;
  auto next = [&]() -> bool {
    if (!std::getline(in, text)) return false;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++line;
    return true;
  };
  auto real = [&](auto& target) {
    double x = 0;
    if (!next()) return false;
    if (leadingNumber(text, x)) target = static_cast<std::remove_reference_t<decltype(target)>>(x);
    return true;
  };
  auto integer = [&](int32_t& target) {
    double x = 0;
    if (!next()) return false;
    if (leadingNumber(text, x)) target = int32_t(x);
    return true;
  };
  if (!real(v.TimeSliceXStart) || !real(v.TimeSliceXEnd) || !real(v.TimeSliceYStart) || !real(v.TimeSliceYEnd)) return;
  if (!real(v.TimeSliceXRaster) || !real(v.TimeSliceYRaster)) return;
  if (!real(v.TimeSliceTimeBegin) || !real(v.TimeSliceTimeEnd)) return;
  if (!real(v.TimeSliceXInterpolation) || !real(v.TimeSliceYInterpolation)) return;
  if (!integer(v.TimeSliceCount) || !integer(v.TimeSliceFileNumber) || !integer(v.TimeSliceSorting)) return;
  if (!integer(v.TimeSliceSumming) || !integer(v.TimeSliceInterpolation)) return;
  if (!next()) return;
  Files.TimeSliceBaseName = Cp1252ToUtf8(text);
  if (!Window3D.IndCutEditsPresent) return;
  for (int32_t& value : Window3D.IndCutEdits)
    if (!integer(value)) return;
}

// Replaces the global Profile and Files.HeaderFileName, so values still needed from the line
// before must be copied first.
bool ReadLineHeader(const std::string& DataFileName) {
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  // Mode 2: the profile's coordinates refreshed, the plot settings left alone.
  ReadParameterFile(1, 2, 0);
  return !Flags.ParameterFileReadError;
}

// The first letter of an axis name decides, in either case; an empty or unknown name means X. A
// line from (0, 0) to (3, 4) gets Cos 0.6 and Sin 0.8, so with increment 0.5 trace 2 lies at (0.6,
// 0.8).
TLineTrack CurrentLineTrack(const std::string& axis1, const std::string& axis2) {
  auto range = [](const std::string& axis, double& s, double& e) {
    const char c = axis.empty() ? 'X' : char(std::toupper(static_cast<unsigned char>(axis[0])));
    if (c == 'Y') s = Profile.StartY, e = Profile.EndY;
    else if (c == 'Z') s = Profile.StartZ, e = Profile.EndZ;
    else s = Profile.StartX, e = Profile.EndX;
  };
  double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  range(axis1, s1, e1);
  range(axis2, s2, e2);
  double a = 0;
  // A line whose start and end coincide also gets pi/2, so its traces run along the second axis.
  if (e1 == s1) a = e2 >= s2 ? M_PI / 2 : -M_PI / 2;
  else a = std::atan2(e2 - s2, e1 - s1);
  // The direction already points from the start to the end: a line stored
  // with a negative increment must not walk back past its start.
  return {s1, s2, std::cos(a), std::sin(a), std::fabs(Profile.TraceIncrement)};
}

void TraceXYOnTrack(const TLineTrack& track, int32_t n, double& x, double& y) {
  const double along = double(n) * double(track.Increment);
  x = track.Start1 + track.Cos * along;
  y = track.Start2 + track.Sin * along;
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  switch (Volume3D.TimeSliceSorting) {
    case 1: x = h.ReceiverX, y = h.ReceiverY; break;
    case 2:
      x = h.ReceiverX + (h.ShotX - h.ReceiverX) * 0.5;
      y = h.ReceiverY + (h.ShotY - h.ReceiverY) * 0.5;
      break;
    case 3: x = h.CMPX, y = h.CMPY; break;
    default: break;
  }
}

// The range must match the cases of the switch in TraceXYOnTrack.
bool TraceXYNeedsHeader() { return Volume3D.TimeSliceSorting >= 1 && Volume3D.TimeSliceSorting <= 3; }

void GetTraceXYCoordinates(int32_t n, const std::string& axis1, const std::string& axis2, double& x, double& y) {
  TraceXYOnTrack(CurrentLineTrack(axis1, axis2), n, x, y);
}

// Cells are centred on the raster points: with start 0 and raster 0.5, x = 1.3 gives 2.6, rounded
// 3, so ix = 4, while x = -0.2 still falls into cell 1. A NaN is refused like a position outside;
// ix and iy then keep their old values.
bool RasterCellOf(double x, double y, int32_t nx, int32_t ny, int32_t& ix, int32_t& iy) {
  const double cx = RoundHalfEven((x - Volume3D.TimeSliceXStart) / double(Volume3D.TimeSliceXRaster));
  const double cy = RoundHalfEven((y - Volume3D.TimeSliceYStart) / double(Volume3D.TimeSliceYRaster));
  // Far-off positions must not wrap into the raster through the integer conversion.
  if (!(cx >= 0 && cx < double(nx)) || !(cy >= 0 && cy < double(ny))) return false;
  ix = int32_t(cx) + 1;
  iy = int32_t(cy) + 1;
  return true;
}

// Distances below 1 count as 1, which prevents a division by zero at the cell itself. A diagonal
// neighbour (1, 1) gets about 0.707, or 0.5 with Square.
float InterpolationWeight(int32_t dx, int32_t dy, bool Square) {
  float d = std::sqrt(float(dx * dx + dy * dy));
  if (Square) d = d * d;
  if (d < 1) d = 1;
  return 1.0f / d;
}

float TRasterInterpolation::Weight(int32_t dx, int32_t dy) const { return InterpolationWeight(dx, dy, Square); }

// The settings are full widths, the result half widths in cells: a range of 2 at raster 0.5 is 4
// cells and gives 2, a range of 1.5 is 3 cells and gives 1. The raster increments divide here and
// must not be zero.
TRasterInterpolation RasterInterpolationFromSettings() {
  TRasterInterpolation r;
  const int32_t mx = RoundToInt(double(Volume3D.TimeSliceXInterpolation) / double(Volume3D.TimeSliceXRaster));
  const int32_t my = RoundToInt(double(Volume3D.TimeSliceYInterpolation) / double(Volume3D.TimeSliceYRaster));
  r.HalfX = std::abs(mx / 2);
  r.HalfY = std::abs(my / 2);
  r.Square = Volume3D.TimeSliceInterpolation == 1;
  return r;
}

// Builds one output column at a time: the input columns within HalfX add weighted values and
// weights to per-row sums, which are divided at the end. Since 0 means empty, a measured 0 does
// not influence a mean.
void InterpolateRasterSlice(const float* Raw, int32_t nx, int32_t ny, int32_t HalfX, int32_t HalfY, bool Square,
                            std::vector<double>& Result) {
  // Every cell is written below.
  Result.resize(size_t(nx) * size_t(ny));
  TRasterInterpolation w{HalfX, HalfY, Square};
  std::vector<float> table(size_t(2 * HalfX + 1) * size_t(2 * HalfY + 1));
  for (int32_t dx = -HalfX; dx <= HalfX; ++dx)
    for (int32_t dy = -HalfY; dy <= HalfY; ++dy)
      table[size_t(dx + HalfX) * size_t(2 * HalfY + 1) + size_t(dy + HalfY)] = w.Weight(dx, dy);
  std::vector<double> sum(static_cast<size_t>(ny)), weights(static_cast<size_t>(ny));
  for (int32_t i = 0; i < nx; ++i) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(weights.begin(), weights.end(), 0.0);
    for (int32_t dx = -HalfX; dx <= HalfX; ++dx) {
      const int32_t c = i + dx;
      if (c < 0 || c >= nx) continue;
      const float* column = Raw + size_t(c) * size_t(ny);
      // Points at the middle of the table row, so that a negative dy can index it directly.
      const float* wrow = table.data() + size_t(dx + HalfX) * size_t(2 * HalfY + 1) + size_t(HalfY);
      // Rows scattered from every non-zero value: the raster is sparse where
      // lines are far apart, and this skips the empty cells at once.
      for (int32_t r = 0; r < ny; ++r) {
        const float v = column[r];
        if (v == 0) continue;
        // Row j = r - dy sees this value at row offset dy.
        const int32_t lo = std::max(-HalfY, r - ny + 1), hi = std::min(HalfY, r);
        // The limits keep r - dy within 0 to ny - 1: for ny = 10, r = 9 and HalfY = 2 they are 0
        // and 2, so rows 9 to 7 receive the value.
        for (int32_t dy = lo; dy <= hi; ++dy) {
          const double wt = wrow[dy];
          sum[size_t(r - dy)] += wt * double(v);
          weights[size_t(r - dy)] += wt;
        }
      }
    }
    double* out = Result.data() + size_t(i) * size_t(ny);
    for (int32_t j = 0; j < ny; ++j) out[j] = weights[size_t(j)] > 0 ? sum[size_t(j)] / weights[size_t(j)] : 0.0;
  }
}

// Goes trace by trace, because a position may come from the trace's own header. The four limits
// are set together with Found, so a caller must look at Found before using them.
bool ScanLinesXYRange(const std::vector<std::string>& Lines, double& XMin, double& XMax, double& YMin, double& YMax,
                      bool& Found) {
  Found = false;
  for (const std::string& name : Lines) {
    if (!ReadLineHeader(name)) return false;
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    RecordFile f;
    if (!f.Open(name, recordSize, RecordFileMode::Read)) {
      ShowErrorAbort("error during reading file " + name);
      return false;
    }
    const int64_t records = f.SizeBytes() / recordSize;
    for (int64_t k = 0; k < records; ++k) {
      // An unreadable record ends this line only; the scan goes on with the next one.
      if (!ReadTraceRecord(f, TraceData, Profile.NumberOfSamples)) break;
      double x = 0, y = 0;
      GetTraceXYCoordinates(int32_t(k), "X", "Y", x, y);
      if (!Found) {
        XMin = XMax = x, YMin = YMax = y;
        Found = true;
      } else {
        XMin = std::min(XMin, x), XMax = std::max(XMax, x);
        YMin = std::min(YMin, y), YMax = std::max(YMax, y);
      }
    }
  }
  return true;
}
