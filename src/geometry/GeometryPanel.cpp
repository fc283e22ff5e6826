/*
 * Turns the texts and check boxes of a geometry panel into profile values, a written header and a
 * flow of processing steps, and fills them back from stored parameter files. ActivateGeometryPanel
 * must come first: it estimates amplitude and frequency, and after an import takes the snapshot
 * that later runs and resets start from. The edit handlers then change the shared Profile, and
 * ApplyGeometryPanel leads through BuildAndRunPanelFlow, which parses the edits again, writes the
 * header and runs the steps. While PanelEditsReady is false, the handlers for increment, start,
 * end and lateral offset ignore changes, so the panel can rewrite its own edits.
 */
#include <algorithm>

#include "geometry/GeometryPanel.h"
#include "core/AxisCaptions.h"
#include "core/ColorScale.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ProjectFolders.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "platform/Text1252.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/OneDProcessingState.h"
#include "state/MessageSettings.h"
#include "state/ProjectHeaderState.h"

namespace {

// Stands in until real services are set, so CurrentGeometryPanelServices has an object to return
// from the start.
GeometryPanelServices quietPanelServices;
ServiceSlot<GeometryPanelServices> panelSlot("GeometryPanelServices", &quietPanelServices);

std::string G(double v) { return FormatGeneral(v, 7); }

float Single(const std::string& text, float start = 0) {
  float v = start;
  TextToSingle(text, v);
  return v;
}

TProcessingFlowEntry Entry(const char* name, int16_t dialogCode) {
  TProcessingFlowEntry e;
  e.SetName(name);
  e.DialogCode = dialogCode;
  return e;
}

// A step beyond kFlowSteps is dropped without a message, which keeps the write inside the array.
void Append(const TProcessingFlowEntry& e) {
  CurrentStepState& st = CurrentStep;
  if (st.ProcessingFlowCount >= kFlowSteps) return;
  st.ProcessingFlow[size_t(st.ProcessingFlowCount++)] = e;
}

std::string ParameterFileName() { return Dirs.ProjectDirectory + "/procdata/" + Files.ProfileBaseName + ".par"; }

// The geometry that PutSnapshotBack restores; both must list the same fields. The nominal
// frequency is not among them: ActivateGeometryPanel stores it separately and ResetGeometryPanel
// brings it back itself.
void TakeSnapshot() {
  GeometryPanelState& g = GeometryPanel;
  const ProfileState& p = Profile;
  g.SavedProfileStart = float(p.ProfileStart);
  g.SavedProfileEnd = float(p.ProfileEnd);
  g.SavedLinePosition = float(p.LinePosition);
  g.SavedLinePositionEnd = float(p.LinePositionEnd);
  g.SavedTraceIncrement = p.TraceIncrement;
  g.SavedTimeDimension = p.TimeDimension;
  g.SavedShotPosition = p.ShotPosition;
}

void PutSnapshotBack() {
  const GeometryPanelState& g = GeometryPanel;
  ProfileState& p = Profile;
  p.ProfileStart = g.SavedProfileStart;
  p.ProfileEnd = g.SavedProfileEnd;
  p.LinePosition = g.SavedLinePosition;
  p.LinePositionEnd = g.SavedLinePositionEnd;
  p.TraceIncrement = g.SavedTraceIncrement;
  p.TimeDimension = g.SavedTimeDimension;
  p.ShotPosition = g.SavedShotPosition;
}

// Picks one of four settings by plot mode and normalization. PanelPlotScaleChanged writes through
// the same choice, so a new mode has to be added in both.
std::string PlotScaleOfState() {
  const bool point = Plot.PlotMode != "Wigglemode";
  if (point) return G(Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale);
  return Plot.PlotTraceNormalize ? FormatInt(Plot.WiggleScaleNorm) : G(Plot.WiggleScale);
}


}  // namespace

// Running a flow needs a real service; this default reports itself as missing instead of
// pretending the steps were done.
bool GeometryPanelServices::RunPanelFlow() { ThrowMissingService("GeometryPanelServices::RunPanelFlow"); }

std::string GeometryPanelServices::ProgramWorkingDirectory() { return Dirs.ProgramDirectory; }

GeometryPanelServices& CurrentGeometryPanelServices() { return panelSlot.Get(); }

GeometryPanelServices* SetGeometryPanelServices(GeometryPanelServices* Services) { return panelSlot.Set(Services); }

