#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "velocity/VelocityAnalysisEnsembles.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "platform/Text1252.h"

namespace {

double SignOf(double v) { return v >= 0 ? 1 : -1; }

// Signed offset inside an ensemble: the sign follows the larger component.
double EnsembleFileOffset(const TTraceHeaderRecord& h, const TEnsembleKind& Kind) {
  double dx = h.ReceiverX - h.ShotX, dy = h.ReceiverY - h.ShotY;
  if (Kind.CMP) {
    dx = h.ReceiverX - h.CMPX;
    dy = h.ReceiverY - h.CMPY;
  } else if (Kind.Receiver) {
    dx = -dx;
    dy = -dy;
  }
  const double s = std::fabs(dy) > std::fabs(dx) ? SignOf(dy) : SignOf(dx);
  return (Kind.CMP ? 2 : 1) * s * std::sqrt(dx * dx + dy * dy);
}

double PositionOf(const TTraceHeaderRecord& h, const TEnsembleKind& Kind) {
  return Kind.CMP ? h.CMPX : Kind.Shot ? h.ShotX : h.ReceiverX;
}

// One ensemble's walk: the measurement pass (Output null) sums the offset
// steps, the writing pass writes the traces and the zero traces of the gaps.
struct EnsembleWalk {
  const TEnsembleKind& Kind;
  RecordFile& Input;
  RecordFile* Output = nullptr;
  std::string OutputName;
  int32_t RecordSize = 0, Samples = 0;
  FilterArray& Data;
  TTraceRecordWithSamples& Record;
  double Sum = 0;
  int32_t Count = 0;
  // Per ensemble.
  int32_t Records = 0;  // traces in the file being written
  double Smallest = 1e20, Previous = 0, Position = 0;
  bool WriteFailed = false;

  bool Read(int32_t Trace) {
    LargeSeek(Input, Trace - 1);
    if (ReadTraceRecord(Input, Data, Samples)) return true;
    std::fill(Data.begin(), Data.begin() + Samples + 1, 0.0f);
    return false;
  }

  bool Write() {
    static_cast<TTraceHeaderRecord&>(Record) = CurrentTraceHeader;
    WriteTraceRecord(*Output, Data, Record, Samples, OutputName, RecordSize, WriteFailed);
    if (!WriteFailed) ++Records;
    return !WriteFailed;
  }

  // Zero traces from the previous trace's receiver (receiver ensembles: shot)
  // position on, one step apart, up to a step short of the current trace's.
  // Offset ensembles have no such axis and are left as they are.
  void FillEnsembleOffsetGaps(int32_t PreviousTrace, int32_t CurrentTrace, float TraceIncrement, bool WriteTraces,
                              double& Offset) {
    if (Kind.Offset) return;
    const double step = Kind.CMP ? TraceIncrement * 0.5 : TraceIncrement;
    Read(CurrentTrace);
    const double target = Kind.Receiver ? CurrentTraceHeader.ShotX : CurrentTraceHeader.ReceiverX;
    Read(PreviousTrace);
    std::fill(Data.begin(), Data.begin() + Samples + 1, 0.0f);
    double& coordinate = Kind.Receiver ? CurrentTraceHeader.ShotX : CurrentTraceHeader.ReceiverX;
    while (step > 0 && coordinate < target - step) {
      coordinate += step;
      Position = PositionOf(CurrentTraceHeader, Kind);
      const double o = EnsembleFileOffset(CurrentTraceHeader, Kind);
      Smallest = std::min(Smallest, o);
      if (!WriteTraces) {
        Sum += std::fabs(o - Previous);
        ++Count;
      } else if (!Write()) {
        return;
      }
      Previous = o;
    }
    Read(CurrentTrace);
    Offset = EnsembleFileOffset(CurrentTraceHeader, Kind);
  }
};

// Whether every trace of the ensemble lies at its source-receiver distance on
// the profile (a gather placed by the offsets of its trace headers).
bool DistancesAreOffsets(EnsembleWalk& Walk, const TEnsembleTraceIndex& Index, int32_t Ensemble, float Increment) {
  int32_t count = 0;
  Index.Collect(Ensemble, count);
  SortEnsembleTraces(count, Walk.Kind);
  const double tolerance = 0.25 * std::fabs(double(Increment));
  bool separated = false;
  for (int32_t row = 0; row < count; ++row) {
    Walk.Read(CmpGeometry.CMPGeometryArrays[0][size_t(row)]);
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    const double offset = std::hypot(h.ReceiverX - h.ShotX, h.ReceiverY - h.ShotY);
    if (std::fabs(std::fabs(h.Distance) - offset) > tolerance) return false;
    separated = separated || offset > tolerance;
  }
  return count > 1 && separated;
}

}  // namespace

