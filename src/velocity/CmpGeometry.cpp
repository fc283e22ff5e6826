/*
 * Fills, stores and reloads the shot, receiver and midpoint geometry of a profile. The arrays in
 * CmpGeometry and PickUi share one index, trace number less one, and must be allocated for the
 * current trace count first. They are then filled either from the trace headers or from the
 * parameters of a standard geometry, and saving copies them into the headers of a new data file
 * that may replace the old one. The standard geometry's text file carries the parameters only, so
 * after loading it the geometry still has to be applied.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string_view>
#include <type_traits>

#include "velocity/CmpGeometry.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileConsistency.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "state/CmpGeometryState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kGeometryProgressStep = 1000;

std::string GeometryTraceText(int32_t i, int32_t n) {
  return "reading trace no: " + std::to_string(i) + " of " + std::to_string(n) + " ensembles";
}

// Opens the long operation that the caller has to close with EndLongOperation; for that reason the
// loops below leave by break and not by return.
void StartGeometryStatus(const std::string& first) {
  BeginLongOperation();
  StartStatusReport();
  AddStatusLine(first);
  AddStatusLine("from nr. 1 to " + std::to_string(Profile.NumberOfTraces) + " - please wait");
  AddStatusLine("");
  AddStatusLine("");
  SetProgressBar(Profile.NumberOfTraces, kGeometryProgressStep);
}

// Allocation gives each array the same length, so the length of one stands for all; 0 means
// nothing is allocated and the loops do not run.
size_t GeometrySize() { return CmpGeometry.CMPShotX.size(); }

// The root loses the direction, so the sign is taken from sum: differences 3 and -4 with sum -1
// give -5.
double SignedLength(double dx, double dy, double sum) {
  const double d = std::sqrt(dx * dx + dy * dy);
  return sum < 0 ? -d : d;
}

std::string_view TrimmedField(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Zero counts as positive. PolarAlongLine needs this: for a point straight across the line the
// angle alone carries the side, and a factor of 0 would wipe out the distance.
double SignOf(double v) { return v >= 0 ? 1 : -1; }

// Angle and signed distance of a point (along, across) of the local line
// direction a.
void PolarAlongLine(double along, double across, double a, double& angle, double& distance) {
  // atan covers half a turn only, and the signed distance supplies the other half. With a = 0,
  // along = -3 and across = 4 the angle is about -0.927 and the distance -5, which the caller's
  // cosine and sine turn back into (-3, 4).
  angle = along != 0 ? std::atan(across / along) + a : (across >= 0 ? a + std::numbers::pi / 2 : a - std::numbers::pi / 2);
  distance = SignOf(along) * std::sqrt(along * along + across * across);
}

double LineAzimuth(double dx, double dy) {
  // Takes the angle of the absolute slope and folds it by the signs of both differences: dx = -1,
  // dy = 1 gives pi - pi / 4, and dx = 1, dy = -1 gives 2 pi - pi / 4.
  double a = dx != 0 ? std::atan(std::abs(dy / dx)) : 0;
  if (dy > 0 && dx < 0) a = std::numbers::pi - a;
  else if (dy < 0 && dx < 0) a = std::numbers::pi + a;
  else if (dy < 0 && dx > 0) a = 2 * std::numbers::pi - a;
  return a;
}

}  // namespace

// Discards any earlier geometry and starts from zeros. The zeros matter, since
// ComputeMissingMidpoints takes midpoints that are all zero as not given.
void AllocateCMPGeometryArrays(bool& Error) {
  Error = false;
  FreeCMPGeometryArrays();
  const size_t n = size_t(std::max(Profile.NumberOfTraces, 0));
  CmpGeometryState& g = CmpGeometry;
  for (auto* a : {&g.CMPSortNumbers2, &g.CMPSortNumbers3, &g.CMPSortNumbers4, &g.CMPSortNumbers5,
                  &g.CMPTraceIntValues, &PickUi.CMPSortNumbers1})
    a->assign(n, 0);
  for (auto& a : g.CMPGeometryArrays) a.assign(n, 0);
  for (auto* a : {&g.CMPShotX, &g.CMPShotY, &g.CMPReceiverX, &g.CMPReceiverY, &g.CMPMidpointX, &g.CMPMidpointY,
                  &g.CMPOffsets, &PickUi.CMPTracePositions})
    a->assign(n, 0.0);
  g.CMPGeometryAllocated = true;
}

void FreeCMPGeometryArrays() {
  CmpGeometryState& g = CmpGeometry;
  for (auto* a : {&g.CMPSortNumbers2, &g.CMPSortNumbers3, &g.CMPSortNumbers4, &g.CMPSortNumbers5,
                  &g.CMPTraceIntValues, &PickUi.CMPSortNumbers1})
    std::vector<int32_t>().swap(*a);
  for (auto& a : g.CMPGeometryArrays) std::vector<int32_t>().swap(a);
  for (auto* a : {&g.CMPShotX, &g.CMPShotY, &g.CMPReceiverX, &g.CMPReceiverY, &g.CMPMidpointX, &g.CMPMidpointY,
                  &g.CMPOffsets, &PickUi.CMPTracePositions})
    std::vector<double>().swap(*a);
  g.CMPGeometryAllocated = false;
}

// Works on the whole set or not at all: a single nonzero midpoint coordinate shows that midpoints
// were given, and then even a trace whose midpoint is (0, 0) stays as it is.
void ComputeMissingMidpoints() {
  CmpGeometryState& g = CmpGeometry;
  const size_t n = GeometrySize();
  for (size_t i = 0; i < n; ++i)
    if (g.CMPMidpointX[i] != 0 || g.CMPMidpointY[i] != 0) return;
  for (size_t i = 0; i < n; ++i) {
    g.CMPMidpointX[i] = (g.CMPShotX[i] + g.CMPReceiverX[i]) / 2;
    g.CMPMidpointY[i] = (g.CMPShotY[i] + g.CMPReceiverY[i]) / 2;
  }
}

void ReadGeometryFromTraceHeaders(bool& Error) {
  Error = false;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile file;
  if (!file.Open(Files.DataFileNames[1], size, RecordFileMode::Read)) {
    Error = true;
    return;
  }
  CmpGeometryState& g = CmpGeometry;
  // Bounded by the arrays as well as by the profile, as the trace count may have changed since
  // allocation.
  const int32_t n = std::min<int32_t>(Profile.NumberOfTraces, int32_t(GeometrySize()));
  StartGeometryStatus("geometry is read in from trace headers");
  auto data = std::make_unique<FilterArray>();
  bool failed = false;
  for (int32_t i = 1; i <= n; ++i) {
    if (!ReadTraceRecord(file, *data, Profile.NumberOfSamples)) {
      failed = true;
      break;
    }
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    const size_t k = size_t(i - 1);
    g.CMPShotX[k] = h.ShotX;
    g.CMPShotY[k] = h.ShotY;
    g.CMPReceiverX[k] = h.ReceiverX;
    g.CMPReceiverY[k] = h.ReceiverY;
    g.CMPMidpointX[k] = h.CMPX;
    g.CMPMidpointY[k] = h.CMPY;
    // This offset has no sign, whereas ApplyStandardGeometry stores a signed one.
    g.CMPOffsets[k] = std::hypot(h.ReceiverX - h.ShotX, h.ReceiverY - h.ShotY);
    PickUi.CMPTracePositions[k] = double(i - 1) * Profile.TraceIncrement + Profile.ProfileStart;
    g.CMPTraceIntValues[k] = h.FieldRecordNumber;
    if (ReportProgress(i, kGeometryProgressStep, GeometryTraceText(i, Profile.NumberOfTraces), Flags.CancelFlag))
      break;
  }
  ComputeMissingMidpoints();
  // Reached after a read failure and a cancel too. The arrays then hold the new geometry up to the
  // last trace read and older values beyond it, so a caller must heed Error.
  const bool cancelled = !EndLongOperation();
  if (cancelled || failed) Error = true;
  Flags.CancelFlag = false;
  file.Close();
}

// Writes a full copy of the primary data with the array geometry in its trace headers to the
// scratch set, and with Replace puts that copy in place of the data file. The samples pass through
// as read.
void SaveGeometryToTraceHeaders(bool& Error, bool& GeometryChanged, bool Replace) {
  // The geometry goes into the trace headers; the line's own header is
  // written back as it stands.
  const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
  const std::string dummyData = (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string();
  Files.OutputDataFileName = dummyData;
  Files.OutputHeaderFileName = (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.PAR").string();
  Error = false;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile input;
  ScratchRecordFile output;
  if (!input.Open(Files.DataFileNames[1], size, RecordFileMode::Read) || !output.Create(dummyData, size)) {
    ShowErrorAbort("error during opening dummy outputfile");
    Error = true;
    return;
  }
  CmpGeometryState& g = CmpGeometry;
  const int32_t n = std::min<int32_t>(Profile.NumberOfTraces, int32_t(GeometrySize()));
  StartGeometryStatus("save geometry");
  auto data = std::make_unique<FilterArray>();
  auto record = std::make_unique<TTraceRecordWithSamples>();
  int32_t written = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (!ReadTraceRecord(input, *data, Profile.NumberOfSamples)) {
      Error = true;
      break;
    }
    *record = CurrentTraceHeader;
    const size_t k = size_t(i - 1);
    record->ShotX = g.CMPShotX[k];
    record->ShotY = g.CMPShotY[k];
    record->ReceiverX = g.CMPReceiverX[k];
    record->ReceiverY = g.CMPReceiverY[k];
    record->CMPX = g.CMPMidpointX[k];
    record->CMPY = g.CMPMidpointY[k];
    record->Distance = g.CMPOffsets[k];
    // The numbers of CMP, shot and receiver come from the sort arrays, which hold zeros after
    // allocation; they must have been assigned before saving, or zeros go into the headers.
    record->CMPNumber = g.CMPSortNumbers4[k];
    record->ShotNumber = g.CMPSortNumbers2[k];
    record->ReceiverNumber = g.CMPSortNumbers3[k];
    record->TraceNumber = i;
    bool failed = false;
    WriteTraceRecord(output, *data, *record, Profile.NumberOfSamples, dummyData, size, failed);
    if (failed) {
      Error = true;
      break;
    }
    // Counts only traces written in full, so a loop that ended early shows up below as written <
    // n.
    written = i;
    if (ReportProgress(i, kGeometryProgressStep, GeometryTraceText(i, Profile.NumberOfTraces), Flags.CancelFlag))
      break;
  }
  input.Close();
  const bool cancelled = !EndLongOperation();
  if (cancelled || written < n) Error = true;
  Flags.CancelFlag = false;
  // Only a complete copy is kept, and only a complete copy may replace the data file.
  if (Error || !output.Publish()) {
    Error = true;
    return;
  }
  WriteHeaderRecord(HeaderRecordToWrite({&asRead}), false);
  if (!Replace) return;
  // The copy is made under the replacement's own name. A failed copy_file sets ec, and the test
  // below then never gets as far as Commit.
  ScratchFile replacement(Files.DataFileNames[1]);
  std::error_code ec;
  std::filesystem::copy_file(ResolveCaseInsensitive(FromStoredName(dummyData)), replacement.Name(),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec || !replacement.Commit()) {
    ShowErrorAbort("error during writing file " + ShownName(Files.DataFileNames[1]));
    Error = true;
    return;
  }
  WriteEditedHeader({&asRead}, Files.DataFileNames[1], Files.InputHeaderFileName);
  // Cleared only once the data file itself has been replaced; a save without Replace leaves the
  // geometry marked as changed. The positions are loaded again because the headers behind them are
  // new.
  GeometryChanged = false;
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
}

// Traces come in groups of ChannelCount, one shot per group. Kind 0 moves the receivers along with
// the shot, Kind 1 keeps them fixed; Direction picks the axes, 4 following positions already held
// in the shot arrays. G is adjusted in place, so the caller sees the corrected trace range and
// receiver positions.
void ApplyStandardGeometry(TStandardGeometry& G, bool NonEquidistant, const std::vector<double>& ReceiverTable,
                           bool& Error) {
  const int32_t N = G.ChannelCount;
  Error = true;
  int32_t S = RoundToInt(G.ShotIncrement) * N;
  if (S < 1) S = N;
  // Refusing a channel count below 1 here keeps the later division and remainder by N off zero.
  if (N < 1 || (G.Kind != 0 && G.Kind != 1)) {
    ShowErrorCancel("error - channel nr <= 0");
    return;
  }
  if (G.ShotIncrement == 0 && G.Direction != 4) {
    if (!AskYesNo("shot increment = 0")) return;
  } else if (G.ReceiverIncrement == 0) {
    if (!AskYesNo("receiver increment = 0")) return;
  }
  Error = false;
  G.FirstTrace = G.FirstTrace <= 0 ? 1 : std::min(G.FirstTrace, Profile.NumberOfTraces);
  G.LastTrace = std::min(G.LastTrace, Profile.NumberOfTraces);

  const float inc = G.ReceiverIncrement;
  // A moving spread may have a gap around the shot. The first run goes from FirstReceiver to
  // nearEnd, the second from farStart to LastReceiver, and a negative increment swaps the two
  // inner ends. Being references, they write their corrections into G.
  float& nearEnd = inc >= 0 ? G.LeftReceiver : G.RightReceiver;
  float& farStart = inc >= 0 ? G.RightReceiver : G.LeftReceiver;
  int32_t firstRun = 0;
  if (G.Kind == 1 && !NonEquidistant) {
    const float length = N < 2 ? 0 : float(N - 1) * inc;
    if (std::abs(G.LastReceiver - G.FirstReceiver - length) > 1e-6f) {
      ShowWarning("last receiver position in fixed line geometry has been changed");
      G.LastReceiver = G.FirstReceiver + length;
    }
  } else if (G.Kind == 0 && !NonEquidistant && inc != 0) {
    const bool nearBeyond = inc >= 0 ? G.LeftReceiver > G.FirstReceiver : G.FirstReceiver > G.RightReceiver;
    // With no first run its end is put one increment before its start, which makes firstRun 0 and
    // lets all channels count from farStart.
    if (!nearBeyond) nearEnd = G.FirstReceiver - inc;
    // Receivers from -12 to -1 and from 1 to 12 at increment 1 give two runs of 12, so 24 channels
    // fit unchanged.
    firstRun = RoundToInt((nearEnd - G.FirstReceiver) / inc) + 1;
    const int32_t secondRun = RoundToInt((G.LastReceiver - farStart) / inc) + 1;
    const bool lastBeyondNear = inc >= 0 ? G.LastReceiver > G.LeftReceiver : G.LastReceiver < G.RightReceiver;
    const char* changed = "receiver position in moving line geometry have been changed";
    if (N < firstRun) {
      ShowWarning(changed);
      nearEnd = farStart = G.FirstReceiver + float(N - 1) * inc;
      G.LastReceiver = nearEnd;
    } else if (N != firstRun && N < firstRun + secondRun) {
      ShowWarning(changed);
      nearEnd = G.FirstReceiver + float(firstRun - 1) * inc;
      // The second run is cut to the channels left over: in the example above 20 channels leave 8,
      // and LastReceiver becomes 1 + 7 = 8. Too many channels lengthen it by the same formula.
      G.LastReceiver = farStart + float(N - firstRun - 1) * inc;
    } else if (N > firstRun + secondRun) {
      ShowWarning(changed);
      G.LastReceiver = farStart + float(N - firstRun - 1) * inc;
    } else if (N == firstRun && secondRun > 0 && lastBeyondNear) {
      ShowWarning(changed);
      farStart = nearEnd;
      G.LastReceiver = nearEnd;
    }
  } else if (G.Kind == 0 && !NonEquidistant) {
    firstRun = N;  // no increment: every channel at the first receiver
  }
  firstRun = std::max(firstRun, 0);

  CmpGeometryState& g = CmpGeometry;
  const int32_t last = std::min<int32_t>(G.LastTrace, int32_t(GeometrySize()));
  // Copied because the loop overwrites CMPShotX and CMPShotY while later traces still look back at
  // the measured positions. Those arrays must hold the measured positions on entry.
  const std::vector<double> gpsX = G.Direction == 4 ? g.CMPShotX : std::vector<double>();
  const std::vector<double> gpsY = G.Direction == 4 ? g.CMPShotY : std::vector<double>();
  auto gps = [&](int32_t trace, double& x, double& y) {
    const bool inside = trace >= 1 && size_t(trace) <= gpsX.size();
    x = inside ? gpsX[size_t(trace - 1)] : 0;
    y = inside ? gpsY[size_t(trace - 1)] : 0;
  };
  auto table = [&](int32_t w) { return size_t(w) < ReceiverTable.size() ? ReceiverTable[size_t(w)] : 0.0; };
  const double so = G.ShotOffset, ro = G.ReceiverOffset;
  for (int32_t i = G.FirstTrace; i <= last; ++i) {
    const int32_t w = (i - G.FirstTrace) % N;
    const size_t k = size_t(i - 1);
    // The integer division numbers the shot and w the channel: with N = 24, the trace 50 places
    // after the first belongs to shot 2, channel 2, both counted from 0.
    double u = double((i - G.FirstTrace) / N) * G.ShotIncrement + G.ShotStart;
    if (G.Direction == 4) u = G.ShotStart;
    double c;
    if (G.Kind == 0) {
      if (NonEquidistant) c = u + table(w);
      else if (w < firstRun) c = u + G.FirstReceiver + double(w) * inc;
      else c = u + farStart + double(w - firstRun) * inc;
    } else {
      // A fixed spread has absolute positions, so the shot position u is not added as it is for
      // the moving one.
      c = NonEquidistant ? table(w) : G.FirstReceiver + double(w) * inc;
    }
    if (G.Direction == 4) {
      double gx, gy, x0, y0;
      gps(i, gx, gy);
      if (i <= S) {
        gps(S, gx, gy);
        gps(1, x0, y0);
      } else {
        // The local direction runs from the start of a group S / N groups back to this trace. With
        // N = 24, S = 48 and FirstTrace 1, trace 60 has w = 11 and looks back to trace 1. The
        // first S traces share the direction from trace 1 to trace S.
        gps(i - w - (S / N) * N, x0, y0);
      }
      const double dx = gx - x0, dy = gy - y0;
      // Fetched again because the branch above may have put trace S here, while the offsets must
      // be laid out from this trace's own position.
      gps(i, gx, gy);
      const double a = LineAzimuth(dx, dy);
      double shotAngle, shotDistance, receiverAngle, receiverDistance;
      PolarAlongLine(G.ShotStart, so, a, shotAngle, shotDistance);
      PolarAlongLine(c, ro, a, receiverAngle, receiverDistance);
      g.CMPShotX[k] = gx + shotDistance * std::cos(shotAngle);
      g.CMPShotY[k] = gy + shotDistance * std::sin(shotAngle);
      g.CMPReceiverX[k] = gx + receiverDistance * std::cos(receiverAngle);
      g.CMPReceiverY[k] = gy + receiverDistance * std::sin(receiverAngle);
      g.CMPMidpointX[k] = (g.CMPShotX[k] + g.CMPReceiverX[k]) / 2;
      g.CMPMidpointY[k] = (g.CMPShotY[k] + g.CMPReceiverY[k]) / 2;
      const double rx = g.CMPReceiverX[k] - g.CMPShotX[k], ry = g.CMPReceiverY[k] - g.CMPShotY[k];
      g.CMPOffsets[k] = SignedLength(rx, ry, rx + ry);
    } else {
      if (G.Direction == 0) {
        g.CMPShotX[k] = u;
        g.CMPShotY[k] = so;
        g.CMPReceiverX[k] = c;
        g.CMPReceiverY[k] = ro;
        g.CMPMidpointX[k] = (u + c) / 2;
        g.CMPMidpointY[k] = (so + ro) / 2;
      } else {
        // Direction 1 runs shots and receivers along y; 2 turns the receivers and 3 the shots
        // along x.
        g.CMPShotX[k] = G.Direction == 3 ? u : so;
        g.CMPShotY[k] = G.Direction == 3 ? so : u;
        g.CMPReceiverX[k] = G.Direction == 2 ? c : ro;
        g.CMPReceiverY[k] = G.Direction == 2 ? ro : c;
        g.CMPMidpointX[k] = (so + ro) / 2;
        g.CMPMidpointY[k] = (u + c) / 2;
      }
      g.CMPOffsets[k] = SignedLength(c - u, ro - so, (c - u) + (ro - so));
    }
    if (k < PickUi.CMPTracePositions.size())
      PickUi.CMPTracePositions[k] = double(i - 1) * Profile.TraceIncrement + Profile.ProfileStart;
  }
}

void SaveStandardGeometryFile(const TStandardGeometry& G, bool& Error) {
  Error = false;
  std::string name;
  // A cancelled dialog or an empty name ends the save without an error.
  if (!InputText("standard geometry", "enter filename of standard geometry without extension", name) ||
      name.empty())
    return;
  const std::string path = (std::filesystem::path(Dirs.ProjectDirectory) / "ASCII" / (name + ".STD")).string();
  if (!IsSafeNewFileName(name)) {
    ShowErrorAbort("error during opening outputfile " + path);
    Error = true;
    return;
  }
  std::string text;
  auto integer = [&](int32_t v) { text += std::to_string(v) + "\r\n"; };
  // Read by other programs: "." whatever the separator in force.
  auto real = [&](float v) {
    std::string s = ScientificText(v, 15, 4);
    std::replace(s.begin(), s.end(), DecimalSeparator(), '.');
    text += s + "\r\n";
  };
  // The file has no field names, only fourteen lines in fixed order. LoadStandardGeometryFile
  // finds each value by its line number, so the order must change in both places together.
  integer(G.ChannelCount);
  integer(G.FirstTrace);
  integer(G.LastTrace);
  for (float v : {G.ShotStart, G.ShotIncrement, G.ShotOffset, G.ReceiverIncrement, G.ReceiverOffset, G.FirstReceiver,
                  G.LeftReceiver, G.RightReceiver, G.LastReceiver})
    real(v);
  integer(G.Kind);
  integer(G.Direction);
  if (!ReplaceFileWith(path, text, "error during opening outputfile ")) Error = true;
}

void LoadStandardGeometryFile(TStandardGeometry& G, bool& Error, const std::string& FileName) {
  Error = false;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
  if (!in) {
    ShowErrorAbort("error during opening Inputfile " + FileName);
    Error = true;
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return that SaveStandardGeometryFile writes, so files with either line
    // ending load alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // A line that is no number of its field's kind makes the file no geometry
  // file: it is refused whole and the geometry stays as it was.
  TStandardGeometry read = G;
  bool junk = false;
  auto number = [&](size_t k, auto& target) {
    using T = std::remove_reference_t<decltype(target)>;
    // A file that ends early leaves the remaining fields at the values copied from G, and an empty
    // line does the same for its own field.
    if (k >= lines.size() || junk) return;
    const std::string_view field = TrimmedField(lines[k]);
    double v = 0;
    // Whole-number fields refuse fractions and values that do not fit: 12.5 as a channel count
    // makes the file junk, and the range test keeps the cast below defined.
    if (!field.empty() && (!ParseFileNumber(field, v) || !std::isfinite(v) ||
                           (std::is_integral_v<T> && (v != std::trunc(v) || std::fabs(v) > 2147483647.0)))) {
      junk = true;
      return;
    }
    target = static_cast<T>(v);
  };
  number(0, read.ChannelCount);
  number(1, read.FirstTrace);
  number(2, read.LastTrace);
  number(3, read.ShotStart);
  number(4, read.ShotIncrement);
  number(5, read.ShotOffset);
  number(6, read.ReceiverIncrement);
  number(7, read.ReceiverOffset);
  number(8, read.FirstReceiver);
  number(9, read.LeftReceiver);
  number(10, read.RightReceiver);
  number(11, read.LastReceiver);
  number(12, read.Kind);
  number(13, read.Direction);
  if (junk) {
    ShowErrorAbort("error during reading Inputfile " + FileName);
    Error = true;
    return;
  }
  G = read;
}