// The two flags work independently: Processing puts defaults in the edits and switches rows off,
// Geometry returns to the snapshot. ActivateGeometryPanel asks for the processing half only,
// because its snapshot is not taken yet at that point.
void ResetGeometryPanel(GeometryPanelModel& m, bool Geometry, bool Processing) {
  ProfileState& p = Profile;
  if (Processing) {
    // The defaults follow the frequency: 100 gives 15 for the dewow and 25 and 400 for the
    // band-pass. Without a frequency the division is avoided and these three edits keep their
    // texts.
    if (p.NominalFrequency > 0) {
      m.SubtractMeanEdit1 = G(1000.0 * 1.5 / p.NominalFrequency);
      m.BandpassbutterworthEdit1 = G(p.NominalFrequency / 4);
      m.BandpassbutterworthEdit2 = G(p.NominalFrequency * 4);
    }
    m.SubtractDCShiftEdit1 = G(p.TimeRange);
    m.FKMigrationEdit1 = m.CorrectTopographyEdit1 = G(Plot.MediumVelocity);
    m.ExtractDataPartEdit1 = "1";
    m.ExtractDataPartEdit2 = FormatInt(p.NumberOfTraces);
    m.StaticCorrection = m.SubtractMean = m.SubtractDCShift = m.Compress = m.Bandpassbutterworth = false;
    m.BackgroundRemoval = m.StackTraces = m.RunAverage = m.SubAverage = m.FKMigration = false;
    m.CorrectTopography = m.GainFunction = m.XFlipProfile = m.ExtractDataPart = false;
  }
  if (Geometry) {
    const GeometryPanelState& g = GeometryPanel;
    GeometryPanel.PanelEditsReady = false;
    PutSnapshotBack();
    p.NominalFrequency = g.SavedNominalFrequency;
    ShowPanelGeometry(m);
    GeometryPanel.PanelEditsReady = true;
  }
}

void ShowPanelGeometry(GeometryPanelModel& m) {
  const ProfileState& p = Profile;
  m.TraceIncEdit = G(p.TraceIncrement);
  m.StartEdit = G(p.ProfileStart);
  m.EndEdit = G(p.ProfileEnd);
  m.ShotPosEdit = G(p.ShotPosition);
  m.LatOffsetEdit = G(p.LinePosition);
  m.TimeDimBox = p.TimeDimension;
  m.StartTimeEdit = G(p.StartTime);
  m.NominalFrequencyEdit = G(p.NominalFrequency);
}

// Derives the line geometry from the coordinates stored with the traces. Nothing changes when they
// cannot be read or there are none.
void TakeTraceHeaderGeometry() {
  std::vector<double> sx, sy, sz, rx, ry, rz;
  bool failed = false;
  ReadTraceCoordinateArrays(Files.DataFileNames[1], sx, sy, sz, rx, ry, rz, failed);
  if (failed || rx.empty()) return;
  ProfileState& p = Profile;
  const double minX = *std::min_element(rx.begin(), rx.end());
  const double maxX = *std::max_element(rx.begin(), rx.end());
  const bool missing = Import.ImportTraceIncrementMissing;
  if (sx[0] != 0) p.ShotPosition = float(sx[0]);
  // A smallest x of 0 counts as not filled in, so the start already known is kept unless the
  // import had no trace increment. Only in that latter case is the end taken from the coordinates
  // too.
  if (minX != 0 || missing) {
    p.StartX = minX;
    p.StartY = ry[0];
    if (missing) p.EndX = maxX;
  }
  p.StartZ = sx[0];
  p.EndZ = sy[0];
  p.ShotOffset = float(sy[0]);
  // The extent is shared among the gaps, not the traces: x from 0 to 50 over 101 traces gives 0.5.
  // The guards rule out a division by zero for a single trace and an increment of 0 when all x are
  // equal.
  if (p.NumberOfTraces > 1 && missing && maxX > minX) p.TraceIncrement = float((maxX - minX) / (p.NumberOfTraces - 1));
  p.ProfileStart = p.StartX;
  p.ProfileEnd = p.EndX;
  p.LinePosition = p.StartY;
  p.LinePositionEnd = p.LinePosition;
}

