/*
 * Gets the input of a tomography run ready: it brings ray data into one text file, scans that file
 * for ranges and apparent velocities, and fills run parameters from a raster or a batch file. The
 * scans and the zero test share one line reader, so they agree on which lines count and stop at
 * the same malformed line. Joining and converting both write the project's dummy file and redirect
 * the caller's file name to it, so scans belong after them and on the new name. The format check
 * comes before the conversion, which needs its short-format flag to pick the reader.
 */
#include <cmath>
#include <fstream>
#include <functional>

#include "modelling/runs/TomographySetup.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "modelling/engines/TomographyRun.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "picking/PickAsciiExport.h"
#include "picking/PickFiles.h"
#include "picking/PickListOperations.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/TomographyState.h"

namespace {

// Binary mode leaves the CR of a CR LF file at the end of each line, so readers here have to strip
// or tolerate it.
std::ifstream OpenText(const std::string& file) {
  return std::ifstream(ResolveCaseInsensitive(FromStoredName(file)), std::ios::binary);
}

// An empty string counts as blank too, since nothing is found in it.
bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// Every data line as its eight numbers, the second coordinate as the Parts
// of a 2D run read it (y into z, y := 0 with "y-coord."; y := 0 with
// "z-coord."); stops at the first line that does not hold them.
bool ForEachRay(const std::string& file, int32_t secondCoordinate, bool threeD,
                const std::function<void(double v[8])>& onRay) {
  // A true result only says that the file could be opened; it may have held no usable line, or
  // reading may have ended early at a malformed one.
  std::ifstream in = OpenText(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    double v[8];
    bool empty = false;
    if (!ParseTomographyLine(line, v, empty)) {
      if (empty) continue;
      break;
    }
    if (!threeD) {
      // v[0] is the time, v[2..4] the shot x, y, z and v[5..7] the receiver x, y, z. The copy must
      // precede the zeroing below: y values 2 and 5 become z values 2 and 5, and only then is y
      // cleared.
      if (secondCoordinate == 0) v[4] = v[3], v[7] = v[6];
      v[3] = v[6] = 0;
    }
    onRay(v);
  }
  return true;
}

}  // namespace

std::string DummyTomographyFilePath() { return ProjectFolderFile("ASCII", kDummyTomographyFileName); }

bool CombineTomographyDataFiles(const std::vector<std::string>& files, std::string& dataFile) {
  if (files.empty()) return false;
  if (files.size() == 1) {
    dataFile = files.front();
    return true;
  }
  const std::string dummy = DummyTomographyFilePath();
  // Opening the file serves as the test whether it exists; the question is skipped when it does
  // not.
  if (OpenText(dummy) && !AskYesNo("dummy output file already exists - overwrite?")) return false;
  // All input is gathered in memory before the dummy file is replaced. An unreadable input
  // therefore leaves the old dummy as it was, and the dummy may itself be one of the inputs.
  std::string text;
  for (const std::string& name : files) {
    std::ifstream in = OpenText(name);
    if (!in) {
      ShowErrorAbort("error during assigning ASCII-file " + name);
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (IsBlank(line)) continue;
      // Dropping a CR before adding CR LF gives one uniform line end, whichever style each input
      // file used.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text += line + "\r\n";
    }
  }
  if (!ReplaceFileWith(dummy, text, "error during assigning help ASCII-file ")) return false;
  dataFile = dummy;
  return true;
}

bool CheckTomographyDataFormat(const std::string& file, bool threeD, bool& shortFormat) {
  shortFormat = false;
  std::ifstream in = OpenText(file);
  if (!in) {
    ShowErrorAbort("error during assing datafile " + file);
    return false;
  }
  std::string line;
  // The first line alone decides. An empty file or an empty first line yields no items and so
  // counts as the short format.
  std::getline(in, line);
  int count = 0;
  int32_t pos = 0;
  while (count < 8) {
    std::string item;
    GetNextTextItem(line, pos, item);
    // A lone CR is the rest of the line end, not a value; counting it would make a line of seven
    // values look like eight.
    if (item.empty() || item == "\r") break;
    ++count;
  }
  shortFormat = count < 8;
  if (shortFormat && threeD) {
    ShowErrorAbort("3D-tomography - wrong dataformat for " + file);
    return false;
  }
  return true;
}

bool ChosenSecondCoordinateAlwaysZero(const std::string& file, int32_t chosen) {
  bool chosenZero = true, otherZero = true;
  // Passing 1 and true keeps y and z in their own columns, so both can be tested. Without any data
  // line both flags stay true and the result is false.
  ForEachRay(file, 1, true, [&](double v[8]) {
    const bool yZero = v[3] == 0 && v[6] == 0, zZero = v[4] == 0 && v[7] == 0;
    chosenZero = chosenZero && (chosen == 0 ? yZero : zZero);
    otherZero = otherZero && (chosen == 0 ? zZero : yZero);
  });
  return chosenZero && !otherZero;
}

