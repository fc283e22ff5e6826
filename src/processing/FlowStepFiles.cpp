/*
 * Asks for the extra files that flow steps need before a run, choosing the dialog by the opening
 * words of a row's text and its integer parameters. ChooseFlowStepFiles walks the rows in order;
 * AskFile stores a chosen name under the row number, whereas ReadExternalTrace loads samples
 * straight into the shared OneDDialog. A normalize step in row 1 hands over to
 * AverageNormalizeProfiles, which reads the profiles of the run and leaves its level in flow entry
 * 0 and its curve in TraceData4. The dialog helpers set Abort but do not clear it, so a later row
 * cannot hide an earlier cancel.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "processing/FlowStepFiles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "processing/FlowRunner.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceFlowList.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "state/CurrentStep.h"
#include "state/ImportState.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// A backward search from position 0 can match at the start only, so the rest of the line is not
// scanned.
bool Begins(const std::string& line, const char* name) { return line.rfind(name, 0) == 0; }

bool Ends(const std::string& line, const std::string& tail) {
  // The size test must come first: for a line shorter than tail the subtraction would wrap round
  // to a huge position.
  return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// One file for row k; a cancelled dialog sets Abort.
void AskFile(int k, const std::string& Filter, bool& Abort, const std::string& Folder = Dirs.ProjectDirectory,
             const std::string& DefaultExt = "") {
  // A cancel returns before the store, so the row's name stays as it was. Rows count from 1 and
  // index FlowStepFileNames directly.
  FileDialogRequest request;
  request.Title = "filechoice";
  request.InitialFolder = Folder;
  request.Filter = Filter;
  request.DefaultExt = DefaultExt;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) {
    Abort = true;
    return;
  }
  CurrentStep.FlowStepFileNames[size_t(k)] = chosen.Files.front();
}

// Kind indexes both tables unchecked, so it must be 0, 1 or 2; the filter and the extension at one
// index belong together.
void AskVelocitySource(int k, int Kind, bool& Abort) {
  static const char* const filters[] = {"2D-models(*.2DM)|*.2DM", "adaptations(*.hyp)|*.hyp",
                                        "Vorlen velocity file(*.??t)|*.??t"};
  static const char* const extensions[] = {"2DM", "HYP", "??t"};
  AskFile(k, filters[Kind], Abort, Dirs.ProjectDirectory + "/rohdata/", extensions[Kind]);
}

// The first trace of a chosen file into external trace e; false after the
// file could not be read. A cancelled dialog reads nothing.
bool ReadExternalTrace(int e, const std::string& Title) {
  OneDProcessingState& d = OneDDialog;
  FileDialogRequest request;
  request.Title = Title;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "data(*.??t)|*.??t";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  // A cancel counts as success: the external trace loaded earlier stays in place and the caller
  // goes on without Abort.
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return true;
  const std::string name = chosen.Files.front();
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  // The header has to be read before the data, because the sample count and the time increment
  // below come from it. Afterwards Files.HeaderFileName and Profile describe the chosen file, no
  // longer the input profile.
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  auto trace = std::make_unique<FilterArray>();
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  if (!f.Open(name, size, RecordFileMode::Read) || !ReadTraceRecord(f, *trace, n)) {
    ShowErrorAbort("error during reading file " + name);
    return false;
  }
  std::vector<double>& target = d.ExternalTrace[size_t(e)];
  // Sample i goes to index i and index 0 stays 0. The zero fill also wipes the tail of a longer
  // trace loaded before.
  target.assign(kExternalTraceLength, 0.0);
  for (int32_t i = 1; i <= n; ++i) target[size_t(i)] = (*trace)[size_t(i)];
  d.ExternalTraceLength[size_t(e)] = n;
  d.ExternalTraceInterval[size_t(e)] = Profile.TimeIncrement;
  return true;
}

}  // namespace

void AverageNormalizeProfiles(bool& Abort, int FileCount) {
  CurrentStepState& st = CurrentStep;
  TProcessingFlowEntry& first = st.ProcessingFlow[0];
  st.CurStepValue1 = 1.0f;
  const int32_t ns = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  std::fill(TraceData4.begin(), TraceData4.end(), 0.0f);
  // Taken before the loop, which replaces the Profile values; the window positions therefore
  // follow the profile that is current at the call.
  const double dt = Profile.TimeIncrement;
  // The clamp keeps the value within int32_t, since converting a larger double is undefined;
  // infinity and NaN become 0.
  const auto rounded = [](double v) {
    return std::isfinite(v) ? int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9))) : 0;
  };
  // Width of the median filter in samples: Value[1] = 10 with dt = 0.5 gives 21, hence half = 10
  // and a filter reaching from -10 to 10.
  const int32_t w = std::clamp(dt > 0 ? rounded(first.Value[1] / dt) + 1 : 1, 1, 2048);
  const int32_t half = w / 2;
  int32_t from = 1, to = ns;
  // With the first integer 0 the values are window times: 10 and 20 at start time 0 and dt 0.5
  // give samples 21 to 41. Otherwise Value[1] is the filter width and the level covers the whole
  // trace.
  if (first.IntPar[0] == 0 && dt > 0) {
    from = std::max(1, rounded((first.Value[1] - Profile.StartTime) / dt) + 1);
    to = rounded((first.Value[2] - Profile.StartTime) / dt) + 1;
  }
  std::vector<double> sum(size_t(kMaxSamples) + 1, 0.0), mean;
  auto work = std::make_unique<FilterArray>();
  const int count = std::clamp(FileCount, 0, kFileNameListCapacity);
  int32_t samples = ns;
  // Abort and the cancel flag are tested between profiles, so a stop takes effect once the current
  // profile is finished.
  for (int i = 1; i <= count && !Abort && !Flags.CancelFlag; ++i) {
    Files.DataFileNames[1] = Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)];
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    Files.InputHeaderFileName = Files.HeaderFileName;
    // The first profile brings its display settings along.
    ReadParameterFile(1, i == 1 ? 0 : 1, 0);
    samples = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
    const bool range = first.IntPar[1] == 1;
    ComputeMeanEnvelope(Files.DataFileNames[1], mean, *work, range ? first.IntPar[3] : Profile.NumberOfTraces,
                        range ? first.IntPar[2] : 1, false, 0);
    for (int32_t s = 1; s <= samples && size_t(s) < mean.size(); ++s) sum[size_t(s)] += mean[size_t(s)];
  }
  // Cleared before the early return, so that an empty file list leaves the level 0 and not that of
  // a previous run.
  first.Value[3] = 0;
  if (count == 0) return;
  // The last profile read may be shorter than the one the window was computed from.
  to = std::min(to, samples);
  double level = 0;
  for (int32_t s = from; s <= to; ++s) {
    sum[size_t(s)] /= count;
    level += sum[size_t(s)];
  }
  // An empty window leaves the level 0 rather than dividing by nothing.
  if (to >= from) first.Value[3] = float(level / double(to - from + 1));
  for (int32_t s = 1; s <= samples; ++s) TraceData4[size_t(s)] = float(sum[size_t(s)]);
  if (first.IntPar[0] != 0) {
    // The filter writes into TraceData4, so it reads from a copy of the curve.
    auto curve = std::make_unique<FilterArray>(TraceData4);
    int32_t n = samples, upper = half, lower = -half;
    MedianFilterTrace(*curve, TraceData4, n, 0.0f, upper, lower);
  }
}

void ChooseFlowStepFiles(bool& Abort, int FileCount) {
  CurrentStepState& st = CurrentStep;
  ClearFlowStepFileNames();
  Abort = false;
  // A cancelled dialog sets Abort without leaving the loop, so the following rows still ask for
  // their files.
  for (int k = 1; k <= kFlowSteps; ++k) {
    const std::string L = FlowStepLine(k);
    const TProcessingFlowEntry& e = st.ProcessingFlow[size_t(k - 1)];
    // Parameters are counted from 1 here: par(3) is IntPar[2].
    const auto par = [&](int i) { return e.IntPar[size_t(i - 1)]; };
    if (Begins(L, "manual gain (y)")) {
      AskFile(k, "ygain(ygain.*)|ygain.*", Abort);
    } else if (Begins(L, "manual gain (x)")) {
      AskFile(k, "xgain(xgain.*)|xgain.*", Abort);
    } else if ((Begins(L, "static correction") && !Ends(L, "auto")) || Begins(L, "correct for 2 layers")) {
      AskFile(k, "correct(correct.*)|correct.*", Abort);
    } else if (Begins(L, "muting")) {
      AskFile(k, "correct(muting.*)|muting.*", Abort);
    } else if (Begins(L, "reverse polarity")) {
      AskFile(k, "reverse polarity(reverse.*)|reverse.*", Abort);
    } else if (Begins(L, "swap 2 timeblocks")) {
      AskFile(k, "swap 2 timeblocks(swap2blocks.*)|swap2blocks.*", Abort);
    } else if (Begins(L, "remove") && !Begins(L, "remove zero traces") && !Begins(L, "remove header gain") &&
               !Begins(L, "remove idle traces")) {
      AskFile(k, "remove(remove.*)|remove.*", Abort);
    } else if (Begins(L, "move") && !Begins(L, "move starttime")) {
      AskFile(k, "move(move.*)|move.*", Abort);
    } else if (Begins(L, "insert zero traces")) {
      AskFile(k, "insert zero traces(insert0.*)|insert0.*", Abort);
    } else if (Begins(L, "set to zero")) {
      AskFile(k, "set to zero(setzero.*)|setzero.*", Abort);
    } else if (Begins(L, "fk filter") && !Begins(L, "fk filter-lineparts") &&
               (par(5) < 2 || par(5) > 5)) {
      // Values 2 to 5 of the fifth parameter ask for no file.
      AskFile(k, "fkfilter(fkfilt.*)|fkfilt.*", Abort);
    } else if (Begins(L, "2D-Walsh filter")) {
      AskFile(k, "2D-Walshfilter(Walsh2D.*)|Walsh2D.*", Abort);
    } else if (Begins(L, "correct 3Dtopography") && par(2) != 1) {
      AskFile(k, "3D-topography(top*.*)|top*.*", Abort);
      OneDDialog.TopographyFileName = st.FlowStepFileNames[size_t(k)];
    } else if ((Begins(L, "timedepth conversion") && par(3) != 1) || Begins(L, "Kirchhoff 2D-veloc") ||
               Begins(L, "diffraction 2D-veloc") || Begins(L, "FD-migration") ||
               (Begins(L, "prestack migration") && par(1) != 0)) {
      // The second parameter picks the kind of velocity file: 0 a 2D-model, 1 an adaptation, any
      // other value a Vorlen file.
      AskVelocitySource(k, par(2) == 0 ? 0 : par(2) == 1 ? 1 : 2, Abort);
    } else if (Begins(L, "3D-Kirchh. 2D-vel.")) {
      AskVelocitySource(k, par(2) == 0 || par(2) == 2 ? 0 : 1, Abort);
    } else if (Begins(L, "markerinterpol")) {
      // A cancelled marker file falls back to one increment for all markers.
      st.MarkerIncrements = CurrentFlowRunnerServices().AskMarkerIncrements();
      if (st.MarkerIncrements == 1) {
        // A local flag takes the cancel, so that a missing marker file does not stop the run as
        // other cancelled dialogs do.
        bool cancelled = false;
        AskFile(k, "marker(*.mar)|*.mar", cancelled);
        if (cancelled) {
          st.FlowStepFileNames[size_t(k)].clear();
          st.MarkerIncrements = 0;
        }
      }
    } else if (Begins(L, "normalize profiles")) {
      // The averaging reads and writes flow entry 0, so the step is valid in row 1 alone.
      if (k != 1) {
        ShowErrorAbort(
            "a sequence processing containg normalize profiles must start with the processing option normalize "
            "profiles");
        Abort = true;
        return;
      }
      AverageNormalizeProfiles(Abort, FileCount);
    } else if (Begins(L, "shaping") || (Begins(L, "deconvolution/shap.") && par(1) == 3) ||
               (Begins(L, "background removal") && par(1) == 4)) {
      const bool shaping = Begins(L, "shaping");
      // Shaping needs two traces. If the first cannot be read, the second is not asked for.
      if (!ReadExternalTrace(1, Begins(L, "background removal") ? "desired wavelet file" : "external trace") ||
          (shaping && !ReadExternalTrace(2, "input wavelet file"))) {
        Abort = true;
        return;
      }
    }
  }
  // A separate pass after the dialogs, so that each excluded step gets its own message; the early
  // returns above skip it.
  for (int k = 1; k <= kFlowSteps; ++k)
    if (IsFlowStepExcluded(st.ProcessingFlow[size_t(k - 1)].Name())) {
      ShowErrorOk("processing step " + FlowStepLine(k) + " not availabe for sequence processing");
      Abort = true;
    }
}