void ActivateGeometryPanel(GeometryPanelModel& m) {
  GeometryPanelState& g = GeometryPanel;
  ProfileState& p = Profile;
  GeometryPanelServices& services = CurrentGeometryPanelServices();
  g.PanelEditsReady = false;
  // BuildAndRunPanelFlow moves this name on to the output of its run; setting it again makes the
  // panel start from the same data and not from an earlier result.
  Files.DataFileNames[1] = Files.NewProcessedDataFileName;
  const std::string keptHeader = Files.InputHeaderFileName;
  float frequency = 0, meanAbs = 0;
  int32_t period = 0;
  EstimateZeroCrossingFrequency(Files.DataFileNames[1], frequency, g.ProfileMaxAbsAmplitude, meanAbs, period);
  // The estimate only fills a gap; a frequency the header already has is kept.
  if (p.NominalFrequency <= 0) p.NominalFrequency = g.SavedNominalFrequency = frequency;
  m.FileNameLabel = "file name: " + Files.ProfileBaseName;
  m.TraceNumberLabel = "trace number: " + FormatInt(p.NumberOfTraces);
  m.SampleNumberLabel = "sample number: " + FormatInt(p.NumberOfSamples);
  m.NominalFrequencyEdit = G(p.NominalFrequency);
  m.WorkingDirectory = WindowSettings.WorkingDirectoryChoice;
  m.WorkingDirectoryCaption = WorkingDirectoryCaptionFor(Dirs.ProjectDirectory);
  m.PlotscaleEdit = services.PlotScaleText();
  // Only the first activation after an import, or one forced by ChooseProjectProcessing, loads
  // stored parameters. Other activations leave most edits as the user has them.
  if (g.DataJustImported) {
    ResetGeometryPanel(m, false, true);
    if (Import.ImportFormat == "SEGY" || Import.ImportFormat == "SEG2") {
      // Reading the traces reads the header again, whose frequency is the
      // 0 the estimate above replaced.
      const float frequency = p.NominalFrequency;
      TakeTraceHeaderGeometry();
      p.NominalFrequency = frequency;
    }
    TakeSnapshot();
    // Stays the base for BuildAndRunPanelFlow, which multiplies it by a unit factor on each run,
    // so repeated runs or unit changes do not add up.
    g.SavedTimeIncrement = p.TimeIncrement;
    g.SavedNominalFrequency = p.NominalFrequency;
    const std::string own = ParameterFileName();
    Files.InputHeaderFileName = own;
    // The profile's own parameter file is loaded without asking when GeometryFileCheck is off.
    // With a project file chosen there is no question either, and the own file is still read
    // first, so that its geometry gets into the snapshot.
    bool found = CanOpenFile(own);
    bool project = m.ProjectProcessing && !g.ProjectProcessingFileName.empty();
    if (!project && found && m.GeometryFileCheck)
      found = AskYesNo(
          "processing/geometry parameterfile already found - do you wish to load the geometry and filter "
          "informations from this file?");
    if (found) {
      ReadParameterFile(1, 0, 3);
      TakeSnapshot();
      g.SavedNominalFrequency = p.NominalFrequency;
    }
    if (project) {
      // The chosen file takes over as the source of the steps. If it has gone, the panel falls
      // back to the own file, and found still tells whether that one exists.
      if (CanOpenFile(g.ProjectProcessingFileName)) {
        Files.InputHeaderFileName = g.ProjectProcessingFileName;
        found = true;
      } else {
        ShowInformation("chosen project processing file does not exist");
        g.ProjectProcessingFileName.clear();
        Files.InputHeaderFileName = own;
        project = false;
      }
    }
    if (found) {
      ReadParameterFile(1, 0, 3);
      // Only the processing comes from the other profile.
      if (project) PutSnapshotBack();
      RestorePanelRowsFromFlow(p.HeaderProcessingFlow, m);
    }
    // The edits are filled before the kept header is read again below, so they show the geometry
    // gathered here; BuildAndRunPanelFlow later parses it from them.
    ShowPanelGeometry(m);
    m.PlotscaleEdit = PlotScaleOfState();
    services.SetPlotScaleText(m.PlotscaleEdit);
    // The reads above went through InputHeaderFileName. The name from before must be back before
    // Header.Begin, since BuildAndRunPanelFlow compares the two names to see whether the header
    // has changed.
    Files.InputHeaderFileName = keptHeader;
    ReadParameterFile(1, 2, 3);
  }
  m.Header.Begin(Files.InputHeaderFileName);
  g.PanelEditsReady = true;
  g.DataJustImported = false;
}

// ------------------------------------------------------------------ the flow