bool ConvertTomographyDataFile(std::string& dataFile, bool shortFormat, bool flip, float altitudeReference,
                               bool restrictAngle, float maxAngle) {
  TPickList list;
  int32_t count = 0;
  bool error = false;
  std::string name = dataFile;
  LoadPickFile(count, list, error, name, true, false, false,
               shortFormat ? kPickFormatTomography2D : kPickFormatTomography3D, false);
  if (error) return false;
  if (flip) {
    bool any = false;
    for (int32_t n = 1; n <= count; ++n) {
      const TPickRecord& p = list.Pick(n);
      // The second coordinate sits in the Y fields after loading the short format and in the Z
      // fields after the long one.
      any = any || (shortFormat ? p.ShotY != 0 || p.ReceiverY != 0 : p.ShotZ != 0 || p.ReceiverZ != 0);
    }
    if (any)
      for (int32_t n = 1; n <= count; ++n) {
        TPickRecord& p = list.Pick(n);
        double& s = shortFormat ? p.ShotY : p.ShotZ;
        double& r = shortFormat ? p.ReceiverY : p.ReceiverZ;
        // Zero is left alone, as a coordinate not given. With a reference of 100, a value of 30
        // becomes 70 while 0 stays 0.
        if (s != 0) s = altitudeReference - s;
        if (r != 0) r = altitudeReference - r;
      }
  }
  // Runs after the flip, so the angle limit sees the flipped coordinates.
  if (restrictAngle) RestrictPicksToMaxAngle(count, list, maxAngle);
  TAsciiExportOptions options;
  options.Format = kExportTomography3D;
  TExportListing listing;
  bool failed = false;
  ExportPicksToAscii(count, list, failed, kDummyTomographyFileName, "", options, listing);
  if (failed) return false;
  // Changed only once the export has succeeded, so a failure leaves the caller with its former
  // file name.
  dataFile = DummyTomographyFilePath();
  return true;
}

// Keeps whole millions, cut towards zero: 3456789 gives 3000000, -2500000 gives -2000000, and
// exactly 1000000 gives 0.
double TomographyXOffsetOf(double x) {
  if (std::fabs(x) <= 1000000) return 0;
  return std::trunc(x / 1000000) * 1000000;
}

void ScanTomographyDataFile(const std::string& file, int32_t secondCoordinate, bool threeD, int32_t waveType,
                            double xOffset, TTomographyParameters& t) {
  bool first = true;
  ForEachRay(file, secondCoordinate, threeD, [&](double v[8]) {
    // The offset is taken off in double before the values are narrowed to float. Near 3.4 million
    // a float moves in steps of 0.25, which would blur the ranges.
    const double sx = v[2] - xOffset, rx = v[5] - xOffset;
    const double d = std::sqrt((sx - rx) * (sx - rx) + (v[4] - v[7]) * (v[4] - v[7]) + (v[3] - v[6]) * (v[3] - v[6]));
    // A time that is not positive gives velocity 0 instead of a division by zero. A distance of 10
    // in time 5 gives 2, or 2000 for wave types above 9.
    double velocity = v[0] > 0 ? d / v[0] : 0;
    if (waveType > 9) velocity *= 1000;
    const float range[6] = {float(std::min(sx, rx)), float(std::max(sx, rx)), float(std::min(v[3], v[6])),
                            float(std::max(v[3], v[6])), float(std::min(v[4], v[7])), float(std::max(v[4], v[7]))};
    // The first ray seeds the extremes, so earlier contents of the record do not leak in; without
    // any ray the record keeps its old values.
    if (first) {
      t.RayMinVelocity = t.RayMaxVelocity = float(velocity);
      for (int i = 0; i < 6; ++i) t.DataRange[size_t(i)] = range[i];
      first = false;
    }
    t.RayMinVelocity = std::min(t.RayMinVelocity, float(velocity));
    t.RayMaxVelocity = std::max(t.RayMaxVelocity, float(velocity));
    for (int i = 0; i < 6; i += 2) {
      t.DataRange[size_t(i)] = std::min(t.DataRange[size_t(i)], range[i]);
      t.DataRange[size_t(i + 1)] = std::max(t.DataRange[size_t(i + 1)], range[i + 1]);
    }
  });
}

