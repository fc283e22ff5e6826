/*
 * Runs the stored processing flow on one profile, step by step. RunProcessingFlow copies each
 * filled entry into CurrentStep, PrepareStep and PrepareMarkers supply the tables, traces and
 * rasters it needs, and ExecuteStep hands it to the filter or edit executor. In a chain the output
 * of one step is the input of the next, while single processing applies each step to the same
 * input under a new label. The steps communicate through the global Files, Profile and CurrentStep
 * state, so guard objects put the names, header, label and earlier output files back when a run
 * ends or stops.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "processing/FlowRunner.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "platform/FileLinks.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/EditStepExecutor.h"
#include "processing/EditValueTable.h"
#include "processing/OneDProcessingServices.h"
#include "processing/OneDStart.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceReport.h"
#include "processing/StepFrame.h"
#include "processing/TraceDialogLogic.h"
#include "processing/VelocityStepChecks.h"
#include "processing/TimeDomainFilters.h"
#include "processing/WholeFileRoutines.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

FlowRunnerServices defaultFlowRunner;
// Null means that the default services are used; the pointer is not owned.
FlowRunnerServices* installedFlowRunner = nullptr;

bool Is(const char* name) { return CurrentStep.CurStepName == name; }

// The steps that run on a 2D velocity raster made from a chosen source.
bool NeedsVelocityFile() {
  const CurrentStepState& st = CurrentStep;
  return (Is("timedepth conversion") && st.CurStepParam3 != 1) || Is("Kirchhoff 2D-veloc") ||
         Is("diffraction 2D-veloc") || Is("FD-migration") || Is("3D-Kirchh. 2D-vel.") ||
         (Is("prestack migration") && st.CurStepParam1 != 0);
}

// The name travels through Files.HeaderFileName, so InputHeaderFileName has to be right before
// this call.
void ReadInputHeader() {
  Files.HeaderFileName = Files.InputHeaderFileName;
  ReadParameterFile(1, 1, 0);
}

// The plots of a run draw at the profile's own scale.
class PlotScale {
 public:
  // The initialisers save the settings before the body overwrites them; the object's scope
  // therefore bounds the change to one plot.
  PlotScale() : fixed_(Plot.FixedPixelsPerTrace), x_(Plot.PlotXScale), y_(Plot.PlotYScale) {
    Plot.FixedPixelsPerTrace = false;
    Plot.PlotXScale = 1;
    Plot.PlotYScale = 1;
  }
  ~PlotScale() {
    Plot.FixedPixelsPerTrace = fixed_;
    Plot.PlotXScale = x_;
    Plot.PlotYScale = y_;
  }

 private:
  bool fixed_;
  float x_, y_;
};

// Input names, their header and the label come back however a run ends.
class RunRestore {
 public:
  RunRestore() : data_(Files.DataFileNames[1]), header_(Files.InputHeaderFileName),
                 label_(CurrentStep.ProcessingLabelNumber) {}
  // The names go back before the header is read, since ReadInputHeader takes its name from them.
  // Clearing FlowRunning here covers the early returns too.
  ~RunRestore() {
    CurrentStep.FlowRunning = false;
    Files.DataFileNames[1] = data_;
    Files.InputHeaderFileName = header_;
    ReadInputHeader();
    CurrentStep.ProcessingLabelNumber = label_;
  }
  // A copy would run the restoring destructor a second time.
  RunRestore(const RunRestore&) = delete;
  RunRestore& operator=(const RunRestore&) = delete;

 private:
  std::string data_, header_;
  int32_t label_;
};

// The final pair of a chain as it was before the run: set aside at the start
// and put back when the run stops, so that an intermediate or half-written
// result never stands under the final names.
class FinalPairKeeper {
 public:
  // An existing file is moved to its own name plus ".flowkeep" in the same directory, so keeping
  // it is a rename and not a copy.
  void Keep(const std::string& Data, const std::string& Header) {
    for (const std::string* name : {&Data, &Header}) {
      std::error_code ec;
      // A link stays: the file it leads to is the one the run replaces.
      fs::path p = ResolveCaseInsensitive(FromStoredName(*name));
      if (fs::path file = FileBehindLinks(p, ec); !ec) p = file;
      fs::path kept;
      if (fs::exists(p, ec)) {
        kept = p;
        kept += ".flowkeep";
        fs::rename(p, kept, ec);
        if (ec) kept.clear();
      }
      // The name is noted even when no file stood there, so that Restore can still delete what the
      // run wrote under it.
      pairs_.push_back({p, kept});
    }
  }
  // The run's result stays: the kept files go.
  void Drop() {
    std::error_code ec;
    for (const auto& [name, kept] : pairs_) {
      if (kept.empty()) continue;
      // The result replaces the kept file and is as private as it was.
      TakePermissionsOf(kept, name);
      fs::remove(kept, ec);
    }
    // With the list empty, the destructor's Restore does nothing and the new result stays.
    pairs_.clear();
  }
  // Whatever the run wrote under the final names goes; the kept files return.
  void Restore() {
    // The error_code forms keep a failing file operation from throwing out of the destructor,
    // which also calls this.
    std::error_code ec;
    for (const auto& [name, kept] : pairs_) {
      // The path a writer would use and the path noted by Keep are both removed. When they are the
      // same, the second call finds nothing, which is no error.
      fs::remove(DiskPathForWriting(name.string()), ec);
      fs::remove(name, ec);
      if (!kept.empty()) fs::rename(kept, name, ec);
    }
    pairs_.clear();
  }
  ~FinalPairKeeper() { Restore(); }

 private:
  std::vector<std::pair<fs::path, fs::path>> pairs_;
};

// An external trace at the input's sample interval.
void ResampleExternalTrace(int e) {
  OneDProcessingState& d = OneDDialog;
  const float dt = Profile.TimeIncrement;
  std::vector<double>& trace = d.ExternalTrace[size_t(e)];
  if (trace.empty() || d.ExternalTraceInterval[size_t(e)] == dt || dt <= 0) return;
  const int32_t n = std::clamp<int32_t>(d.ExternalTraceLength[size_t(e)], 0, kMaxSamples);
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  for (int32_t i = 1; i <= n; ++i) (*in)[size_t(i)] = float(trace[size_t(i)]);
  // The duration is kept: 500 samples at 0.2 with dt = 0.1 become 1000. A result that is not
  // finite counts as 0, because converting it to an integer would be undefined.
  const double scaled = std::nearbyint(double(n) * d.ExternalTraceInterval[size_t(e)] / dt);
  const int32_t m = int32_t(std::clamp(std::isfinite(scaled) ? scaled : 0.0, 0.0, double(kMaxSamples)));
  ResampleTrace(*in, *out, m, dt, d.ExternalTraceInterval[size_t(e)]);
  for (int32_t i = 1; i <= m; ++i) trace[size_t(i)] = (*out)[size_t(i)];
  d.ExternalTraceLength[size_t(e)] = m;
  d.ExternalTraceInterval[size_t(e)] = dt;
}

// The velocity raster of entry k; false when its source could not be read.
bool PrepareVelocityFile(int k) {
  const CurrentStepState& st = CurrentStep;
  const std::string& source = st.FlowStepFileNames[size_t(k)];
  const bool kirchhoff3D = Is("3D-Kirchh. 2D-vel.");
  // Here the source is used as a raster itself. The FD-migration alone gets a resampled copy of
  // it; the others read the source directly. For "3D-Kirchh. 2D-vel." the value 2 means a model
  // list instead, handled below.
  if ((st.CurStepParam2 == 2 || st.CurStepParam2 == 3) && !kirchhoff3D) {
    Files.SecondDataFileName = source;
    if (!Is("FD-migration")) return true;
    Files.VelocityFileName = VelocityRasterFileName();
    return ResampleStepVelocityFile(source, VelocityRasterFileName());
  }
  // The source is a model list or an adaptation file, and it has to be read before
  // GenerateStepVelocityFile can build the raster from it.
  const bool models = st.CurStepParam2 == 0 || (kirchhoff3D && st.CurStepParam2 == 2);
  if (!(models ? ReadStepVelocityModelList(source) : LoadStepAdaptationFile(source))) return false;
  // The prestack migration makes its raster itself once its checks have
  // passed, as it does when started alone.
  if (Is("prestack migration")) return true;
  Files.VelocityFileName = VelocityRasterFileName();
  StartStatusReport();
  Flags.StatusMemoLine = 0;
  AddStatusLine("generate 2D-velocity file");
  AddStatusLine("from input file: " + ShownName(Files.DataFileNames[1]));
  AddStatusLine("velocity file: " + Files.VelocityFileName);
  // A flow writes the field without showing it.
  return GenerateStepVelocityFile(Files.VelocityFileName, st.CurStepParam2, 0);
}

// The marker traces and the distances between them of a "markerinterpol"
// row k, and its two report lines.
void PrepareMarkers(int k, SequenceReport* Report, bool ReportMarkers, int32_t FileNumber) {
  CurrentStepState& st = CurrentStep;
  EditValueTableState& t = EditValueTable;
  const std::string input = Files.DataFileNames[1];
  // Copies are passed, so the step parameters cannot be altered by the marker scan.
  int32_t gap = st.CurStepParam1, changes = st.CurStepParam3, factor = st.CurStepParam4;
  ReadDistanceMarkers(input, gap, changes, st.CurStepParam2 == 1, factor, st.CurStepValue4, st.CurStepValue3);
  // This refers to the flow's own file name entry. With MarkerIncrements 2 the name is derived
  // anew from the current input, so every profile gets its own marker file.
  std::string& markerFile = st.FlowStepFileNames[size_t(k)];
  if (st.MarkerIncrements == 2) markerFile = MarkerFileNameOf(input);
  if (!markerFile.empty()) {
    std::ifstream in(ResolveCaseInsensitive(FromStoredName(markerFile)), std::ios::binary);
    if (!in) {
      ShowErrorOk("error during reading markerfile " + markerFile);
      // An unreadable file does not stop the step: all distances become 0 and it goes on.
      for (int32_t j = 1; j <= t.EditValueCount; ++j) t.EditValues[size_t(j)] = 0;
    } else {
      // A profile's own file supplies trace numbers, distances and the marker count. Any other
      // file supplies distances alone for the markers already in the table, and its surplus lines
      // are ignored.
      const bool profileFile = st.MarkerIncrements == 2;
      const int32_t wanted = profileFile ? kMaxEditValues : t.EditValueCount;
      int32_t rows = 0;
      std::string line;
      while (rows < wanted && std::getline(in, line)) {
        const std::vector<std::string_view> items = LineFields(line);
        double trace = 0, distance = 0;
        // A field that is missing or not a number counts as 0, so the row is kept and later rows
        // stay matched to their markers.
        if (items.empty() || !ParseFileNumber(items[0], trace)) trace = 0;
        if (items.size() < 2 || !ParseFileNumber(items[1], distance)) distance = 0;
        ++rows;
        t.EditValues[size_t(rows)] = float(distance);
        // The limits keep the conversion inside the range of int32_t.
        if (profileFile) t.EditValueTraceNumbers[size_t(rows)] = int32_t(std::clamp(trace, -2e9, 2e9));
      }
      // Missing lines of one marker file give 0.
      for (int32_t j = rows + 1; j <= wanted && !profileFile; ++j) t.EditValues[size_t(j)] = 0;
      if (profileFile) t.EditValueCount = rows;
    }
  } else {
    // Without a marker file all distances are the fixed value of the step.
    for (int32_t j = 1; j <= t.EditValueCount; ++j) t.EditValues[size_t(j)] = st.CurStepValue2;
  }
  if (ReportMarkers && Report) WriteMarkerReportLines(*Report, FileNumber, t.EditValueCount, st.CurStepValue2);
}

// Abort stops the flow and is reported to the caller. EndFile leaves this profile without setting
// Abort.
enum class Prepared { Run, Abort, EndFile };

// The preparations of the current step against the current input.
Prepared PrepareStep(int k, FileRollback& Raster) {
  CurrentStepState& st = CurrentStep;
  const std::string input = Files.DataFileNames[1];
  // The step's own values first: a refused step writes no velocity raster.
  if (!VelocityStepValuesAccepted()) return Prepared::Abort;
  if (NeedsVelocityFile()) {
    GuardVelocityRaster(Raster);
    if (!PrepareVelocityFile(k)) return Prepared::Abort;
  } else if (!st.FlowStepFileNames[size_t(k)].empty()) {
    ReadEditValueFile(st.FlowStepFileNames[size_t(k)]);
  }
  if (Is("interpolate")) {
    // A valid range, value 2 above value 1, asks for periodic positions; otherwise the gaps are
    // taken from the zero traces of the input.
    if (st.CurStepValue2 > st.CurStepValue1)
      FillPeriodicEditValues(true, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4);
    else
      FindZeroTraceRanges(input);
  } else if (Is("remove zero traces")) {
    FindZeroTraceRanges(input);
  } else if (Is("remove idle traces")) {
    FindIdleTraceRanges(input);
  } else if (Is("make equidist.traces")) {
    Profile.InputNumberOfTraces = Profile.NumberOfTraces;
    std::string name = input;
    bool failed = false;
    GetTraceHeaderDistanceRange(name, st.CurStepValue2, st.CurStepValue3, failed);
  } else if (Is("fk filter")) {
    // The trace count comes from the current input, since earlier steps may have changed it.
    st.CurStepName = "fk filter-sequence";
    st.CurStepParam1 = 1;
    st.CurStepParam2 = Profile.NumberOfTraces;
  } else if (Is("extract")) {
    FindTraceRangesInArea(input, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4);
  } else if (Is("extract_2D")) {
    // The rename comes after the "extract" test, so the area scan is skipped and the ranges read
    // from the step's file above stay in the table.
    st.CurStepName = "extract";
  } else if (Is("move starttime")) {
    // With parameter 1 at 0 the profile's own start time replaces the stored value.
    if (st.CurStepParam1 == 0) st.CurStepValue1 = Profile.StartTime;
  } else if (Is("shaping") || Is("deconvolution/shap.") || (Is("background removal") && st.CurStepParam1 == 4)) {
    ResampleExternalTrace(1);
    if (Is("shaping")) ResampleExternalTrace(2);
    // Tested after resampling, because only then is the external length counted at the input's
    // sample interval.
    if (OneDDialog.ExternalTraceLength[1] + Profile.NumberOfSamples >= kMaxSamples && Is("shaping")) {
      ShowErrorOk("max. number of " + std::to_string(kMaxSamples) + " reached - please reduce sample number");
      return Prepared::EndFile;
    }
  }
  // Placed after the chain above so that it also sees an "fk filter" renamed there.
  if (Is("fk filter-lineparts") || Is("fk filter-sequence")) Files.SavedInputDataFileName = input;
  return Prepared::Run;
}

// The dialog number decides which executor is asked first. If that one does not know the step
// name, the other gets it, with the input header read again so that it starts from the same state.
void ExecuteStep(bool& Abort, bool& Cancel) {
  FlowRunnerServices& run = CurrentFlowRunnerServices();
  bool handled = true;
  switch (CurrentStep.CurStepDialog) {
    case 0:
      run.FilterStep(Abort, Cancel, handled, OneDDialog.FilteredTraceOwnScale);
      if (!handled) {
        ReadInputHeader();
        run.EditStep(Abort, Cancel, handled);
      }
      break;
    case 10:
      run.EditStep(Abort, Cancel, handled);
      if (!handled) {
        ReadInputHeader();
        run.FilterStep(Abort, Cancel, handled, OneDDialog.FilteredTraceOwnScale);
      }
      break;
    default:
      Abort = true;
  }
}

// RunProcessingFlow recognises a scratch result by comparing with this string, so the project
// directory must not change during a run.
std::string ScratchName(const char* extension) { return Dirs.ProjectDirectory + "/DUMMYDAT." + extension; }

}  // namespace

// The last two arguments are false because the flow has already set the output names and started
// the status memo.
bool FlowRunnerServices::FilterStep(bool& Error, bool& Cancel, bool& Handled, bool& OwnScale) {
  return ExecuteFilterStep(Error, Cancel, Handled, StepImages(), OwnScale, false, false);
}

bool FlowRunnerServices::EditStep(bool& Error, bool& Cancel, bool& Handled) {
  return ExecuteEditStep(Error, Cancel, Handled, TStepImages{}, false, false);
}

FlowRunnerServices& CurrentFlowRunnerServices() { return installedFlowRunner ? *installedFlowRunner : defaultFlowRunner; }

// Returns the previous pointer so that a caller can put it back; null brings the default services
// back. The object must outlive its installation.
FlowRunnerServices* SetFlowRunnerServices(FlowRunnerServices* Services) {
  FlowRunnerServices* previous = installedFlowRunner;
  installedFlowRunner = Services;
  return previous;
}

// Abort and Cancel are only ever set here, not cleared, so a caller passing either as true gets no
// step beyond the first entry. FirstStep true lets the first step use the output names as they
// stand; it is false after one entry has been handled.
void RunProcessingFlow(bool& FirstStep, bool& Abort, bool& Cancel, bool MakeNames, int32_t FileNumber,
                       int32_t FileCount, SequenceReport* Report, bool ReportMarkers, int32_t LineLength) {
  // The report keeps its own line length.
  (void)LineLength;
  CurrentStepState& st = CurrentStep;
  const int32_t count = std::clamp(st.ProcessingFlowCount, 0, kFlowSteps);
  const bool single = st.SingleProcessing;
  const bool plot = st.PlotProcData;
  // Built before the naming below, which rewrites the input's name, so the original spelling comes
  // back at the end.
  RunRestore restore;
  if (MakeNames) MakeProcessedFileNames();
  // Overwriting the input would destroy what the later steps read.
  if (SameDataFile(Files.DataFileNames[1], Files.OutputDataFileName)) {
    ShowErrorAbort("inputdatafile = outputdatafile - sequence processing cancelled");
    Abort = true;
    return;
  }
  FlowRunnerServices& services = CurrentFlowRunnerServices();
  if (plot) {
    StartStatusReport();
    AddStatusLine("plotting original data");
    PlotScale scale;
    bool failed = false;
    OpenProfileHeader(failed, Files.DataFileNames[1], 1);
    if (failed)
      Abort = true;
    else
      services.PlotFlowProfile(1, Files.DataFileNames[1]);
  }
  const std::string finalData = Files.OutputDataFileName, finalHeader = Files.OutputHeaderFileName;
  FinalPairKeeper keeper;
  // Single processing has no intermediate results under final names, so its outputs are not set
  // aside.
  if (!single) keeper.Keep(finalData, finalHeader);
  st.FlowRunning = true;
  // Tells whether a step was started, which decides between keeping the new pair and quietly
  // restoring the old one.
  bool executed = false;
  // A flow that does not end leaves the velocity raster a run before it made.
  FileRollback raster;
  for (int32_t k = 1; k <= count; ++k) {
    TProcessingFlowEntry& entry = st.ProcessingFlow[size_t(k - 1)];
    if (entry.NameLength == 0) continue;
    // PrepareStep tests for the shorter name; under the longer one the trace count would not be
    // taken from the current input.
    if (entry.Name() == "fk filter-sequence") entry.SetName("fk filter");
    FlowEntryToCurrentStep(entry);
    const Prepared prepared = PrepareStep(k, raster);
    if (prepared == Prepared::Run && st.CurStepName == "markerinterpol")
      PrepareMarkers(k, Report, ReportMarkers, FileNumber);
    if (prepared == Prepared::EndFile) {
      raster.Undo();
      return;
    }
    if (prepared == Prepared::Abort) Abort = true;
    bool last = false;
    if (!single) {
      // Scratch and final names alternate, so that a step does not write the file it reads. With
      // three filled entries the data goes from the input to scratch, to final, to scratch, and is
      // copied to final after the loop.
      const bool odd = k % 2 == 1;
      Files.OutputDataFileName = odd ? ScratchName("DAT") : finalData;
      Files.OutputHeaderFileName = odd ? ScratchName("PAR") : finalHeader;
    } else if (!FirstStep) {
      // Later steps take the next label: starting at 5, three steps write 5, 6 and 7. Labels end
      // at 99, and a step beyond that stops the run.
      if (st.ProcessingLabelNumber < 99) {
        ++st.ProcessingLabelNumber;
        MakeProcessedFileNames();
      } else {
        ShowErrorAbort("max. processing label 99 reached");
        Abort = true;
        last = true;
      }
    }
    if (!Abort) {
      StartStatusReport();
      AddStatusLine("processing file " + std::to_string(FileNumber) + " of " + std::to_string(FileCount) +
                    " files");
      ExecuteStep(Abort, Cancel);
      executed = true;
      if (Abort || Cancel) {
        last = true;
      } else if (plot) {
        AddStatusLine("plotting data");
        Plot.PlotShowSecondLine = true;
        PlotScale scale;
        // A failed header read here skips the plot and nothing else, as the step's result is
        // already written.
        bool failed = false;
        OpenProfileHeader(failed, Files.OutputDataFileName, 2);
        if (!failed) services.PlotFlowProfile(2, Files.OutputDataFileName);
      }
    }
    FirstStep = false;
    // A stopped step's output is no input: it may be missing or cut short.
    if (Abort || Cancel) break;
    // In single mode the names stay, and the header read below brings back the input's values
    // after the step has changed them.
    if (!single) {
      Files.DataFileNames[1] = Files.OutputDataFileName;
      Files.InputHeaderFileName = Files.OutputHeaderFileName;
    }
    ReadInputHeader();
    if (last) break;
  }
  if (Abort || Cancel) raster.Undo();
  // Results of single processing stand on their own, so those finished before a stop are kept.
  if (single) return;
  const bool stopped = Abort || Cancel;
  // An odd last entry left the result in the scratch pair. The header in memory was just read from
  // it, so it is written under the final name and the data is copied after it.
  if (!stopped && Files.OutputDataFileName == ScratchName("DAT")) {
    Files.OutputDataFileName = finalData;
    Files.OutputHeaderFileName = finalHeader;
    if (!WriteParameterFile(false) || !CopyProfileData(Files.DataFileNames[1], finalData, false, 1, 1)) Abort = true;
  }
  // Tested again because the copy above can fail; the earlier final pair then returns as after a
  // stopped step.
  if (Abort || Cancel) {
    if (executed) ShowWarning("sequence processing stopped - " + finalData + " was not written");
    keeper.Restore();
  } else if (executed) {
    keeper.Drop();
  } else {
    // Nothing ran, as with an empty flow, so the earlier files go back without a message.
    keeper.Restore();
  }
}

// Predicts the names a run would write, without touching files or state. Empty entries do not
// count. Single processing from label 97 with five steps gives 97, 98 and 99, six names in all; a
// flow without steps gives none.
std::vector<std::string> FlowOutputFileNames(const std::string& Input, int32_t Label) {
  const CurrentStepState& st = CurrentStep;
  const int32_t count = std::clamp(st.ProcessingFlowCount, 0, kFlowSteps);
  int32_t steps = 0;
  for (int32_t k = 1; k <= count; ++k)
    if (st.ProcessingFlow[size_t(k - 1)].NameLength != 0) ++steps;
  std::vector<std::string> names;
  // A chain writes its final pair only; single processing one pair a step,
  // and none beyond label 99.
  const int32_t last = st.SingleProcessing ? std::min(Label + steps - 1, 99) : (steps > 0 ? Label : Label - 1);
  for (int32_t label = Label; label <= last; ++label) {
    const std::string data = ProcessedDataFileName(Input, label);
    names.push_back(data);
    // The header name is the data name with its last character replaced by R.
    names.push_back(data.substr(0, data.size() - 1) + "R");
  }
  return names;
}

// Moves the output pair of the coming run out of the way and leaves the output names set. False
// means that a file could not be moved; whatever was set aside before that stays with Earlier.
bool SetAsideFlowOutput(SetAsideFiles& Earlier) {
  const std::string input = Files.DataFileNames[1];
  MakeProcessedFileNames();
  // The naming writes the input's name in capitals.
  Files.DataFileNames[1] = input;
  const std::string data = Files.OutputDataFileName, header = Files.OutputHeaderFileName;
  // A run refuses to write over its input: there is nothing to keep then.
  if (SameDataFile(input, data)) return true;
  for (const std::string& name : {data, header}) {
    // The input's own header must stay in place, since the run reads it.
    if (SameDataFile(Files.InputHeaderFileName, name)) continue;
    if (!Earlier.SetAside(name)) {
      ShowErrorAbort("error during assigning output file " + ShownName(name));
      return false;
    }
  }
  return true;
}