std::string VelocityAnalysisEnsembleName(const TEnsembleKind& Kind, int32_t Ensemble) {
  std::string digits = std::to_string(Ensemble);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return std::string(Kind.CMP ? "CMP_" : Kind.Receiver ? "REC_" : Kind.Shot ? "SHOT" : "OFFS") + digits;
}

void WriteVelocityAnalysisEnsembles(const TEnsembleKind& Kind, const std::string& FileName, int32_t FirstEnsemble,
                                    int32_t LastEnsemble, int32_t Step, bool FromEnsembleList,
                                    const std::vector<bool>& Ticked, bool& Error) {
  Error = false;
  if (FromEnsembleList) {
    FirstEnsemble = 1;
    LastEnsemble = int32_t(Ticked.size());
    Step = 1;
  }
  if (Step < 1) Step = 1;
  std::vector<int32_t> chosen;
  for (int32_t e = FirstEnsemble; e <= LastEnsemble; e += Step)
    if (!FromEnsembleList || Ticked[size_t(e - 1)]) chosen.push_back(e);
  // Nothing to write: the analysis window would open without a gather.
  if (chosen.empty()) {
    ShowErrorAbort("no ensembles choosen");
    Error = true;
    return;
  }

  ProfileState& p = Profile;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  const int32_t samples = std::clamp<int32_t>(p.NumberOfSamples, 0, kMaxSamples);
  RecordFile input;
  if (!input.Open(FileName, recordSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputfile");
    Error = true;
    return;
  }
  CmpGeometryState& g = CmpGeometry;
  const int32_t indexed = g.CMPIndexCount > 0 ? std::min(g.CMPIndexCount, p.NumberOfTraces) : p.NumberOfTraces;
  const TEnsembleTraceIndex index(indexed, Kind);
  const auto& list = g.CMPGeometryArrays;
  auto data = std::make_unique<FilterArray>();
  auto record = std::make_unique<TTraceRecordWithSamples>();
  EnsembleWalk walk{Kind, input, nullptr, {}, recordSize, samples, *data, *record};

  // Measurement: the mean offset step, counting filled gaps as steps. The
  // offsets of a CMP gather grow twice as fast as its receiver positions,
  // unless the profile's distances already are the offsets.
  if (Kind.CMP && !chosen.empty() && !DistancesAreOffsets(walk, index, chosen.front(), p.TraceIncrement))
    p.TraceIncrement *= 2;
  bool noFill = p.TraceIncrement * 0.5 <= p.CMPBinSize;
  int32_t inserted = 0;
  double largest = -1e20;
  p.SourceReceiverDistance = 0;
  for (const int32_t e : chosen) {
    int32_t count = 0;
    index.Collect(e, count);
    SortEnsembleTraces(count, Kind);
    walk.Smallest = 1e20;
    walk.Previous = 0;
    largest = -1e20;
    for (int32_t row = 0; row < count; ++row) {
      walk.Read(list[0][size_t(row)]);
      double o = EnsembleFileOffset(CurrentTraceHeader, Kind);
      if (row > 0 && std::fabs(o - walk.Previous) > 0) {
        if (!noFill && std::fabs(o - walk.Previous) > 1.2 * p.TraceIncrement) {
          walk.FillEnsembleOffsetGaps(list[0][size_t(row - 1)], list[0][size_t(row)], p.TraceIncrement, false, o);
          ++inserted;
        }
        walk.Sum += std::fabs(o - walk.Previous);
        ++walk.Count;
      }
      walk.Previous = o;
      walk.Smallest = std::min(walk.Smallest, o);
      largest = std::max(largest, o);
    }
  }
  int32_t steps = walk.Count;
  if (2 * inserted >= steps) steps -= inserted;
  double mean = 0;
  if (p.TraceIncrement * 0.5 > p.CMPBinSize) {
    if (steps > 0) mean = walk.Sum / steps;
    noFill = false;
  } else {
    if (steps > 1) mean = (largest - walk.Smallest) / (steps - 1);
    noFill = mean < p.TraceIncrement;
  }
  std::string answer = FormatGeneral(p.TraceIncrement, 7);
  double increment = 0;
  if (!InputText("trace increment (calculated: " + FormatGeneral(mean, 7) + ")",
                 "enter the traceincrement of the individual ensembles for the velocity adaptation", answer) ||
      answer.empty() || !TryParseReal(answer, increment) || !(increment > 0)) {
    input.Close();
    Error = true;
    return;
  }
  p.TraceIncrement = float(increment);

  // Writing.
  const std::filesystem::path folder = std::filesystem::path(Dirs.ProjectDirectory) / "ROHDATA";
  g.EnsembleFileCount = 0;
  for (const int32_t e : chosen) {
    const std::string name = VelocityAnalysisEnsembleName(Kind, e);
    Files.OutputDataFileName = (folder / (name + ".DAT")).string();
    Files.OutputHeaderFileName = (folder / (name + ".PAR")).string();
    ScratchRecordFile output;
    if (!output.Create(Files.OutputDataFileName, recordSize)) {
      ShowErrorAbort("error during opening outputfile " + ShownName(Files.OutputDataFileName));
      Error = true;
      break;
    }
    if (g.EnsembleFileCount < kFileNameListCapacity) Import.FileNameList[size_t(++g.EnsembleFileCount)] = name;
    walk.Output = &output;
    walk.OutputName = Files.OutputDataFileName;
    walk.Records = 0;
    walk.Smallest = 1e20;
    walk.Previous = 0;
    walk.Position = 0;
    int32_t count = 0;
    index.Collect(e, count);
    SortEnsembleTraces(count, Kind);
    int32_t previousTrace = 0;
    bool failed = false;
    for (int32_t row = 0; row < count && !failed; ++row) {
      const size_t r = size_t(row);
      if (row > 0 && list[2][r] == list[2][r - 1] && list[1][r] == list[1][r - 1]) continue;
      const int32_t trace = list[0][r];
      walk.Read(trace);
      double o = EnsembleFileOffset(CurrentTraceHeader, Kind);
      if (previousTrace > 0 && !noFill && std::fabs(o - walk.Previous) > 1.2 * p.TraceIncrement) {
        walk.FillEnsembleOffsetGaps(previousTrace, trace, p.TraceIncrement, true, o);
        // A zero trace that could not be written ends this ensemble only.
        if (walk.WriteFailed) break;
      }
      walk.Position = PositionOf(CurrentTraceHeader, Kind);
      walk.Smallest = std::min(walk.Smallest, o);
      walk.Previous = o;
      previousTrace = trace;
      failed = !walk.Write();
    }
    // A file with a record that could not be written is not made.
    const bool told = failed || walk.WriteFailed;
    ProfilePublication publication(Files.OutputDataFileName);
    const bool published = !told && output.Commit();
    walk.WriteFailed = false;
    p.NumberOfTraces = walk.Records;
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    Plot.XAxisCaption = "distance [" + p.DistanceDimension + "]";
    p.FileNameSpecification = "no";
    p.ManualFileName = Utf8Left(name, 5);
    p.SourceReceiverDistance = 0;
    if (!Kind.Offset) {
      p.StartX = walk.Smallest + walk.Position;
      // The CMP window measures the offsets from the gather's position.
      p.ShotPosition = float(walk.Position);
      p.DataContent = Kind.CMP ? "CMP" : Kind.Shot ? "COMMON-SHOT" : "COMMON-RECEIVER";
    }
    // The input's end describes the input's traces: the gather ends where its
    // own traces, one increment apart, end.
    p.ProfileStart = p.StartX;
    p.ProfileEnd = p.StartX + double(std::max(walk.Records - 1, 0)) * double(p.TraceIncrement);
    p.EndX = p.ProfileEnd;
    if (!published) {
      if (!told) ShowErrorAbort("error during writing file " + ShownName(Files.OutputDataFileName));
      Error = true;
      break;
    }
    // A gather's traces lie on no line its ends could describe.
    if (!publication.WriteHeader(PublishedCheck(false))) {
      Error = true;
      break;
    }
  }
  input.Close();
}
