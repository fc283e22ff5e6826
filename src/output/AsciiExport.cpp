/*
 * Writes a stored profile as text in one of nine layouts. The entry function at the end clears the
 * shared trace buffer and trace header, then picks a layout function by kind. The streaming
 * layouts open an AsciiPass and call Next() for one trace after another; TraceData and
 * CurrentTraceHeader then hold just the trace read last, with its samples at index 1 to
 * NumberOfSamples. The matrix with one column per trace loads the profile into memory instead, and
 * the Surfer grid can read the file several times. A layout succeeds only through Finish(); a
 * failed read returns false without calling it.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "output/AsciiExport.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "geometry/FileHeaderCoordinates.h"
#include "output/ExportFiles.h"
#include "output/ExportFormats.h"
#include "output/ExportNumbers.h"
#include "picking/PickExportText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

const char* const kZeroDistanceWarning = "all distancies within the traceheader are 0 - please check";

namespace {

// Decides both how matrix values are formatted and which of the two memory buffers
// ExportMatrixTraceColumns reads.
bool FloatData() { return Profile.DataFormatCode == 1 || Profile.DataFormatCode == 3; }

// j counts from 1, so the first sample lies at StartTime itself: with a start of 10 and an
// increment of 0.5, sample 3 is at 11.
double SampleTime(int32_t j) { return (j - 1) * double(Profile.TimeIncrement) + Profile.StartTime; }

// The fixed form of the pick output settings.
std::string Fixed(double v) { return FormatFixed(v, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces); }

// The input and output of a streaming layout, and its trace loop.
class AsciiPass {
 public:
  explicit AsciiPass(const std::string& input) : input_(input) {}
  // Opens the input, then creates the output.
  bool Open() { return in_.Open(input_) && out.Create(Files.OutputDataFileName); }
  // Reads the next trace into TraceData and CurrentTraceHeader.
  bool Next() { return in_.Next(TraceData); }
  void Rewind() { in_.Rewind(); }
  // The input is closed first; the result is that of the output alone, so earlier write failures
  // have to surface through out.Finish().
  bool Finish() {
    in_.Close();
    return out.Finish();
  }
  ExportOutputFile out;

 private:
  std::string input_;
  ExportTraceReader in_;
};

// Position along the profile and the x and y of trace n from the chosen
// coordinate source.
struct TraceCoordinates {
  double Position = 0, X = 0, Y = 0;
};
// Call this after Next() for the same n: with the trace-header source the values come from
// CurrentTraceHeader, and n is then not used at all.
TraceCoordinates CoordinatesOfTrace(int32_t n) {
  TraceCoordinates c;
  if (ExportSettings.Options.AsciiColums == 0) {
    int32_t scanDirection = 0;
    CalcTraceCoordinatesFor(n, 1, c.X, c.Y, c.Position, Profile.ProfileDirectionAxis, Profile.ProfileConstantAxis,
                            false, scanDirection);
  } else {
    c.Position = CurrentTraceHeader.Distance;
    c.X = CurrentTraceHeader.CMPX;
    c.Y = CurrentTraceHeader.CMPY;
  }
  return c;
}

bool ExportColumnsAscii(const std::string& input, int columns) {
  AsciiPass pass(input);
  if (!pass.Open()) return false;
  const bool slice = Profile.ProfileDataType == 4 && AxisLetter(Profile.ProfileConstantAxis) == 'Z';
  const bool fileHeader = ExportSettings.Options.AsciiColums == 0;
  bool allZero = true;
  std::string line;
  for (int32_t n = 1; n <= Profile.NumberOfTraces; ++n) {
    if (!pass.Next()) return false;
    const TraceCoordinates c = CoordinatesOfTrace(n);
    double x = c.X, y = c.Y;
    // With three columns the first one is the position along the profile. With the trace-header
    // source y is set to 0, so the zero check below then depends on the distance alone.
    if (columns == 3) {
      x = c.Position;
      y = fileHeader ? c.Y : 0;
    }
    // A single trace with a nonzero coordinate is enough to suppress the warning.
    if (x != 0 || y != 0) allZero = false;
    const std::string xs = Fixed(x), ys = Fixed(y);
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j) {
      const std::string ts = Fixed(SampleTime(j)), vs = Fixed(TraceData[size_t(j)]);
      // In a slice with constant Z the sample axis is a horizontal direction too, so its value
      // moves to the second column and y follows it. The three-column form of a slice leaves the
      // sample value out and writes x and y.
      if (columns == 4) line = slice ? xs + " " + ts + " " + ys + " " + vs : xs + " " + ys + " " + ts + " " + vs;
      else line = slice ? xs + " " + ys + " " + vs : xs + " " + ts + " " + vs;
      pass.out.WriteLine(line);
    }
    if (pass.out.Failed()) break;
  }
  // The warning comes only after the file is complete and does not turn the result into a failure.
  if (!pass.Finish()) return false;
  if (allZero) ShowWarning(kZeroDistanceWarning);
  return true;
}

bool ExportFiveColumnsAscii(const std::string& input) {
  AsciiPass pass(input);
  if (!pass.Open()) return false;
  for (int32_t n = 1; n <= Profile.NumberOfTraces && !pass.out.Failed(); ++n) {
    if (!pass.Next()) return false;
    const TTraceHeaderRecord& t = CurrentTraceHeader;
    // The receiver coordinates are the same for every sample of a trace, so this part of the line
    // is formatted once. They come from the trace header whatever coordinate source is chosen.
    const std::string head = Fixed(t.ReceiverX) + " " + Fixed(t.ReceiverY) + " " + Fixed(t.ReceiverZ) + " ";
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j)
      pass.out.WriteLine(head + Fixed(SampleTime(j)) + " " + Fixed(TraceData[size_t(j)]));
  }
  return pass.Finish();
}

// The matrix layouts append these cells without a separator, so the columns are kept apart by the
// field width alone. Integer data uses 7 places: -32000 takes six of them and leaves one blank.
std::string MatrixValue(float v) { return FloatData() ? Fixed(v) : FormatFixed(v, 7, 0); }

bool ExportMatrixTraceRows(const std::string& input) {
  AsciiPass pass(input);
  if (!pass.Open()) return false;
  std::string line;
  for (int32_t n = 1; n <= Profile.NumberOfTraces && !pass.out.Failed(); ++n) {
    if (!pass.Next()) return false;
    line.clear();
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j) line += MatrixValue(TraceData[size_t(j)]);
    pass.out.WriteLine(line);
  }
  return pass.Finish();
}

// A line here holds one sample of every trace, while the file is stored trace by trace. The whole
// profile is therefore read into memory first and then walked with samples outside and traces
// inside.
bool ExportMatrixTraceColumns(const std::string& input) {
  ExportOutputFile out;
  if (!out.Create(Files.OutputDataFileName)) return false;
  RawTraceMemory ints, floats;
  bool ok = false;
  int32_t recordSize = 0;
  ReadProfileIntoRam(input, ok, ints, floats, recordSize, 0, false);
  if (!ok) {
    ShowErrorOk("not enough memory available for loading line into RAM");
    // Running out of memory also raises the cancel flag, which the other failures in these layouts
    // do not do themselves.
    Flags.CancelFlag = true;
    return false;
  }
  const bool floatData = FloatData();
  std::string line;
  for (int32_t j = 1; j <= Profile.NumberOfSamples && !out.Failed(); ++j) {
    line.clear();
    for (int32_t i = 1; i <= Profile.NumberOfTraces; ++i)
      line += MatrixValue(floatData ? floats.FloatSample(i, j) : float(ints.IntSample(i, j)));
    out.WriteLine(line);
  }
  return out.Finish();
}

bool ExportGeosoftXyz(const std::string& input) {
  ExportSettingsState& s = ExportSettings;
  // Line numbers are positions times a power of ten that keeps neighbouring
  // traces apart; the product is taken in single precision as it is held.
  int32_t m = 1;
  // A step of 0 is excluded below because it would be divided by. For a step of 0.02, m = 1 gives
  // 50 and m = 10 gives 5, both above 1; m = 100 gives 0.5, which truncates to 0 and ends the
  // loop. Neighbouring line numbers are then 2 apart.
  const float step = Profile.TraceIncrement * s.ExportXScale;
  if (step != 0 && step < 1)
    while (std::trunc(1.0f / (step * float(m))) > 1) m *= 10;
  // A scale of 0 would collapse the axis, so it is taken as 1. The change is made in the shared
  // settings and stays there after the export.
  if (s.ExportYScale == 0) s.ExportYScale = 1;
  if (s.ExportXScale == 0) s.ExportXScale = 1;

  AsciiPass pass(input);
  if (!pass.Open()) return false;
  bool allZero = true;
  for (int32_t n = 1; n <= Profile.NumberOfTraces && !pass.out.Failed(); ++n) {
    if (!pass.Next()) return false;
    const double x = CoordinatesOfTrace(n).Position * double(s.ExportXScale);
    if (x != 0) allZero = false;
    pass.out.WriteLine("line " + IntText(RoundToInt64(double(m) * x), 10));
    const std::string xs = FormatFixed(x, 12, 3) + " ";
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j) {
      const double v = double(TraceData[size_t(j)]) * double(s.ExportScalingFactor);
      // The threshold applies to the magnitude after scaling: with a factor of 2 and a threshold
      // of 10, a sample of 4 becomes 8 and is dropped, while -6 becomes -12 and is kept. A trace
      // whose samples are all dropped still has its "line" entry.
      if (std::fabs(v) < double(s.ExportThreshold)) continue;
      pass.out.WriteLine(xs + FormatFixed(SampleTime(j) * double(s.ExportYScale), 12, 3) + " " + FormatFixed(v, 12, 3));
    }
  }
  if (!pass.Finish()) return false;
  if (allZero) ShowWarning(kZeroDistanceWarning);
  return true;
}

// Writes the five header lines of the grid: its signature, the counts, the two axis ranges and the
// value range. Counts and ranges must follow the order of the data rows, so both swap with the
// sorting. The far ends are computed from equal spacing: 101 traces 0.5 apart from 10 end at 60.
void WriteGridHeader(ExportOutputFile& out, bool xSorted, float low, float high) {
  const ProfileState& p = Profile;
  const int32_t traces = p.NumberOfTraces, n = p.NumberOfSamples;
  const float xlo = float(p.ProfileStart), xhi = float((traces - 1) * double(p.TraceIncrement) + p.ProfileStart);
  const float ylo = float(p.StartTime), yhi = float((n - 1) * double(p.TimeIncrement) + p.StartTime);
  const auto pair = [](double a, double b) { return DefaultRealText(a) + " " + DefaultRealText(b); };
  out.WriteLine("DSAA");
  if (xSorted) {
    out.WriteLine(FormatInt(traces) + " " + FormatInt(n));
    out.WriteLine(pair(xlo, xhi));
    out.WriteLine(pair(ylo, yhi));
  } else {
    out.WriteLine(FormatInt(n) + " " + FormatInt(traces));
    out.WriteLine(pair(ylo, yhi));
    out.WriteLine(pair(xlo, xhi));
  }
  out.WriteLine(pair(low, high));
}

}  // namespace

bool ExportSurferGrid(const std::string& InputFileName, int64_t MaxBufferedSamples) {
  // Set here as well as in ExportProfileToAscii because this function can be called directly.
  const PointDecimalScope point;
  const int32_t traces = Profile.NumberOfTraces, n = Profile.NumberOfSamples;
  const bool xSorted = ExportSettings.Options.ASCIIGrdSorting == 1;
  AsciiPass pass(InputFileName);
  if (!pass.Open()) return false;

  // The x-sorted grid writes rows of one sample of every trace. As many rows
  // as the buffer holds are collected per pass over the file: all of them
  // when the profile fits, so that the file is read once.
  const int32_t rowsPerPass =
      int32_t(std::clamp<int64_t>(MaxBufferedSamples / std::max(traces, 1), 1, std::max<int32_t>(n, 1)));
  // With 1000 traces, 10 samples and room for 2500 values, 2500 / 1000 gives 2 rows per pass, so
  // the file is read once for the range and five times for the rows. At least one row is held even
  // when the limit is smaller than the trace count.
  const bool oneRead = xSorted && rowsPerPass >= n;
  std::vector<float> rows;
  // Stores the samples first to first + count - 1 of trace i as one column of a row-major block,
  // so that each row can later be written as a contiguous run of values.
  const auto keepRows = [&](int32_t i, int32_t first, int32_t count) {
    for (int32_t k = 0; k < count; ++k) rows[size_t(k) * size_t(traces) + size_t(i - 1)] = TraceData[size_t(first + k)];
  };

  float low = 0, high = 0;
  if (oneRead) rows.resize(size_t(n) * size_t(traces));
  // The header needs the lowest and highest value before any row is written, so this pass always
  // reads the complete file.
  for (int32_t i = 1; i <= traces; ++i) {
    if (!pass.Next()) return false;
    for (int32_t j = 1; j <= n; ++j) {
      const float v = TraceData[size_t(j)];
      // The range starts from the first sample and not from 0; otherwise data lying entirely above
      // or below 0 would get a wrong limit.
      if (i == 1 && j == 1) low = high = v;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    if (oneRead) keepRows(i, 1, n);
  }
  WriteGridHeader(pass.out, xSorted, low, high);

  std::string line;
  const auto writeRow = [&](const float* values, size_t count) {
    line.clear();
    for (size_t k = 0; k < count; ++k) {
      if (k > 0) line += ' ';
      AppendDefaultRealText(line, values[k]);
    }
    pass.out.WriteLine(line);
  };
  if (xSorted) {
    for (int32_t j = 1; j <= n && !pass.out.Failed();) {
      // The last block may be shorter: 10 samples with 4 rows per pass give blocks starting at 1,
      // 5 and 9 with 4, 4 and 2 rows.
      const int32_t count = oneRead ? n : std::min(rowsPerPass, n - j + 1);
      if (!oneRead) {
        rows.resize(size_t(count) * size_t(traces));
        pass.Rewind();
        for (int32_t i = 1; i <= traces; ++i) {
          if (!pass.Next()) return false;
          keepRows(i, j, count);
        }
      }
      for (int32_t k = 0; k < count; ++k) writeRow(rows.data() + size_t(k) * size_t(traces), size_t(traces));
      j += count;
    }
  } else {
    // Here a row is simply one trace, so a second pass writes it straight from TraceData, skipping
    // the unused element 0.
    pass.Rewind();
    for (int32_t i = 1; i <= traces && !pass.out.Failed(); ++i) {
      if (!pass.Next()) return false;
      writeRow(TraceData.data() + 1, size_t(n));
    }
  }
  return pass.Finish();
}

namespace {

bool Export3DDataAscii(const std::string& input) {
  const int32_t mode = ExportSettings.Options.DepthOutput;
  float reference = 0;
  // Parsed before the output is created, so text that is not a number throws before any file has
  // been touched.
  if (mode == 2) TextToSingle(ExportSettings.Options.AltitudeReference, reference);
  float velocityFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(velocityFactor, timeFactor, caption, true);
  // The time is two-way travel time, so half the velocity converts it to depth: 0.1 with a factor
  // of 1 turns 40 into 2.
  const double k = 0.5 * double(Plot.MediumVelocity) * double(velocityFactor);
  const bool xAlong = AxisLetter(Profile.ProfileDirectionAxis) == 'X' && AxisLetter(Profile.ProfileConstantAxis) == 'Y';

  AsciiPass pass(input);
  if (!pass.Open()) return false;
  int32_t line = 0, index = 0, lastEnsemble = 0;
  std::string text;
  for (int32_t n = 1; n <= Profile.NumberOfTraces && !pass.out.Failed(); ++n) {
    if (!pass.Next()) return false;
    if (n == 1 || CurrentTraceHeader.EnsembleNumber != lastEnsemble) {
      ++line;
      index = 0;
    }
    lastEnsemble = CurrentTraceHeader.EnsembleNumber;
    ++index;
    const double along = (index - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart;
    const double across = (line - 1) * double(Profile.LineIncrement) + Profile.LinePosition;
    const double x = xAlong ? along : across, y = xAlong ? across : along;
    for (int32_t j = 1; j <= Profile.NumberOfSamples; ++j) {
      const double t = SampleTime(j), d = t * k;
      text.clear();
      AppendDefaultRealText(text, x);
      text += ' ';
      AppendDefaultRealText(text, y);
      text += ' ';
      AppendDefaultRealText(text, t);
      text += ' ';
      if (mode == 1 || mode == 2) {
        // Mode 1 adds the depth, mode 2 the reference altitude minus the depth; other modes have
        // no such column.
        AppendDefaultRealText(text, mode == 1 ? d : double(reference) - d);
        text += ' ';
      }
      AppendDefaultRealText(text, TraceData[size_t(j)]);
      pass.out.WriteLine(text);
    }
  }
  return pass.Finish();
}

bool ExportSynthAscii(const std::string& input) {
  AsciiPass pass(input);
  if (!pass.Open()) return false;
  ExportOutputFile& out = pass.out;
  const ProfileState& p = Profile;
  const auto f = [](double v, int w, int d) { return FormatFixed(v, w, d); };
  out.WriteLine("");
  out.WriteLine(IntText(2, 5) + IntText(1, 5) + IntText(1, 5) + IntText(1, 5));
  out.WriteLine(f(1.0, 10, 4) + f(1.0, 10, 4) + f(5.0, 10, 4) + f(2.5, 10, 4) + f(2.0, 10, 4));
  out.WriteLine(f(0, 20, 0) + f(6.0, 10, 4) + f(3.0, 10, 4) + f(2.5, 10, 4));
  out.WriteLine(IntText(p.NumberOfTraces, 5) + IntText(1, 5));
  // One blank line for each started group of seven traces: 15 traces give (15 + 6) / 7 = 3.
  for (int32_t g = 0; g < (p.NumberOfTraces + 6) / 7; ++g) out.WriteLine("");
  out.WriteLine(f(0.0, 10, 4) + f(p.StartTime, 10, 4) + f(double(p.TimeIncrement) * 0.001, 10, 6) + f(0.0, 10, 6) +
                f(0.0, 10, 6));
  const int32_t n = p.NumberOfSamples;
  std::string line;
  for (int32_t trace = 1; trace <= p.NumberOfTraces && !out.Failed(); ++trace) {
    if (!pass.Next()) return false;
    float M = 0;
    for (int32_t j = 1; j <= n; ++j) M = std::max(M, std::fabs(TraceData[size_t(j)]));
    // A trace of zeros would otherwise divide by 0; with M = 1 its samples are written as 50000.
    if (M <= 1e-20f) M = 1;
    const double distance = CurrentTraceHeader.Distance * 0.001;
    out.WriteLine(f(distance, 15, 5) + f(0.0, 15, 5) + IntText(0, 5));
    // The count of the normalisation loop: the samples and one more.
    out.WriteLine(IntText(n + 1, 10) + ShortRealText(M));
    line.clear();
    for (int32_t j = 1; j <= n; ++j) {
      // Scales the trace to five-digit integers around 50000: -M gives 1, 0 gives 50000 and M
      // gives 99999. The numbers fill their width and follow each other without blanks, 16 to a
      // line; 40 samples give lines of 16, 16 and 8.
      line += IntText(RoundToInt64(double(TraceData[size_t(j)]) / double(M) * 49999) + 50000, 5);
      if (j % 16 == 0 || j == n) {
        out.WriteLine(line);
        line.clear();
      }
    }
    out.WriteLine(f(distance, 15, 5));
  }
  return pass.Finish();
}

}  // namespace

bool ExportProfileToAscii(const std::string& InputFileName, int32_t Kind) {
  const PointDecimalScope point;
  // The buffer is used from index 1, so exactly the elements 1 to kMaxSamples are cleared.
  std::fill(TraceData.begin() + 1, TraceData.begin() + kMaxSamples + 1, 0.0f);
  // Fields the short record layouts lack read as 0, not as left by another file.
  ClearCurrentTraceHeader();
  switch (Kind) {
    case kAsciiKindThreeColumns: return ExportColumnsAscii(InputFileName, 3);
    case kAsciiKindFourColumns: return ExportColumnsAscii(InputFileName, 4);
    case kAsciiKindMatrixTraceRows: return ExportMatrixTraceRows(InputFileName);
    case kAsciiKindMatrixTraceColumns: return ExportMatrixTraceColumns(InputFileName);
    case kAsciiKindGeosoft: return ExportGeosoftXyz(InputFileName);
    case kAsciiKindSurferGrid: return ExportSurferGrid(InputFileName, kSurferGridBufferSamples);
    case kAsciiKind3DData: return Export3DDataAscii(InputFileName);
    case kAsciiKindFiveColumns: return ExportFiveColumnsAscii(InputFileName);
    case kAsciiKindSynth: return ExportSynthAscii(InputFileName);
    default: return false;
  }
}