void AppendPanelFlowSteps(const GeometryPanelModel& m) {
  const ProfileState& p = Profile;
  const double S = p.StartTime;
  // Time of the last sample, one increment short of the full count: start 0, 512 samples and 0.2
  // give 102.2.
  const double E = p.StartTime + double(p.NumberOfSamples - 1) * p.TimeIncrement;
  const float s = float(S), e = float(E);
  if (m.XFlipProfile) Append(Entry("XFlipProfile", 10));
  if (m.SubtractDCShift) {
    TProcessingFlowEntry x = Entry("subtract-DC-shift", 0);
    x.Value[0] = s;
    // The edit holds a length and the step an end time: start 5 and edit 20 are stored as 5 and
    // 25. RestorePanelRowsFromFlow subtracts the start time again to show 20.
    x.Value[1] = float(S + Single(m.SubtractDCShiftEdit1));
    Append(x);
  }
  if (m.StackTraces) {
    TProcessingFlowEntry x = Entry("stack traces", 0);
    x.Value = {Single(m.StackTracesEdit1), s, e, 0};
    Append(x);
  }
  TProcessingFlowEntry staticEntry = Entry("correct max. phase", 10);
  const bool firstArrival = m.StaticCorrection && m.StaticCorrectionGroup == 1;
  const bool maxPhase = m.StaticCorrection && m.StaticCorrectionGroup == 2;
  if (firstArrival || maxPhase) {
    // One number carries both kind and polarity: 0 is the first arrival, -1 the maximum phase with
    // polarity 1, and 1 the maximum phase otherwise. RestorePanelRowsFromFlow decodes group and
    // polarity from it.
    staticEntry.IntPar[0] = firstArrival ? 0 : (m.StaticCorrectionPolarity == 1 ? -1 : 1);
    staticEntry.IntPar[1] = 2;
    staticEntry.IntPar[2] = m.StaticCorrectionUseMean ? 2 : 0;
    staticEntry.IntPar[3] = 1;
    // The first arrival takes its values from the data, not from edits: amplitude 2000 and
    // frequency 100 give 200 and 150. ProfileMaxAbsAmplitude comes from ActivateGeometryPanel, so
    // the panel must have been activated for this profile.
    if (firstArrival)
      staticEntry.Value = {0.1f * GeometryPanel.ProfileMaxAbsAmplitude, 1.5f * p.NominalFrequency, p.TimeIncrement, 0};
    else
      staticEntry.Value = {Single(m.StaticCorrectionStartTimeEdit), Single(m.StaticCorrectionEndTimeEdit),
                           p.TimeIncrement, 0};
  }
  TProcessingFlowEntry dewow = Entry("subtract-mean(dewow)", 0);
  if (m.SubtractMean) dewow.Value[0] = Single(m.SubtractMeanEdit1);
  // With the dewow row above it, the first-arrival search runs on dewowed data.
  const bool dewowFirst = m.SubtractMean && firstArrival && m.StaticCorrectionBelowDewow;
  if (dewowFirst) Append(dewow);
  if (firstArrival || maxPhase) Append(staticEntry);
  if (m.SubtractMean && !dewowFirst) Append(dewow);
  if (m.TimeCut) {
    TProcessingFlowEntry x = Entry("time cut", 10);
    x.Value[0] = Single(m.TimeCutEdit);
    Append(x);
  }
  if (m.Compress) {
    TProcessingFlowEntry x = Entry("compress", 0);
    x.Value = {Single(m.CompressEdit1), Single(m.CompressEdit2), 1, 1};
    Append(x);
  }
  if (m.GainFunction) {
    TProcessingFlowEntry x = Entry("gain function", 10);
    x.Value = {Single(m.GainFunctionEdit1), Single(m.GainFunctionEdit2), Single(m.GainFunctionEdit3),
               Single(m.GainFunctionEdit4)};
    Append(x);
  }
  if (m.Bandpassbutterworth) {
    TProcessingFlowEntry x = Entry("bandpassfrequency", 0);
    x.IntPar[0] = 2;
    x.IntPar[1] = 2;
    x.Value[1] = Single(m.BandpassbutterworthEdit1);
    x.Value[2] = Single(m.BandpassbutterworthEdit2);
    Append(x);
  }
  // Follows for every kind of static correction, also group 0, which has no "correct max. phase"
  // step. It comes after the band-pass, so the steps up to there work on the start time as it was.
  if (m.StaticCorrection) Append(Entry("move starttime", 10));
  if (m.BackgroundRemoval) {
    TProcessingFlowEntry x = Entry("background removal", 0);
    x.Value = {s, e, float(p.ProfileStart), float(p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement)};
    Append(x);
  }
  if (m.RunAverage) {
    TProcessingFlowEntry x = Entry("running average", 0);
    x.Value = {Single(m.RunAverageEdit1), s, e, 0};
    Append(x);
  }
  if (m.SubAverage) {
    TProcessingFlowEntry x = Entry("subtracting average", 0);
    x.Value = {Single(m.SubAverageEdit1), s, e, 0};
    Append(x);
  }
  if (m.ExtractDataPart) {
    TProcessingFlowEntry x = Entry("extract_2D", 10);
    // The trace range travels in entry 1 of the edit value table and not in the step itself.
    const int32_t first = RoundToInt(Single(m.ExtractDataPartEdit1));
    EditValueTable.EditValueCount = 1;
    EditValueTable.EditValueTraceNumbers[1] = first;
    EditValueTable.EditValues[1] = Single(m.ExtractDataPartEdit2);
    if (m.ExtractDataUpdateCoordinates) {
      // Trace numbers count from 1: start 10, increment 0.5 and first trace 21 give 20. StartX is
      // only ever raised here, so building the flow again with the same range changes nothing
      // more.
      x.Value[0] = float(p.ProfileStart + double(first - 1) * p.TraceIncrement);
      if (Profile.StartX < x.Value[0]) Profile.StartX = x.Value[0];
    }
    Append(x);
  }
  if (m.FKMigration) {
    TProcessingFlowEntry x = Entry("fk migration (Stolt)", 0);
    x.IntPar[0] = 1;
    x.Value = {1, Single(m.FKMigrationEdit1), 0, p.TimeRange};
    Append(x);
  }
  if (m.CorrectTopography) {
    TProcessingFlowEntry x = Entry("correct 3Dtopography", 10);
    x.Value[3] = Single(m.CorrectTopographyEdit1);
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory;
    request.Filter = "topography(top*.*)|top*.*";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // With the dialog cancelled the step is left out while its check box stays on, and the rest of
    // the flow still runs.
    if (chosen.Accepted && !chosen.Files.empty()) {
      OneDDialog.TopographyFileName = chosen.Files.front();
      Append(x);
    }
  }
}

