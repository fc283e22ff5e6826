/*
 * Turns model rasters into profile data files and back, mixes two data files by layer number, and
 * zeroes tomography samples outside the covered area. Profile is filled first, from a parameter
 * file, from a data file's header or by the caller; its trace and sample counts then size the
 * loops. The names in Files are set before headers are read or written. Data files are built as
 * scratch files and published after the last trace, and where a header is written it follows the
 * published data.
 */
#include <algorithm>
#include <memory>

#include "modelling/raster/RasterConversions.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "core/WholeProfile.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kValueWidth = 12;

// Swaps the last three characters for PAR, so LINE.DAT gives LINE.PAR; a name shorter than three
// characters gives just PAR.
std::string ParHeaderName(const std::string& data) {
  return data.substr(0, data.size() >= 3 ? data.size() - 3 : 0) + "PAR";
}

// ReadParameterFile is given no name, so the header name has to be in Files before the call.
void ReadHeaderOf(const std::string& data) {
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  ReadParameterFile(0, 0, 0);
}

void SetOutputNames(const std::string& data) {
  Files.OutputDataFileName = data;
  Files.OutputHeaderFileName = Files.HeaderFileName = Files.NewHeaderFileName = ParHeaderName(data);
}

std::string ProjectFile(const std::string& name) {
  std::string dir = Dirs.ProjectDirectory;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + name;
}

}  // namespace

void ConvertRasterToDataFile(const std::string& RasterFile, const std::string& DataFile, int32_t RasterKind,
                             bool ThreeD) {
  Files.DataFileNames[7] = DataFile;
  TModelParameters r;
  ReadFDParameterFile(r, RasterFile.substr(0, RasterFile.size() >= 4 ? RasterFile.size() - 4 : 0) + ".FDR");
  // NX, NY and NZ are last indices, so each count is one more: NX = 100 and NY = 4 give 101
  // traces, or 505 in 3D. The product is clamped before it goes into the 32-bit field.
  const int64_t traces = int64_t(r.NX + 1) * (ThreeD ? int64_t(r.NY + 1) : 1);
  Profile.NumberOfTraces = int32_t(std::clamp<int64_t>(traces, 0, INT32_MAX));
  Profile.NumberOfSamples = uint16_t(std::clamp(r.NZ + 1, 0, 65000));
  Profile.TimeIncrement = Profile.TraceIncrement = Profile.LineIncrement = r.DeltaX;
  Profile.StartX = r.XStart;
  Profile.EndX = r.XEnd;
  Profile.StartTime = r.ZStart;
  if (RasterKind == 1) {
    const int mode = ModellingWindow.SHWaveMode;
    const std::string unit = GlobalSettings.ModelDistanceUnit;
    const bool elastic = r.WaveType > 4;
    if (mode == 0) Plot.AmplitudeUnit = elastic ? "vp (" + unit + "/s)" : std::string("epsilon");
    else if (mode == 1) Plot.AmplitudeUnit = elastic ? "vs (" + unit + "/s)" : std::string("mue");
    else if (mode == 2) Plot.AmplitudeUnit = elastic ? std::string("density (g/cm³)") : std::string("sigma (S/m)");
  } else {
    Plot.AmplitudeUnit = std::string("values");
  }
  Profile.DataFormatCode = 1;
  Profile.SpareInt2 = 0;
  Profile.ProfileDirectionAxis = std::string("X");
  Profile.DistanceDimension = Profile.TimeDimension = GlobalSettings.ModDefDistDimChoice;
  Plot.XAxisCaption = "distance [" + Profile.DistanceDimension + "]";
  Plot.YAxisCaption = "depth [" + Profile.DistanceDimension + "]";
  Plot.PlotMode = "Pointmode";
  Profile.InputValueScaling = 1;
  SetOutputNames(DataFile);
  ClearCurrentTraceHeader();

  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  ScratchRecordFile out;
  RasterBlockReader in;
  const bool opened = out.Create(DataFile, recordSize) && in.Open(RasterFile);
  float smallest = 0, largest = 0;
  bool failed = false;
  if (opened) {
    auto data = std::make_unique<FilterArray>();
    std::vector<float> column(Profile.NumberOfSamples);
    const int32_t n = Profile.NumberOfSamples;
    bool first = true, readable = true;
    for (int32_t t = 1; t <= Profile.NumberOfTraces && !failed; ++t) {
      // After the first block that cannot be read, readable stays false and each remaining trace
      // is zeros, so the file still gets its full number of traces. The fill also clears values a
      // failed ReadBlock had already stored.
      if (readable) readable = in.ReadBlock(column.data(), n, kValueWidth);
      if (!readable) std::fill(column.begin(), column.end(), 0.0f);
      for (int32_t s = 1; s <= n; ++s) {
        const float v = column[size_t(s - 1)];
        (*data)[size_t(s)] = v;
        if (first) smallest = largest = v, first = false;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
      }
      // A 3D raster holds its lines one after another, NX + 1 traces each: with NX = 2 the number
      // goes up at traces 1, 4 and 7.
      if (ThreeD && (t - 1) % (r.NX + 1) == 0) CurrentTraceHeader.EnsembleNumber += 1;
      WriteTraceRecord(out, *data, CurrentTraceHeader, n, DataFile, recordSize, failed);
    }
  }
  // Without all its traces the profile is not made: no header without them.
  ProfilePublication publication(DataFile);
  if (!opened || failed || !out.Publish()) return;
  Plot.AmplitudeZeroLevel = 0;
  Plot.PlotScale = 1;
  // Centres the display on the middle of the range: values from 1 to 9 give a zero level of 5 and
  // a scale of 4096 / 8 = 512. A constant raster keeps 0 and 1, which avoids a division by zero.
  if (largest > smallest) {
    Plot.AmplitudeZeroLevel = (double(largest) + smallest) / 2;
    Plot.PlotScale = float(4096.0 / (double(largest) - smallest));
  }
  publication.WriteHeader(PublishedCheck(false));
}

