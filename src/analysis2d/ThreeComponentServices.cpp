/*
 * Gives the plot and the pick export access to the three-component calculation and checks the
 * component numbering of a file. Two service objects take the place of those installed before and
 * hand each request to the shared ReadThreeComponentValues, whose results arrive in TraceData3 and
 * TraceData4. Reading traces overwrites the global CurrentTraceHeader, so the plot service saves
 * it and puts it back. InstallAnalysisThreeComponent swaps both services in and out together, and
 * the pick service passes requests it does not handle itself to its predecessor.
 */
#include <filesystem>
#include <memory>

#include "analysis2d/ThreeComponentServices.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/ProfilePlot.h"
#include "geometry/TraceHeaderTools.h"
#include "picking/PickSaveServices.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// One file kept open over a plot, so each group costs three record reads.
class ThreeComponentPlot : public ProfilePlotServices {
 public:
  void ReadThreeComponentValues(const std::string& DataFileName, int TraceNumber) override {
    int32_t size = 0;
    TraceRecordSize(size);
    // A file rewritten since (renumbered, reprocessed) is opened afresh.
    std::error_code ec;
    // With the error code given, a missing file yields a fixed minimum time instead of an
    // exception, and the failure shows when the file is opened.
    const auto stamp = std::filesystem::last_write_time(FromStoredName(DataFileName), ec);
    if (DataFileName != name_ || size != file_.RecordSize() || !file_.IsOpen() || stamp != stamp_) {
      file_.Close();
      name_ = DataFileName;
      stamp_ = stamp;
      // A failed open leaves the trace buffers as they were. The name and time are already stored,
      // but the IsOpen test above makes the next call try again.
      if (!file_.Open(name_, size, RecordFileMode::Read)) return;
    }
    // The plot goes on with the header of the trace it read.
    const TTraceHeaderRecord kept = CurrentTraceHeader;
    std::string name = name_;
    float window = AnalysisTools.ThreeCompWindowTime;
    ::ReadThreeComponentValues(name, file_, true, window, TraceNumber, kept.FieldRecordNumber,
                               AnalysisTools.ThreeCompColorTransfer, 1, 1, TraceData3, TraceData4);
    // Only the record part is assigned back; whatever CurrentTraceHeader holds beyond
    // TTraceHeaderRecord stays untouched.
    static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = kept;
  }

 private:
  std::string name_;
  std::filesystem::file_time_type stamp_{};
  RecordFile file_;
};

// The angles of the three components; the windows of the other exports are
// those of the services installed before.
class ThreeComponentPickSave : public PickSaveServices {
 public:
  // Not owned; InstallAnalysisThreeComponent sets it to the services that were active before.
  PickSaveServices* Before = nullptr;
  bool ThreeComponentAnglesAvailable() const override { return true; }
  // Finds out which component the picked trace is, has the angles calculated for that trace and
  // takes the one at Sample. If the file cannot be opened or the trace cannot be read, component 1
  // is assumed.
  void ThreeComponentAngle(const std::string& DataFileName, int32_t Trace, int32_t Sample, double& Angle) override {
    std::string name = DataFileName;
    RecordFile unused;
    float window = AnalysisTools.ThreeCompWindowTime;
    // The component of the pick's trace, from its header.
    int32_t component = 1;
    {
      int32_t size = 0;
      TraceRecordSize(size);
      RecordFile f;
      auto buffer = std::make_unique<FilterArray>();
      if (f.Open(name, size, RecordFileMode::Read)) {
        // Records count from 0 and traces from 1, so trace 1 lies at position 0.
        LargeSeek(f, Trace - 1);
        if (ReadTraceRecord(f, *buffer, int32_t(Profile.NumberOfSamples))) component = CurrentTraceHeader.FieldRecordNumber;
      }
    }
    ::ReadThreeComponentValues(name, unused, false, window, Trace, component, AnalysisTools.ThreeCompColorTransfer, 1,
                               1, TraceData3, TraceData4);
    // Samples count from 1; one outside 1 to kMaxSamples gives the angle 0 rather than a read past
    // the buffer.
    Angle = Sample >= 1 && Sample <= kMaxSamples ? TraceData3[size_t(Sample)] : 0.0;
  }
  void ShowVelocityDepthChart(int32_t Count) override { Rest().ShowVelocityDepthChart(Count); }
  bool BoreholeLineShown() const override { return Rest().BoreholeLineShown(); }
  void ShowBoreholeView() override { Rest().ShowBoreholeView(); }
  void CloseBoreholeView() override { Rest().CloseBoreholeView(); }
  void ShowMigrationIn3DPointView(const std::string& AxisFile, const std::string& ResultFile) override {
    Rest().ShowMigrationIn3DPointView(AxisFile, ResultFile);
  }
  void Close3DPointView() override { Rest().Close3DPointView(); }

 private:
  // quiet_ stands in when there was no predecessor. It is mutable because this const method hands
  // out a non-const reference.
  PickSaveServices& Rest() const { return Before ? *Before : quiet_; }
  mutable PickSaveServices quiet_;
};

ProfilePlotServices* previousPlot = nullptr;
PickSaveServices* previousPickSave = nullptr;

}  // namespace

// The static objects live until the program ends, so the installed pointers stay valid. Installing
// and removing must alternate: a second install in a row would make pickSave its own predecessor,
// and Rest would then call back into itself.
void InstallAnalysisThreeComponent(bool Install) {
  static ThreeComponentPlot plot;
  static ThreeComponentPickSave pickSave;
  if (Install) {
    previousPlot = SetProfilePlotServices(&plot);
    previousPickSave = SetPickSaveServices(&pickSave);
    pickSave.Before = previousPickSave;
  } else {
    SetProfilePlotServices(previousPlot);
    SetPickSaveServices(previousPickSave);
  }
}

void CheckThreeComponentHeaders(std::string& DataFileName) {
  if (DataFileName.empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  ReadParameterFile(1, 1, 0);
  if (Flags.ParameterFileReadError || Profile.NumberOfTraces < 3) return;
  int32_t size = 0;
  TraceRecordSize(size);
  bool numbered = true;
  {
    // The inner block ends the file's use before CreateEnsembleNumbers rewrites it.
    RecordFile f;
    if (!f.Open(DataFileName, size, RecordFileMode::Read)) return;
    auto buffer = std::make_unique<FilterArray>();
    for (int32_t t = 1; t <= std::min(Profile.NumberOfTraces, 6); ++t) {
      if (!ReadTraceRecord(f, *buffer, int32_t(Profile.NumberOfSamples))) return;
      // Trace 4 must carry (4 - 1) % 3 + 1 = 1 and trace 6 must carry 3. One mismatch among the
      // first six traces is enough to ask.
      if (CurrentTraceHeader.FieldRecordNumber != (t - 1) % 3 + 1) numbered = false;
    }
  }
  if (numbered) return;
  // Renumbering rewrites every trace header of the file: the user decides.
  if (!AskYesNo("the traces of " + DataFileName +
                " are not numbered as three-component groups - set ensemble numbers and components?"))
    return;
  bool error = false;
  CreateEnsembleNumbers(DataFileName, true, EnsembleKind::Equidistant, 3, error);
  if (!error) ShowInformation("3component traceheader values (ensembleno and component) have been automatically set");
}