TTomographyDataScan ScanTomographyDataStatistics(const std::string& file, int32_t secondCoordinate, bool threeD,
                                                 int32_t waveType) {
  TTomographyDataScan s;
  double sum = 0;
  int64_t n = 0;
  ForEachRay(file, secondCoordinate, threeD, [&](double v[8]) {
    const double d = std::sqrt((v[2] - v[5]) * (v[2] - v[5]) + (v[3] - v[6]) * (v[3] - v[6]) + (v[4] - v[7]) * (v[4] - v[7]));
    // Averages the velocities of the rays, not total length over total time: 10 and 30 give 20
    // whatever the lengths. Rays without a positive time add 0 but are counted.
    sum += v[0] > 0 ? d / v[0] : 0;
    ++n;
    if (!s.Any) {
      s.XMin = s.XMax = v[2];
      s.YMin = s.YMax = v[3];
      s.ZMin = s.ZMax = v[4];
      s.Any = true;
    }
    for (double x : {v[2], v[5]}) s.XMin = std::min(s.XMin, x), s.XMax = std::max(s.XMax, x);
    for (double y : {v[3], v[6]}) s.YMin = std::min(s.YMin, y), s.YMax = std::max(s.YMax, y);
    for (double z : {v[4], v[7]}) s.ZMin = std::min(s.ZMin, z), s.ZMax = std::max(s.ZMax, z);
  });
  s.MeanVelocity = n > 0 ? sum / double(n) : 0;
  if (waveType > 9) s.MeanVelocity *= 1000;
  return s;
}

void ReadTopRowsFromRaster(const std::string& startName, const TTomographyParameters& record, int32_t waveType,
                           std::vector<int32_t>& topRow) {
  const int32_t columns = record.NX + 1, rows = record.NZ + 1;
  // Sized by the raster, so that no column falls outside the table.
  topRow.assign(size_t(std::max(columns, kTopRowColumns)) + 1, 0);
  RasterBlockReader in;
  if (!in.Open(ProjectFolderFile("MODEL", startName + ".FDP"))) return;
  // The last row not above the threshold wins, counted from 1. For threshold 0 the column 0, 0,
  // 500, 600 gives 2, and a column wholly above it stays 0. Columns after a failed read also stay
  // 0.
  const float threshold = waveType >= 10 ? 1.0f : 0.0f;
  std::vector<float> values(size_t(std::max(rows, 1)));
  for (int32_t c = 1; c <= columns; ++c) {
    if (!in.ReadBlock(values.data(), rows, 12)) return;
    for (int32_t v = 0; v < rows; ++v)
      if (!(values[size_t(v)] > threshold)) topRow[size_t(c)] = v + 1;
  }
}

bool ReadTomographyBatchFile(const std::string& file, TTomographyBatch& batch) {
  batch = TTomographyBatch{};
  std::ifstream in = OpenText(file);
  if (!in) return false;
  std::string line;
  int32_t r = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    if (r == kTomographyBatchLines) {
      batch.ExtraLines = true;
      break;
    }
    ++r;
    std::vector<double>& row = batch.Rows[size_t(r)];
    int32_t pos = 0;
    std::string item;
    GetNextTextItem(line, pos, item);  // the label
    // An unreadable item is stored as 0 rather than skipped, so the values after it keep their run
    // number.
    while (int32_t(row.size()) < kTomographyBatchValues) {
      GetNextTextItem(line, pos, item);
      if (item.empty()) break;
      double v = 0;
      if (!TryParseReal(item, v)) v = 0;
      row.push_back(v);
    }
    // Each line overwrites the count, so the last line read decides it.
    batch.Runs = int32_t(row.size());
  }
  return true;
}

void ApplyTomographyBatchRun(const TTomographyBatch& batch, int32_t run, TTomographyParameters& t) {
  // Runs count from 1. A row too short for the run leaves its parameter untouched: with 5 and 10
  // in row 1, run 2 sets 10 iterations and run 3 keeps what the record held.
  auto value = [&](int r, double& v) {
    const auto& row = batch.Rows[size_t(r)];
    if (run < 1 || size_t(run) > row.size()) return false;
    v = row[size_t(run - 1)];
    return true;
  };
  auto rounded = [](double v) { return int32_t(std::nearbyint(v)); };
  double v = 0;
  if (value(1, v)) t.MaxIterations = rounded(v);
  if (value(2, v)) t.Threshold = float(v);
  if (value(3, v)) t.ModelChangeA = float(v);
  if (value(4, v)) t.ModelChangeB = float(v);
  if (value(5, v)) t.ConvergenceSearch = rounded(v);
  if (value(6, v)) t.MaxDefaultChange = float(v);
  if (value(7, v)) t.BasedOnIterationModel = v != 0;
  if (value(8, v)) t.DefaultDataVariance = float(v);
  if (value(9, v)) t.MaxBeamWidth = rounded(v);
  if (value(10, v)) t.AverageX = rounded(v);
  if (value(11, v)) t.AverageZ = rounded(v);
  if (value(12, v)) t.StatisticalCriterion = v != 0;
  if (value(13, v)) t.CheckNoRayArea = v != 0;
  if (value(14, v)) t.Beam = v != 0;
  if (value(15, v)) t.WeightedBeam = v != 0;
  if (value(16, v)) t.ForceFirstIteration = v != 0;
}