// Reads the steps back into the rows, the reverse of AppendPanelFlowSteps. It switches rows on but
// never off, so a row set before the call stays set. Steps with other names are passed over
// without notice.
void RestorePanelRowsFromFlow(const TProcessingFlow& Flow, GeometryPanelModel& m) {
  const double S = Profile.StartTime;
  for (const TProcessingFlowEntry& e : Flow) {
    if (e.IsEmpty()) continue;
    const std::string name = e.Name();
    const auto& v = e.Value;
    if (name == "subtract-DC-shift") {
      m.SubtractDCShift = true;
      m.SubtractDCShiftEdit1 = G(v[1] - S);
    } else if (name == "correct max. phase") {
      m.StaticCorrection = true;
      const int16_t kind = e.IntPar[0];
      m.StaticCorrectionGroup = kind == 1 || kind == -1 ? 2 : 1;
      if (kind == -1) m.StaticCorrectionPolarity = 1;
      if (kind == 1) m.StaticCorrectionPolarity = 0;
      m.StaticCorrectionStartTimeEdit = G(v[0]);
      m.StaticCorrectionEndTimeEdit = G(v[1]);
    } else if (name == "move starttime") {
      // AppendPanelFlowSteps writes this step after any "correct max. phase", so it means group 0
      // only when no such step has come before it. Testing StaticCorrection keeps the group found
      // earlier.
      if (!m.StaticCorrection) {
        m.StaticCorrection = true;
        m.StaticCorrectionGroup = 0;
      }
    } else if (name == "subtract-mean(dewow)") {
      m.SubtractMean = true;
      m.SubtractMeanEdit1 = G(v[0]);
    } else if (name == "time cut") {
      m.TimeCut = true;
      m.TimeCutEdit = G(v[0]);
    } else if (name == "compress") {
      m.Compress = true;
      m.CompressEdit1 = G(v[0]);
      m.CompressEdit2 = G(v[1]);
    } else if (name == "bandpassbutterworth") {
      m.Bandpassbutterworth = true;
      m.BandpassbutterworthEdit1 = G(v[0]);
      m.BandpassbutterworthEdit2 = G(v[1]);
    } else if (name == "bandpassfrequency") {
      // The name the band-pass row writes, its cutoffs in values 2 and 3.
      m.Bandpassbutterworth = true;
      m.BandpassbutterworthEdit1 = G(v[1]);
      m.BandpassbutterworthEdit2 = G(v[2]);
    } else if (name == "background removal") {
      m.BackgroundRemoval = true;
    } else if (name == "XFlipProfile") {
      m.XFlipProfile = true;
    } else if (name == "stack traces") {
      m.StackTraces = true;
      m.StackTracesEdit1 = G(v[0]);
    } else if (name == "running average") {
      m.RunAverage = true;
      m.RunAverageEdit1 = G(v[0]);
    } else if (name == "subtracting average") {
      m.SubAverage = true;
      m.SubAverageEdit1 = G(v[0]);
    } else if (name == "fk migration (Stolt)") {
      m.FKMigration = true;
      m.FKMigrationEdit1 = G(v[1]);
    } else if (name == "correct 3Dtopography") {
      m.CorrectTopography = true;
      m.CorrectTopographyEdit1 = G(v[3]);
    } else if (name == "gain function") {
      m.GainFunction = true;
      m.GainFunctionEdit1 = G(v[0]);
      m.GainFunctionEdit2 = G(v[1]);
      m.GainFunctionEdit3 = G(v[2]);
      m.GainFunctionEdit4 = G(v[3]);
    } else if (name == "extract" || name == "extract_2D") {
      m.ExtractDataPart = true;
      // The step does not hold its trace range, so the row comes back with the whole profile, from
      // trace 1 to the last.
      m.ExtractDataPartEdit1 = "1";
      m.ExtractDataPartEdit2 = FormatInt(Profile.NumberOfTraces);
    }
  }
}

