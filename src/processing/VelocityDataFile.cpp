/*
 * Reads velocity profiles as one velocity function per position and writes such profiles from a
 * model. For reading, Open checks the header and file size, TraceAt picks a trace through
 * ReadTrace and converts it to average velocities, and AtTime looks up times in the vector TraceAt
 * filled. Reading and writing both pass through the shared Profile, so the values borrowed for a
 * call are saved first and put back after it. GenerateVelocityFile fills one trace per profile
 * position and publishes the result together with its header.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "processing/VelocityDataFile.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "processing/ProcessingStep.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/TraceBuffers.h"
#include "velocity/VelocityModels.h"

namespace {

// rnd(x) + 1 for a sample or trace index; 0 for x out of any index range.
int32_t RoundedIndex(double x) {
  // The bound keeps the cast and the added 1 within 32 bits, and the test also catches NaN. In the
  // default rounding mode halves go to the even neighbour: 2.5 gives 3, 3.5 gives 5.
  if (!std::isfinite(x) || std::fabs(x) > 2e9) return 0;
  return int32_t(std::nearbyint(x)) + 1;
}

}  // namespace

bool ReadOtherProfileHeader(const std::string& DataName, ProfileState& Header) {
  // The header is read into the shared Profile, so everything is copied beforehand; Header must be
  // taken before the copies go back.
  const ProfileState savedProfile = Profile;
  const ProfileFileNames savedFiles = Files;
  const DisplaySettings savedPlot = Plot;
  const bool savedShow = Flags.ShowParameterFileErrors;
  Flags.ShowParameterFileErrors = false;
  Files.HeaderFileName = HeaderFileNameFromDataName(DataName);
  ReadParameterFile(1, 1, 0);
  const bool ok = !Flags.ParameterFileReadError;
  if (ok) Header = Profile;
  Flags.ShowParameterFileErrors = savedShow;
  Profile = savedProfile;
  Files = savedFiles;
  Plot = savedPlot;
  return ok;
}

bool VelocityDataFile::Open(const std::string& DataName) {
  name_ = DataName;
  ProfileState h;
  if (DataName.empty() || !ReadOtherProfileHeader(DataName, h)) return false;
  header_.Traces = h.NumberOfTraces;
  header_.Samples = h.NumberOfSamples;
  header_.Start = h.ProfileStart;
  header_.StartTime = h.StartTime;
  header_.TraceIncrement = h.TraceIncrement;
  header_.TimeIncrement = h.TimeIncrement;
  header_.Format = h.DataFormatCode;
  header_.TimeUnit = h.TimeDimension;
  header_.RecordSize = TraceRecordSizeFor(h.DataFormatCode, h.NumberOfSamples);
  if (header_.Traces < 1 || header_.Samples < 1 || header_.Samples > kMaxSamples) return false;
  // Opened only to measure the size; the handle used for the traces is opened by the first
  // ReadTrace. The product is formed in 64 bits, as large files exceed 32. A file longer than its
  // header says is accepted.
  RecordFile f;
  if (!f.Open(DataName, header_.RecordSize, RecordFileMode::Read)) return false;
  const int64_t size = f.SizeBytes();
  f.Close();
  if (size < int64_t(header_.Traces) * header_.RecordSize) return false;
  record_.resize(size_t(header_.RecordSize));
  return true;
}

bool VelocityDataFile::ReadTrace(int32_t k, std::vector<float>& V) {
  const VelocityDataFileHeader& h = header_;
  const int32_t n2 = h.Samples;
  // Sized and zeroed before the checks, so a failed read leaves zeros of the full length. Slot 0
  // is unused.
  V.assign(size_t(n2) + 1, 0.0f);
  if (k < 1 || k > h.Traces) return false;
  if (!file_.IsOpen() && !file_.Open(name_, h.RecordSize, RecordFileMode::Read)) return false;
  if (!file_.ReadAt(int64_t(k - 1) * h.RecordSize, record_.data(), h.RecordSize)) return false;
  // Profile carries the file's format and sample count only while the record is unpacked. These
  // and the trace header are put back, because the caller may be in the middle of an input trace
  // with a different format.
  const TTraceHeaderRecord kept = CurrentTraceHeader;
  const int32_t format = Profile.DataFormatCode;
  const uint16_t samples = Profile.NumberOfSamples;
  Profile.DataFormatCode = h.Format;
  Profile.NumberOfSamples = uint16_t(n2);
  if (!buffer_) buffer_ = std::make_unique<FilterArray>();
  UnpackTraceRecord(record_.data(), *buffer_, n2);
  std::copy(buffer_->begin() + 1, buffer_->begin() + 1 + n2, V.begin() + 1);
  Profile.DataFormatCode = format;
  Profile.NumberOfSamples = samples;
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = kept;
  return true;
}

bool VelocityDataFile::TraceAt(double Position, int32_t Source, double f, std::vector<float>& V, bool DepthToTime) {
  const VelocityDataFileHeader& h = header_;
  const bool depthToTime = h.DepthSampled() && DepthToTime;
  const int32_t n2 = h.Samples;
  // With Start 10 and increment 0.5, Position 11.2 gives 2.4, rounded 2, so trace 3. Positions
  // beyond the ends take the first or last trace, and a zero increment always gives trace 1.
  int32_t k = h.TraceIncrement != 0 ? RoundedIndex((Position - h.Start) / h.TraceIncrement) : 1;
  k = std::clamp(k, 1, h.Traces);
  if (!ReadTrace(k, V)) return false;
  // The first sample decides for the whole trace, and the time unit is that of the current
  // profile, not of the file. A permittivity of 9 becomes 0.3 / 3 = 0.1; values of zero or less
  // are left alone, which keeps them out of the root and the division.
  if (V[1] >= 1 && IsRadarTimeUnit(Profile.TimeDimension))
    for (int32_t m = 1; m <= n2; ++m)
      if (V[size_t(m)] > 0) V[size_t(m)] = 0.3f / std::sqrt(V[size_t(m)]);
  if (Source == 3) {
    // The sums run on from sample to sample, so the loop must go from the top down. Each interval
    // value is read before the average overwrites it in place.
    float sumTime = 0, layerTime = 0, velocity = 0, sum = 0;
    // The layer sums run in singles; only the depth-to-time index below takes f unrounded.
    const float fs = float(f);
    for (int32_t m = 1; m <= n2; ++m) {
      const float u = V[size_t(m)];
      if (depthToTime) {
        // The layer is summed with the scaled velocity, and the factor is divided out again so
        // that V stays in the file's unit.
        AccumulateLayerVelocity(sumTime, layerTime, velocity, u * fs, float(h.TimeIncrement), sum, 1);
        V[size_t(m)] = fs != 0 ? velocity / fs : 0;
      } else {
        layerTime = float(h.TimeIncrement);
        AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, u, sum, 1);
        V[size_t(m)] = velocity;
      }
    }
  }
  if (depthToTime) {
    // Sample m of the input's time axis sits at rnd(...) + 1, the same index
    // the lookups of AtTime use.
    std::vector<float> moved(size_t(n2) + 1, 0.0f);
    std::vector<uint8_t> marked(size_t(n2) + 1, 0);
    const double dt = Profile.InputTimeIncrement, t0 = Profile.InputStartTime;
    // Each depth z goes to its two-way time 2z / v: z = 1 at v = 0.1 gives 20, and with t0 = 0 and
    // dt = 0.5 that is index 41. The factor f only affects the index; the value moved is the
    // unscaled one. Where two depths meet on one index the deeper one stays, and times past the
    // last slot are dropped.
    for (int32_t m = 1; m <= n2; ++m) {
      const double v = double(V[size_t(m)]) * f;
      // Written as negations so that NaN is skipped too.
      if (!(v > 0) || !(dt > 0)) continue;
      const double z = double(m - 1) * h.TimeIncrement + h.StartTime;
      const int32_t q = RoundedIndex((2 * z / v - t0) / dt);
      if (q >= 1 && q <= n2) {
        moved[size_t(q)] = V[size_t(m)];
        marked[size_t(q)] = 1;
      }
    }
    // Gaps between hits repeat the value above them; slots before the first hit stay 0.
    for (int32_t q = 2; q <= n2; ++q)
      if (!marked[size_t(q)]) moved[size_t(q)] = moved[size_t(q - 1)];
    V.swap(moved);
  }
  return true;
}

float VelocityDataFile::AtTime(const std::vector<float>& V, double t) const {
  const VelocityDataFileHeader& h = header_;
  // For a depth-sampled file this axis fits V only if TraceAt was called with DepthToTime true.
  // Times outside the axis take the first or last sample, and a step that is not positive takes
  // the first.
  const double start = h.DepthSampled() ? Profile.InputStartTime : h.StartTime;
  const double step = h.DepthSampled() ? Profile.InputTimeIncrement : h.TimeIncrement;
  const int32_t q = step > 0 ? std::clamp(RoundedIndex((t - start) / step), 1, h.Samples) : 1;
  return V[size_t(q)];
}

bool OpenStepVelocityFile(VelocityDataFile& File, const std::string& DataName, bool& Stop) {
  if (File.Open(DataName)) return true;
  ShowErrorOk("error during reading velocity file " + DataName);
  Stop = true;
  return false;
}

void GenerateVelocityFile(const std::string& FileName, int32_t Source, bool UseInputFile, bool DepthFlag,
                          bool AverageVelocity) {
  ProfileState& p = Profile;
  bool& stop = Flags.CancelFlag;
  const std::string plotMode = Plot.PlotMode;
  const bool wiggle = Plot.PlotShowWiggle;
  const float plotScale = Plot.PlotScale, zeroLevel = Plot.AmplitudeZeroLevel;
  const int32_t format = p.DataFormatCode;
  const std::string inputName = Files.DataFileNames[1];
  if (UseInputFile) {
    if (!(p.TimeIncrement > 0)) return;
    // Compared before any output is created, since the input is still being read while the output
    // is written.
    if (SameDataFile(inputName, FileName)) {
      ShowErrorOk("inputfile name = output file name - please change processing label");
      stop = true;
      return;
    }
  }
  stop = false;
  const bool fromModels = Source == kVelocityModelList || Source == kAdaptationObjects;
  float distanceFactor = 0, timeFactor = 0;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);

  const int32_t traces = std::max(p.NumberOfTraces, 0), samples = p.NumberOfSamples;
  RecordFile input;
  // The input record size follows the input's own format, the output's follows format 1, so the
  // two can differ.
  const int32_t inputSize = TraceRecordSizeFor(format, samples);
  if (UseInputFile && !input.Open(inputName, inputSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during reading file " + inputName);
    stop = true;
    return;
  }
  StepOutputFile output(FileName);
  if (!output.Create(TraceRecordSizeFor(1, samples))) {
    ShowErrorAbort("error during opening output file " + FileName);
    stop = true;
    return;
  }
  SetProgressBar(traces, kTraceProgressInterval);
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (fromModels) models.BeginRun(Source);
  const VelocityKind kind = Source == kVelocityModelList && !AverageVelocity ? VelocityKind::Interval
                                                                             : VelocityKind::Average;
  auto data = std::make_unique<FilterArray>();
  auto record = std::make_unique<TTraceRecordWithSamples>();
  // Without an input file this header goes into each record; with one it is replaced trace by
  // trace.
  static_cast<TTraceHeaderRecord&>(*record) = CurrentTraceHeader;
  float vmin = 0, vmax = 0;
  for (int32_t i = 1; i <= traces; ++i) {
    data->fill(0);
    if (UseInputFile) {
      p.DataFormatCode = format;
      if (!ReadTraceRecord(input, *data, samples)) {
        ShowErrorAbort("error during reading file " + inputName);
        stop = true;
        break;
      }
      // Only the trace header is wanted from the input. Its samples are cleared so that the model
      // values, or zeros for other sources, take their place.
      data->fill(0);
      static_cast<TTraceHeaderRecord&>(*record) = CurrentTraceHeader;
    }
    // By index, a start of 5 and an increment of 0.5 put trace 3 at 6.
    const double position = UseInputFile && Plot.UseTraceHeaderDistances
                                ? CurrentTraceHeader.Distance
                                : p.ProfileStart + double(i - 1) * p.TraceIncrement;
    if (fromModels) {
      VelocitySampleAxis axis;
      axis.Start = p.StartTime;
      axis.Increment = p.TimeIncrement;
      axis.First = 1;
      axis.Last = samples;
      axis.TimeAxis = DepthFlag;
      models.VelocityTrace(Source, position, axis, kind, *data);
    }
    for (int32_t s = 1; s <= samples; ++s) {
      const float v = (*data)[size_t(s)];
      if (i == 1 && s == 1) vmin = vmax = v;
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
    }
    // Format 1 holds just for the write; the input's code returns at once because the next read
    // depends on it.
    p.DataFormatCode = 1;
    record->SampleCount = samples;
    const bool written = output.Write(*data, *record, samples);
    p.DataFormatCode = format;
    if (!written) stop = true;
    if (ReportProgress(i, kTraceProgressInterval, ProcessingTraceText(i, traces), stop)) break;
  }
  input.Close();
  // After an early stop the count matches the traces actually written, before the header is
  // published.
  p.NumberOfTraces = output.Written();

  TProcessingFlowEntry& entry = CurrentStep.NewFlowEntry;
  ClearFlowStep(entry);
  CurrentStepToFlowEntry(entry);
  for (size_t k = 0; k < entry.IntPar.size(); ++k) entry.IntPar[k] = 0;
  for (size_t k = 0; k < entry.Value.size(); ++k) entry.Value[k] = 0;
  AppendFlowStep(entry, p.HeaderProcessingFlow);

  const std::string headerName = Files.HeaderFileName, outputHeader = Files.OutputHeaderFileName;
  Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(FileName);
  Plot.PlotMode = "Pointmode";
  Plot.PlotShowWiggle = false;
  p.DataFormatCode = 1;
  // Widens the range by a tenth of each end before centring it: 0.08 to 0.12 becomes 0.072 to
  // 0.132, giving zero level 0.102 and a scale of 4096 / 0.06, about 68267. A file of zeros leaves
  // scale and zero level as they were.
  vmax += 0.1f * vmax;
  vmin -= 0.1f * vmin;
  if (vmax > 0) Plot.PlotScale = 2048 / vmax;
  if (vmax > vmin) {
    Plot.AmplitudeZeroLevel = (vmax + vmin) * 0.5f;
    Plot.PlotScale = 4096 / (vmax - vmin);
  }
  if (output.PublishWithHeader())
    AddStatusLine("velocity file created");
  else
    stop = true;
  // Put back only after publishing, which needs the velocity file's names and settings, and on
  // failure as well as success.
  Files.HeaderFileName = headerName;
  Files.OutputHeaderFileName = outputHeader;
  Plot.PlotMode = plotMode;
  Plot.PlotShowWiggle = wiggle;
  Plot.PlotScale = plotScale;
  Plot.AmplitudeZeroLevel = zeroLevel;
  p.DataFormatCode = format;
}