void ConvertDataFileToRaster(const std::string& DataFile, std::string& RasterName) {
  ReadHeaderOf(DataFile);
  RasterName = ProjectFolderFile("MODEL", "dummy.fdp");
  const std::string layerName = RasterName.substr(0, RasterName.size() - 1) + "i";
  RecordFile in;
  std::string values, layers;
  const int32_t n = Profile.NumberOfSamples;
  if (OpenTraceFileForReading(in, DataFile)) {
    auto data = std::make_unique<FilterArray>();
    std::vector<float> ones(size_t(std::max(n, 1)), 1.0f);
    for (int32_t t = 1; t <= Profile.NumberOfTraces; ++t) {
      if (!ReadTraceRecord(in, *data, n)) break;
      // Samples start at index 1 of the trace array. In the layer raster each cell is 1, and
      // decimals of -1 ask for whole numbers.
      AppendRasterBlock(values, data->data() + 1, n, kValueWidth, 4);
      AppendRasterBlock(layers, ones.data(), n, kValueWidth, -1);
    }
  }
  if (!ReplaceFileWith(RasterName, values) || !ReplaceFileWith(layerName, layers)) {
    RasterName.clear();
    return;
  }
  TModelParameters r;
  InitFDParameters(r);
  r = TModelParameters{};
  r.XStart = float(Profile.ProfileStart);
  r.XEnd = float(Profile.ProfileStart + double(Profile.NumberOfTraces - 1) * Profile.TraceIncrement);
  r.ZStart = float(Profile.StartTime);
  // Cells are square: the depth step is the trace step.
  r.ZEnd = float(Profile.StartTime + double(n - 1) * Profile.TraceIncrement);
  r.DeltaX = Profile.TraceIncrement;
  r.NX = Profile.NumberOfTraces - 1;
  r.NZ = n - 1;
  r.NY = 0;
  r.SourceType = -1;
  r.WaveType = 0;
  WriteFDParameterFile(r, "dummy");
}