// Takes the edits into Profile, writes the header, runs the checked steps and then makes their
// output the current data file. The header is written even when no step is checked; in that case
// the data file stays the same.
void BuildAndRunPanelFlow(GeometryPanelModel& m) {
  if (Files.DataFileNames[1].empty()) return;
  // A header other than the one the panel took is taken as it stands now.
  if (m.Header.HeaderName != Files.InputHeaderFileName) m.Header.Begin(Files.InputHeaderFileName);
  ProfileState& p = Profile;
  const GeometryPanelState& g = GeometryPanel;
  p.TimeDimension = Utf8Left(m.TimeDimBox, kStr20Capacity);
  SetTimeAxisCaption();
  if (Import.ImportFormat == "SEG2" || Import.ImportFormat == "SEGY") {
    // Unrounded factors: 250 us is 0.25 ms, one rounding of the exact product.
    double factor = 1;
    // The saved increment is in finer units when this flag is set. For a sample interval of 0.25
    // ms, a saved 250000 becomes 250 µs or 0.25 ms with it; without it, a saved 0.25 stays 0.25 in
    // ms and becomes 250 in µs.
    if (Import.Seg2SampleIntervalRead) {
      if (p.TimeDimension == "µs") factor = 0.001;
      if (p.TimeDimension == "ms") factor = 0.000001;
    } else {
      if (p.TimeDimension == "ns" && Import.ImportFormat == "SEG2") factor = 1000000;
      if (p.TimeDimension == "µs") factor = 1000;
    }
    p.TimeIncrement = float(double(g.SavedTimeIncrement) * factor);
  }
  // Sets the single-precision profile value and also hands the unrounded number to the header. A
  // text that TryParseReal refuses leaves the header's typed value alone.
  const auto single = [&](const std::string& Text, float& Value, THeaderSingle Field) {
    TextToSingle(Text, Value);
    double typed = 0;
    if (TryParseReal(Text, typed)) TypedValue(m.Header.Typed, Field) = typed;
  };
  single(m.TraceIncEdit, p.TraceIncrement, THeaderSingle::TraceIncrement);
  TextToDouble(m.StartEdit, p.ProfileStart);
  // The end follows from start, increment and trace count, and EndEdit is not read: start 10,
  // increment 0.5 and 101 traces give 60.
  p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
  single(m.ShotPosEdit, p.ShotPosition, THeaderSingle::ShotPosition);
  TextToDouble(m.LatOffsetEdit, p.LinePosition);
  p.LinePositionEnd = p.LinePosition;
  TextToDouble(m.StartTimeEdit, p.StartTime);
  single(m.NominalFrequencyEdit, p.NominalFrequency, THeaderSingle::NominalFrequency);
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  SetProfileConstantRange(p.LinePosition, p.LinePositionEnd);
  SaveCurrentHeaderGlobals();
  // Noted before the run, because reading the output header replaces profile values. It goes back
  // into Profile before the own parameter file is written.
  const double notedStartTime = p.InputStartTime;
  // The panel's values over the header as it was taken; one the program
  // would not open is not written, and the flow does not run on it.
  if (!WriteEditedHeader(m.Header.Write(), Files.DataFileNames[1], Files.InputHeaderFileName)) return;
  // Takes the header as just written, so the next run lays its values over this state and not over
  // the older one.
  m.Header.Begin(Files.InputHeaderFileName);

  CurrentStepState& st = CurrentStep;
  st.ProcessingLabelNumber = 0;
  // Both lists are emptied first; otherwise steps of an earlier run would mix with the new ones.
  ClearFlowSteps(st.ProcessingFlow);
  ClearFlowSteps(p.HeaderProcessingFlow);
  st.ProcessingFlowCount = 0;
  AppendPanelFlowSteps(m);

  if (st.ProcessingFlowCount == 0) {
    int32_t size = 0;
    LoadCurrentTracePositions(size);
    return;
  }
  // A cancel left over from an earlier action must not stop this run.
  Flags.CancelFlag = false;
  // After a failed or cancelled run the data file names still point to the input, and no parameter
  // file is written.
  if (!CurrentGeometryPanelServices().RunPanelFlow()) return;
  Files.DataFileNames[1] = Files.OutputDataFileName;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 2, 3);
  int32_t size = 0;
  LoadCurrentTracePositions(size);
  if (m.ProjectProcessing && !g.ProjectProcessingFileName.empty()) {
    // Reading the project's header overwrites Profile with another line's values, so the whole
    // state is put aside and returned once the steps are written. InputHeaderFileName goes back
    // with it.
    const ProfileState kept = p;
    Files.InputHeaderFileName = g.ProjectProcessingFileName;
    ReadParameterFile(1, 2, 3);
    // The project's file takes the steps; the rest of it stays as it was.
    const THeaderAsRead asRead = HeaderAsRead(g.ProjectProcessingFileName);
    p.HeaderProcessingFlow = st.ProcessingFlow;
    Files.OutputHeaderFileName = g.ProjectProcessingFileName;
    WriteHeaderRecord(HeaderRecordToWrite({&asRead}), false);
    p = kept;
    Files.InputHeaderFileName = Files.HeaderFileName;
  } else {
    Files.OutputHeaderFileName = ParameterFileName();
    p.InputStartTime = notedStartTime;
    RestoreCurrentHeaderGlobals();
    // The start is taken from the edit once more and the end derived again, so that the parameter
    // file holds the geometry the user sees.
    TextToDouble(m.StartEdit, p.ProfileStart);
    p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
    SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
    WriteParameterFile(false);
  }
}

// Checks the increment before the run; a value of 0 or below passes only when the profile is to be
// flipped.
void ApplyGeometryPanel(GeometryPanelModel& m) {
  ProfileState& p = Profile;
  TextToSingle(m.TraceIncEdit, p.TraceIncrement);
  if (p.TraceIncrement <= 0 && !m.XFlipProfile) {
    ShowInformation("attention traceincrement <= 0 and no x-flipping active - traceincrement set to 1");
    p.TraceIncrement = 1;
    AdjustProfileCoordinates(false);
    GeometryPanel.PanelEditsReady = false;
    // The corrected increment has to go into the edit too, because BuildAndRunPanelFlow parses
    // that text again and would bring the refused value back.
    m.TraceIncEdit = G(p.TraceIncrement);
    m.EndEdit = G(p.ProfileEnd);
    GeometryPanel.PanelEditsReady = true;
  }
  BuildAndRunPanelFlow(m);
  bool failed = false;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
}

// ------------------------------------------------------------------ edit handlers

void PanelTraceIncrementChanged(GeometryPanelModel& m) {
  if (m.TraceIncEdit.empty() || !GeometryPanel.PanelEditsReady) return;
  TextToSingle(m.TraceIncEdit, Profile.TraceIncrement);
  AdjustProfileCoordinates(false);
  m.EndEdit = G(Profile.ProfileEnd);
}

// An empty text or a lone minus sign is a number still being typed and is left alone. A complete
// one moves the whole line: the increment stays and the end follows.
void PanelStartChanged(GeometryPanelModel& m) {
  if (m.StartEdit.empty() || m.StartEdit == "-" || !GeometryPanel.PanelEditsReady) return;
  ProfileState& p = Profile;
  TextToDouble(m.StartEdit, p.ProfileStart);
  p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  m.EndEdit = G(p.ProfileEnd);
}

// Here start and end are fixed and the increment gives way, the reverse of PanelStartChanged. The
// range must be set before TraceIncrementFromCoordinates, which is given no arguments and works on
// the current state.
void PanelEndChanged(GeometryPanelModel& m) {
  if (m.EndEdit.empty() || m.EndEdit == "-" || !GeometryPanel.PanelEditsReady) return;
  ProfileState& p = Profile;
  TextToDouble(m.EndEdit, p.ProfileEnd);
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  TraceIncrementFromCoordinates();
  // Turns the sign for an end that lies before the start, so that the increment points from start
  // to end.
  if (p.ProfileStart > p.ProfileEnd) p.TraceIncrement = -p.TraceIncrement;
  m.TraceIncEdit = G(p.TraceIncrement);
}

void PanelLateralOffsetChanged(GeometryPanelModel& m) {
  if (m.LatOffsetEdit.empty() || m.LatOffsetEdit == "-" || !GeometryPanel.PanelEditsReady) return;
  ProfileState& p = Profile;
  TextToDouble(m.LatOffsetEdit, p.LinePosition);
  p.LinePositionEnd = p.LinePosition;
  SetProfileConstantRange(p.LinePosition, p.LinePositionEnd);
}

void PanelShotPositionChanged(GeometryPanelModel& m) {
  if (m.ShotPosEdit.empty() || m.ShotPosEdit == "-") return;
  TextToSingle(m.ShotPosEdit, Profile.ShotPosition);
}

void PanelStartTimeChanged(GeometryPanelModel& m) {
  if (m.StartTimeEdit.empty() || m.StartTimeEdit == "-") return;
  TextToDouble(m.StartTimeEdit, Profile.StartTime);
}

void PanelNominalFrequencyChanged(GeometryPanelModel& m) { TextToSingle(m.NominalFrequencyEdit, Profile.NominalFrequency); }