void MixRasterFiles(const std::string& FirstFile, const std::string& SecondFile, const std::string& LayerRaster) {
  ReadHeaderOf(FirstFile);
  const std::string output = Files.DataFileNames[7];
  SetOutputNames(output);
  ClearCurrentTraceHeader();
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const int32_t n = Profile.NumberOfSamples;
  RecordFile first, second;
  ScratchRecordFile out;
  RasterBlockReader layers;
  if (!OpenTraceFileForReading(first, FirstFile) || !OpenTraceFileForReading(second, SecondFile) ||
      !layers.Open(LayerRaster) || !out.Create(output, recordSize))
    return;
  auto a = std::make_unique<FilterArray>(), b = std::make_unique<FilterArray>(), o = std::make_unique<FilterArray>();
  std::vector<float> layer(size_t(std::max(n, 1)));
  int32_t written = 0;
  bool failed = false;
  for (int32_t t = 1; t <= Profile.NumberOfTraces && !failed; ++t) {
    // An input that runs out ends the mix at the last complete trace, which is still published; a
    // failed write publishes nothing.
    if (!layers.ReadBlock(layer.data(), n, kValueWidth)) break;
    if (!ReadTraceRecord(first, *a, n) || !ReadTraceRecord(second, *b, n)) break;
    // Layer numbers are read as floats, so they are rounded before comparing. In a column of 1, 1,
    // 2, 3, 3 the bottom layer is 3, and samples 4 and 5 come from the second file.
    const long bottom = std::lrint(layer[size_t(n - 1)]);
    for (int32_t s = 1; s <= n; ++s) (*o)[size_t(s)] = std::lrint(layer[size_t(s - 1)]) == bottom ? (*b)[size_t(s)] : (*a)[size_t(s)];
    WriteTraceRecord(out, *o, CurrentTraceHeader, n, output, recordSize, failed);
    if (!failed) ++written;
  }
  if (failed || !out.Publish()) return;
  // The header counts the traces the mix holds.
  Profile.NumberOfTraces = written;
  WriteParameterFile(false);
}

// Works in two passes: first row 1 and the row below each TopRow entry, then the inner cells.
// Flags carried along replace the searches of CompleteCoverageMaskLiteral, so the rules and the
// order of visits must stay the same in both functions.
void CompleteCoverageMask(TCoverageMask& m, const std::vector<int32_t>& TopRow, double xMin, double increment,
                          double dataXMin, double dataXMax) {
  const int32_t nt = m.Traces, ns = m.Samples;
  auto top = [&](int32_t t) { return size_t(t) < TopRow.size() ? TopRow[size_t(t)] : 0; };
  // Row 1 of the traces after t is not changed before t is reached.
  std::vector<int32_t> lastInRow1(size_t(nt) + 2, 0);
  // Each entry holds the nearest trace from t onwards that is covered in row 1, or 0 if there is
  // none: with traces 2 and 5 of 6 covered the entries are 2, 2, 5, 5, 5, 0. The element at nt + 1
  // ends the chain.
  for (int32_t t = nt; t >= 1; --t) lastInRow1[size_t(t)] = m.At(t, 1) ? t : lastInRow1[size_t(t + 1)];
  bool leftInRow1 = false;
  for (int32_t t = 1; t <= nt; ++t) {
    const double x = xMin + double(t - 1) * increment;
    // A TopRow of 3 marks row 4; a TopRow of 0 marks nothing here and leaves row 1 to the gap rule
    // below.
    if (x >= dataXMin && x <= dataXMax && 1 < top(t) + 1 && top(t) + 1 <= ns) m.At(t, top(t) + 1) = 1;
    if (top(t) == 0 && m.At(t, 1) == 0 && leftInRow1 && lastInRow1[size_t(t + 1)] > t) m.At(t, 1) = 1;
    leftInRow1 = leftInRow1 || m.At(t, 1);
  }
  // The next pass changes only cells with neighbours on all four sides, which a smaller mask does
  // not have.
  if (nt < 3 || ns < 3) return;
  // Cells of the traces right of t and below s are still as they were when
  // t is reached; the cells left and above have their final values.
  std::vector<int32_t> rightmost(size_t(ns) + 1, 0);
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t s = 1; s <= ns; ++s)
      if (m.At(t, s)) rightmost[size_t(s)] = t;
  std::vector<uint8_t> left(size_t(ns) + 1, 0);
  for (int32_t s = 1; s <= ns; ++s) left[size_t(s)] = m.At(1, s);
  for (int32_t t = 2; t <= nt - 1; ++t) {
    int32_t lowest = 0;
    for (int32_t s = ns; s >= 1; --s)
      if (m.At(t, s)) {
        lowest = s;
        break;
      }
    bool above = m.At(t, 1) != 0;
    for (int32_t s = 2; s <= ns - 1; ++s) {
      // With rows 2 and 6 of a trace covered, rows 3 to 5 are filled; covered traces on both sides
      // of a cell do the same along a row.
      if (!m.At(t, s) && ((above && lowest > s) || (left[size_t(s)] && rightmost[size_t(s)] > t))) m.At(t, s) = 1;
      above = above || m.At(t, s);
    }
    // Takes in the cells just filled too, since the literal form searches the mask it is changing.
    for (int32_t s = 1; s <= ns; ++s) left[size_t(s)] = left[size_t(s)] || m.At(t, s);
  }
}