// The prefix is only used up to 35 characters, counted as characters and not as bytes; from 36 on
// the directory stands alone.
std::string WorkingDirectoryCaptionFor(const std::string& Directory) {
  return Utf8Length(Directory) < 36 ? "working directory:" + Directory : Directory;
}

// Item 0 takes the program's working directory. Any other item takes the import directory and has
// its project folders created, as the parameter files are kept in procdata below it.
void ChoosePanelWorkingDirectory(GeometryPanelModel& m, int32_t Item) {
  WindowSettings.WorkingDirectoryChoice = Item;
  m.WorkingDirectory = Item;
  if (Item == 0) {
    Dirs.ProjectDirectory = CurrentGeometryPanelServices().ProgramWorkingDirectory();
  } else {
    Dirs.ProjectDirectory = Dirs.ImportDirectory;
    CreateProjectFolders(Dirs.ProjectDirectory);
  }
  m.WorkingDirectoryCaption = WorkingDirectoryCaptionFor(Dirs.ProjectDirectory);
}

void TakeTraceCoordinateEdits(GeometryPanelModel& m) {
  ProfileState& p = Profile;
  TextToSingle(m.TraceIncEdit, p.TraceIncrement);
  TextToDouble(m.StartEdit, p.ProfileStart);
  TextToSingle(m.ShotPosEdit, p.ShotPosition);
  p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
}

// The way back from TakeTraceCoordinateEdits: the range comes from the profile coordinates, and
// the edits are filled with PanelEditsReady off. Otherwise writing the end text could make
// PanelEndChanged recompute the increment.
void ShowTraceCoordinateResult(GeometryPanelModel& m) {
  ProfileState& p = Profile;
  GetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  GeometryPanel.PanelEditsReady = false;
  m.TraceIncEdit = G(p.TraceIncrement);
  m.StartEdit = G(p.ProfileStart);
  m.EndEdit = G(p.ProfileEnd);
  m.ShotPosEdit = G(p.ShotPosition);
  GeometryPanel.PanelEditsReady = true;
}

// Choosing or dropping a project file loads the panel anew, as after an import, so edits not yet
// applied are replaced.
void ChooseProjectProcessing(GeometryPanelModel& m, bool Checked) {
  GeometryPanelState& g = GeometryPanel;
  if (Checked) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
    request.DefaultExt = "PAR";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // Cancelled, the box goes off again and the line stays as it is shown.
    if (!chosen.Accepted || chosen.Files.empty()) {
      m.ProjectProcessing = false;
      return;
    }
    m.ProjectProcessing = true;
    g.ProjectProcessingFileName = chosen.Files.front();
  } else {
    m.ProjectProcessing = false;
    g.ProjectProcessingFileName.clear();
  }
  Files.DataFileNames[1] = Files.NewProcessedDataFileName;
  // Without this flag ActivateGeometryPanel would skip the part that reads parameter files and
  // restores the rows.
  g.DataJustImported = true;
  ActivateGeometryPanel(m);
  std::string name;
  // The label is taken after the activation, which clears the name if the chosen file does not
  // exist.
  ExtractFileNameUpper(g.ProjectProcessingFileName, name);
  m.ProjectProcessingLabel = name;
}

// Asks for the file before running, so that cancelling costs no processing. The result only tells
// whether a file was chosen, not how the flow ended.
bool SaveActualProcessing(GeometryPanelModel& m) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
  request.DefaultExt = "PAR";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  BuildAndRunPanelFlow(m);
  Files.OutputHeaderFileName = chosen.Files.front();
  WriteParameterFile(false);
  return true;
}

// The service changes the scale and then supplies the new text, so the edit shows what was really
// set.
void StepPanelAmplitude(GeometryPanelModel& m, bool Up) {
  GeometryPanelServices& services = CurrentGeometryPanelServices();
  services.ChangeDisplayAmplitudeScale(Up ? 0.2f : -0.2f);
  m.PlotscaleEdit = services.PlotScaleText();
}

// Stores the typed scale in the setting that belongs to the current mode, then passes the text on
// and updates the color scale, which must come after the new value is in place.
void PanelPlotScaleChanged(GeometryPanelModel& m) {
  DisplaySettings& d = Plot;
  if (d.PlotMode != "Wigglemode") {
    TextToSingle(m.PlotscaleEdit, d.PlotTraceNormalize ? d.PlotScaleNormalized : d.PlotScale);
  } else if (d.PlotTraceNormalize) {
    TextToInteger(m.PlotscaleEdit, d.WiggleScaleNorm);
  } else {
    TextToSingle(m.PlotscaleEdit, d.WiggleScale);
  }
  CurrentGeometryPanelServices().SetPlotScaleText(m.PlotscaleEdit);
  SyncColorScaleAndRange(false);
}