// Searches the mask afresh for each open cell, which costs a walk along its trace and its row but
// shows the rules directly. Cells filled earlier count in later searches, so another loop order
// could give another mask.
void CompleteCoverageMaskLiteral(TCoverageMask& m, const std::vector<int32_t>& TopRow, double xMin,
                                 double increment, double dataXMin, double dataXMax) {
  const int32_t nt = m.Traces, ns = m.Samples;
  auto top = [&](int32_t t) { return size_t(t) < TopRow.size() ? TopRow[size_t(t)] : 0; };
  for (int32_t t = 1; t <= nt; ++t) {
    const double x = xMin + double(t - 1) * increment;
    if (x >= dataXMin && x <= dataXMax && 1 < top(t) + 1 && top(t) + 1 <= ns) m.At(t, top(t) + 1) = 1;
    if (top(t) == 0 && m.At(t, 1) == 0) {
      bool before = false, after = false;
      for (int32_t u = 1; u < t; ++u) before = before || m.At(u, 1);
      for (int32_t u = t + 1; u <= nt; ++u) after = after || m.At(u, 1);
      if (before && after) m.At(t, 1) = 1;
    }
  }
  for (int32_t t = 2; t <= nt - 1; ++t)
    for (int32_t s = 2; s <= ns - 1; ++s) {
      if (m.At(t, s)) continue;
      bool above = false, below = false, leftOne = false, rightOne = false;
      for (int32_t u = 1; u < s; ++u) above = above || m.At(t, u);
      for (int32_t u = s + 1; u <= ns; ++u) below = below || m.At(t, u);
      for (int32_t u = 1; u < t; ++u) leftOne = leftOne || m.At(u, s);
      for (int32_t u = t + 1; u <= nt; ++u) rightOne = rightOne || m.At(u, s);
      if ((above && below) || (leftOne && rightOne)) m.At(t, s) = 1;
    }
}

// The coverage is read completely before the result is opened, so a coverage file that cannot be
// read leaves the result untouched.
void RestrictModelToCoveredArea(const std::string& CoverageFile, const std::string& ResultFile,
                                const std::vector<int32_t>& TopRow, const TTomographyParameters& Tomography) {
  TCoverageMask mask;
  mask.Traces = Profile.NumberOfTraces;
  mask.Samples = Profile.NumberOfSamples;
  mask.M.assign(size_t(std::max(mask.Traces, 0)) * size_t(mask.Samples), 0);
  auto data = std::make_unique<FilterArray>();
  {
    RecordFile coverage;
    if (!OpenTraceFileForReading(coverage, CoverageFile)) return;
    for (int32_t t = 1; t <= mask.Traces; ++t) {
      if (!ReadTraceRecord(coverage, *data, mask.Samples)) return;
      for (int32_t s = 1; s <= mask.Samples; ++s) mask.At(t, s) = (*data)[size_t(s)] != 0 ? 1 : 0;
    }
  }
  CompleteCoverageMask(mask, TopRow, Tomography.XMin, Profile.TraceIncrement, Tomography.DataRange[0],
                       Tomography.DataRange[1]);
  const std::string output = ProjectFile("DUMMYDAT.DAT");
  Files.OutputDataFileName = output;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile result;
  ScratchRecordFile out;
  if (!OpenTraceFileForReading(result, ResultFile) || !out.Create(output, recordSize)) return;
  bool failed = false;
  for (int32_t t = 1; t <= mask.Traces && !failed; ++t) {
    // Unlike in MixRasterFiles, a missing trace is a failure here: a shorter file must not take
    // the result's place.
    if (!ReadTraceRecord(result, *data, mask.Samples)) {
      failed = true;
      break;
    }
    for (int32_t s = 1; s <= mask.Samples; ++s) (*data)[size_t(s)] *= mask.At(t, s);
    WriteTraceRecord(out, *data, CurrentTraceHeader, mask.Samples, output, recordSize, failed);
  }
  // Closed first, because the copy back writes to this same file.
  result.Close();
  // A half-written blanking must not replace the result.
  if (!failed && out.Publish()) CopyProfileData(output, ResultFile, false, 1, 1);
}
