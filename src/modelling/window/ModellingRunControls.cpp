/*
 * Fills the modelling window's run panel from the global records, writes it back, and checks the
 * records before a run. RunControlsFromRecords turns codes and numbers into texts and works out
 * which fields are visible or enabled; RunControlsToRecords parses the texts back into
 * ModelRecords and stores the ray choices in ModellingWindow. The three Check functions read those
 * globals rather than the panel, so the panel has to be written back first. The item lists tie
 * both directions together, because an entry's position gives its code.
 */
#include <algorithm>

#include "modelling/window/ModellingRunControls.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"

namespace {

using Items = std::vector<std::string>;

// Returns the first match, or -1 when the text is absent. With repeated entries the later ones can
// never be found by text.
int IndexOf(const Items& items, const std::string& text) {
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : int(it - items.begin());
}

// An index outside the list, negative ones included, gives back the current text, so an unknown
// code leaves a box showing what it had.
std::string ItemOr(const Items& items, int32_t index, const std::string& current) {
  return index >= 0 && index < int32_t(items.size()) ? items[size_t(index)] : current;
}

std::string Real(double v) { return FormatGeneral(v); }
std::string Int(int32_t v) { return std::to_string(v); }

// These equal the position in OutputTypeItems plus 2, so "single line" at position 1 is code 3.
// The source codes below are plain positions in SourceTypeItems.
constexpr int32_t kOutputTotalWavefield = 2, kOutputSingleLine = 3, kOutputSeveralLines = 4;
constexpr int32_t kSourcePoint = 0, kSourcePlane = 1, kSourceExplodingReflector = 2;

}  // namespace

// The position is the signal code kept in ModelParameters.SignalType. Append new types at the end:
// an insertion would shift the codes, and CheckFDInput tests for 0, 2 and 3 as numbers.
const Items& SignalTypeItems() {
  static const Items items = {"Kuepper", "sine", "Ricker", "digitized signal", "Kuepper 4 Extr. damped",
                              "Kuepper 6 Extr. damped", "sine continuous", "Klauder"};
  return items;
}

const Items& OutputTypeItems() {
  static const Items items = {"total wavefield", "single line", "several single lines"};
  return items;
}

// Returned by value because the list depends on the wave type, unlike the fixed lists that are
// handed out as static references.
Items SourceTypeItems(int32_t waveType) {
  if (waveType == kWaveSeismic) return {"point source", "plane wave", ""};
  return {"point source", "plane wave", "exploding reflector"};
}

// All three variants have five entries with "reflecting" at 0, so a code stays in range when the
// wave type changes, though its meaning may differ. Code 2, for example, is "exp.absorbing-range"
// below kWaveSeismic and "absorbing-bound. REY." at it.
Items BoundaryConditionItems(int32_t waveType) {
  if (waveType < kWaveSeismic)
    return {"reflecting", "lin.absorbing-range", "exp.absorbing-range", "big lin.absorb.range",
            "big exp.absorb.range"};
  if (waveType == kWaveSeismic)
    return {"reflecting", "absorbing-bound. A1", "absorbing-bound. REY.", "absorbing-bound. A2",
            "free surface/borders"};
  // Positions 1 to 3 share one text here, so BoundaryCodeOfText gives 1 for any of them. Codes 2
  // and 3 do not survive a round trip through the text.
  return {"reflecting", "absorbing-bound. REY.", "absorbing-bound. REY.", "absorbing-bound. REY.",
          "free surface/borders"};
}

// The choice is kept as text, not as a code. RunControlsFromRecords and CheckRaytracingInput
// compare against these literals, so a rewording must be made in all places together.
const Items& RayTracingTypeItems() {
  static const Items items = {"network", "FD-Vidale", "wavefront-inversion"};
  return items;
}

// Also compared as literal text when enabling fields and checking input, so these spellings must
// match the comparisons below.
const Items& RayOutputTypeItems() {
  static const Items items = {"single shot", "several shots", "data traveltimes", "exploding reflector"};
  return items;
}

const Items& RayDepthChoiceItems() {
  static const Items items = {"value", "topog.", "2.layer", "3.layer", "4.layer", "5.layer"};
  return items;
}

// IndexOf gives -1 for an unknown text, and max lifts that to 0, so such a text becomes "point
// source".
int32_t SourceTypeCodeOfText(const std::string& text, int32_t waveType) {
  return std::max(0, IndexOf(SourceTypeItems(waveType), text));
}
int32_t SignalTypeCodeOfText(const std::string& text) { return std::max(0, IndexOf(SignalTypeItems(), text)); }
int32_t BoundaryCodeOfText(const std::string& text, int32_t waveType) {
  const int i = IndexOf(BoundaryConditionItems(waveType), text);
  // Folds both "not found" (-1) and "reflecting" (0) into code 0.
  return i >= 1 && i <= 4 ? i : 0;
}
int32_t OutputTypeCodeOfText(const std::string& text) {
  const int i = IndexOf(OutputTypeItems(), text);
  // Shifts the position to the output codes, so "several single lines" at position 2 becomes 4. An
  // unknown text gives 0, which is none of the three output codes.
  return i < 0 ? 0 : i + 2;
}

std::string SourceTypeTextOfCode(int32_t code, int32_t waveType, const std::string& current) {
  return ItemOr(SourceTypeItems(waveType), code, current);
}
std::string SignalTypeTextOfCode(int32_t code, const std::string& current) {
  return ItemOr(SignalTypeItems(), code, current);
}
std::string BoundaryTextOfCode(int32_t code, int32_t waveType, const std::string& current) {
  // Code 10 is shown as entry 1. Converting that text back gives 1, not 10.
  return ItemOr(BoundaryConditionItems(waveType), code == 10 ? 1 : code, current);
}
std::string OutputTypeTextOfCode(int32_t code, const std::string& current) {
  // Undoes the shift of 2. Codes 0 and 1 become negative positions, so the current text stays.
  return ItemOr(OutputTypeItems(), code - 2, current);
}

// Direction 1 derives the period from the frequency; any other value derives the frequency from
// the period. The factor 1000 pairs Hz with ms and MHz with ns: 50 gives 20 either way. A source
// value of zero or less yields 0 instead of a division by zero.
void ConvertFrequencyPeriod(float& frequency, float& period, int direction) {
  if (direction == 1)
    period = frequency > 0 ? 1000 / frequency : 0;
  else
    frequency = period > 0 ? 1000 / period : 0;
}

// Builds a new panel state from the records, but is not free of side effects: it also sets the two
// ray tracing selection flags in ModellingWindow. The result must be shown for the same wave type
// that was passed in, since lists, captions and visibility all depend on it.
TRunPanelControls RunControlsFromRecords(int32_t waveType, const TRunPanelControls& previous) {
  const TModelParameters& p = ModelRecords.ModelParameters;
  const TTomographyParameters& t = ModelRecords.TomographyParameters;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  // Starting from the previous state keeps what the records do not hold, such as the ray output
  // type, the tracing type and the depth choices. It also supplies the fallback texts for unknown
  // codes.
  TRunPanelControls c = previous;

  // Ray panel choices first: they decide what the FD and ray fields enable.
  c.DeleteFDRasterFilesEnabled = !c.Background;
  // Everything is cleared first, so at most one panel and one selection flag come back on. An
  // unrecognised tracing type leaves all three panels hidden.
  c.NetworkPanelVisible = c.FDRayPanelVisible = c.WaveFrontPanelVisible = false;
  c.RayOutputEnabled = true;
  // Has to precede the tracing type branches below, so that the forced type also selects the
  // matching panel and flag.
  if (c.RayOutputType == "exploding reflector") c.RayTracingType = "FD-Vidale";
  c.ReflectionsEnabled = c.RayOutputType != "several shots";
  ModellingWindowState& w = ModellingWindow;
  w.NetworkRayTracingSelected = w.GridRayTracingSelected = false;
  if (c.RayTracingType == "network") {
    c.NetworkPanelVisible = true;
    w.NetworkRayTracingSelected = true;
    c.Reflections = false;
  } else if (c.RayTracingType == "FD-Vidale") {
    c.FDRayPanelVisible = true;
    w.GridRayTracingSelected = true;
  } else if (c.RayTracingType == "wavefront-inversion") {
    w.GridRayTracingSelected = true;
    c.RayOutputEnabled = false;
    c.WaveFrontPanelVisible = true;
  }

  // Code boxes.
  c.SourceTypeList = SourceTypeItems(waveType);
  // Must be filled before FreeSurfaceEnabled is worked out below, which looks up the boundary text
  // in this list.
  c.BoundaryList = BoundaryConditionItems(waveType);
  c.SourceType = SourceTypeTextOfCode(p.SourceType, waveType, c.SourceType);
  c.SignalType = SignalTypeTextOfCode(p.SignalType, c.SignalType);
  c.BoundaryConditions = BoundaryTextOfCode(p.BoundaryCondition, waveType, c.BoundaryConditions);
  c.OutputType = OutputTypeTextOfCode(p.OutputType, c.OutputType);
  // Every wave type below kWaveSeismic counts as electric here; kWaveSeismic and above use the
  // seismic excitation fields. The seismic source group is narrower and needs exactly
  // kWaveSeismic.
  const bool electric = waveType < kWaveSeismic;
  c.EMRExcitationVisible = c.FD3DBoxVisible = electric;
  c.SeismicExcitationVisible = !electric;
  if (!electric) c.FD3D = false;
  c.SeismicSourceGroupVisible = c.SeismicOutputBoxVisible = waveType == kWaveSeismic;
  // Position 4 is "free surface/borders" in the lists for kWaveSeismic and above, where the
  // separate free surface box is then disabled.
  c.FreeSurfaceEnabled = IndexOf(c.BoundaryList, c.BoundaryConditions) != 4;

  // FD source and receiver fields.
  c.ReceiverLineEnabled = p.OutputType == kOutputSingleLine;
  // Tested first so that an exploding reflector or several lines lock both source fields whatever
  // the other setting is. A point source with several lines therefore has no editable position.
  if (p.SourceType == kSourceExplodingReflector || p.OutputType == kOutputSeveralLines) {
    c.SourceXEnabled = c.SourceZEnabled = false;
  } else if (p.SourceType == kSourcePlane) {
    // A plane wave is placed by its depth alone, which is also all that CheckFDInput tests for it.
    c.SourceXEnabled = false;
    c.SourceZEnabled = true;
  } else if (p.SourceType == kSourcePoint) {
    c.SourceXEnabled = c.SourceZEnabled = true;
  } else {
    // Other source codes let the source fields follow the receiver line, open only for single line
    // output.
    c.SourceXEnabled = c.SourceZEnabled = c.ReceiverLineEnabled;
  }
  c.XZScaleEnabled = p.OutputType == kOutputTotalWavefield;

  c.DeltaX = Real(p.DeltaX);
  // YStart and YEnd also fill Ele3DYMin and Ele3DYMax further down; RunControlsToRecords takes
  // them back from this pair.
  c.FD3DYMin = Real(p.YStart);
  c.FD3DYMax = Real(p.YEnd);
  c.FD3DYCoord = Real(p.CutY);
  c.DeltaT = Real(p.DeltaT);
  c.TMax = Real(p.TMax);
  c.FDMinFrequency = Real(p.MinFrequency);
  c.FDMaxFrequency = Real(p.MaxFrequency);
  c.SourceX = Real(p.SourceX);
  c.SourceZ = Real(p.SourceZ);
  c.RecXStart = Real(p.ReceiverXStart);
  c.RecXEnd = Real(p.ReceiverXEnd);
  c.RecZStart = Real(p.ReceiverZStart);
  c.RecZEnd = Real(p.ReceiverZEnd);
  c.TimeScale = Int(p.TimeScaling);
  c.XZScale = Int(p.XZScaling);
  c.EleZIncrement = Real(p.DeltaZ);
  c.EleYIncrement = Real(p.DeltaY);
  c.EleNX = Int(p.NX);
  c.EleNZ = Int(p.NZ);
  c.EleNY = Int(p.NY);
  c.Ele3DYMin = Real(p.YStart);
  c.Ele3DYMax = Real(p.YEnd);
  c.FrequencyCaption = electric ? "frequency[MHZ]" : "frequency[HZ]";
  c.FrequencyHint = electric ? "enter the main frequency in MHZ" : "enter the main frequency in HZ";
  if (c.EMRExcitationVisible) {
    // Slots 1 to 6 are used and slot 0 is left alone; the write-back follows the same numbering.
    for (size_t i = 1; i <= 6; ++i) {
      c.Excitation[i] = p.Excitation[i] >= 1;
      c.Registration[i] = p.Registration[i] >= 1;
    }
  } else {
    // Only slot 2 decides the choice: below 1 selects 0, otherwise 1. The write-back sets slots 1
    // and 2 as opposites, so the choice survives a round trip.
    c.SeismicSource = p.Excitation[2] < 1 ? 0 : 1;
    c.VerDisplacement = p.Registration[1] >= 1;
    c.HorDisplacement = p.Registration[2] >= 1;
    c.FreeSurface = p.FreeSurface >= 1;
  }
  // The record keeps the period while the panel shows the frequency, so it is derived on each
  // refresh. A period of 20 shows as 50, and a period of 0 shows as 0.
  float frequency = 0, period = p.NominalPeriod;
  ConvertFrequencyPeriod(frequency, period, 0);
  c.NomFrequency = Real(frequency);
  // Uses the signal text set above, so it follows the record's code, or the earlier text if that
  // code is unknown.
  c.MinMaxFrequencyVisible = c.SignalType == "Klauder";

  // Tomography.
  c.TomoSpaceInc = Real(t.SpaceIncrement);
  c.MaxTime = Real(t.MaxTime);
  c.Threshold = Real(t.Threshold);
  c.YMin = Real(t.YMin);
  c.YMax = Real(t.YMax);
  c.MaxIterations = Int(t.MaxIterations);
  c.StartCurvedRay = Int(t.StartCurvedRay);
  c.TomoAverageX = Int(t.AverageX);
  c.TomoAverageZ = Int(t.AverageZ);
  c.ConvergenceSearch = Int(t.ConvergenceSearch);
  c.ShowNRay = Int(t.ShowNthRay);
  c.MaxBeamWidth = Int(t.MaxBeamWidth);
  c.TomoMinVelocity = Real(t.MinVelocity);
  c.TomoMaxVelocity = Real(t.MaxVelocity);
  c.DefaultModelChange = Real(t.MaxDefaultChange);
  c.ModelChangeA = Real(t.ModelChangeA);
  c.ModelChangeB = Real(t.ModelChangeB);
  c.ShowRayMinVel = Real(t.RayMinVelocity);
  c.ShowRayMaxVel = Real(t.RayMaxVelocity);
  c.DefaultDataVar = Real(t.DefaultDataVariance);
  c.StatCriterium = t.StatisticalCriterion;
  c.CheckNoRayArea = t.CheckNoRayArea;
  c.BeamBox = t.Beam;
  c.BeamWeightBox = t.WeightedBeam;
  c.CurvedRay = t.CurvedRay;
  c.ForceIterationCheck = t.ForceFirstIteration;
  c.FixFirstLayer = t.FixFirstLayer;
  c.MaxChangeForNewBestModel = t.BasedOnIterationModel;
  c.Tomo3DCheck = t.Tomography3D;
  c.StartCurvedRayEnabled = c.CurvedRay;

  // Ray fields.
  c.RayDX = Real(r.DeltaX);
  c.RaySourceX = Real(r.SourceX);
  c.RaySourceZ = Real(r.SourceZ);
  c.RaySourceY = Real(r.SourceY);
  c.RayRecXS = Real(r.ReceiverXStart);
  c.RayRecXE = Real(r.ReceiverXEnd);
  c.RayRecZS = Real(r.ReceiverZStart);
  c.RayRecZE = Real(r.ReceiverZEnd);
  c.RayRecYS = Real(r.ReceiverY);
  c.Ray3DYMin = Real(r.YMin);
  c.Ray3DYMax = Real(r.YMax);
  c.OutputScale = Int(r.OutputScale);
  c.NetStarSize = Int(r.StarSize);
  c.RayIteration = Int(r.Iterations);
  c.CalcRays = r.CalculateRays;
  c.ExactRays = r.ExactRays;
  c.SmoothRays = r.SmoothRays;
  // Several shots, data traveltimes and wavefront inversion all close the single shot's source and
  // receiver fields.
  const bool shotFields = c.RayOutputType != "several shots" && c.RayOutputType != "data traveltimes" &&
                          c.RayTracingType != "wavefront-inversion";
  c.RaySourceEnabled = c.RayReceiverEnabled = shotFields;
  // Comes after the general rule because it overrides part of it: the source is locked while the
  // receivers stay editable. Reflections are forced on and refractions and 3D off.
  if (c.RayOutputType == "exploding reflector") {
    c.Ray3D = false;
    c.Reflections = true;
    c.RayTracingTypeEnabled = false;
    c.Refractions = false;
    c.RaySourceEnabled = false;
  } else {
    // A 3D run also locks the tracing type box, without changing the type that is selected.
    c.RayTracingTypeEnabled = !c.Ray3D;
  }
  // Depends on the final RaySourceEnabled, so it must stay below the exploding reflector branch.
  // The depth can be typed only for choice 0, the position of "value" in RayDepthChoiceItems.
  c.RaySourceDepthEnabled = c.RaySourceEnabled && c.RaySourceDepthChoice == 0;
  c.RayReceiverDepthEnabled = c.RayReceiverEnabled && c.RayReceiverDepthChoice == 0;
  c.SynDistanciesEnabled = c.SingleFileVisible = c.RayOutputType == "data traveltimes";
  return c;
}

// Takes the panel as RunControlsFromRecords left it plus the user's edits. The source, signal,
// boundary and output codes are not stored here, so changing one of those texts alone does not
// alter the record.
void RunControlsToRecords(const TRunPanelControls& c) {
  TModelParameters& p = ModelRecords.ModelParameters;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  ModellingWindowState& w = ModellingWindow;
  // The choices first: a bad number below must not leave them behind.
  w.RayTracingType = c.RayTracingType;
  w.RayOutputType = c.RayOutputType;
  w.RaySourceDepthChoice = c.RaySourceDepthChoice;
  w.RayReceiverDepthChoice = c.RayReceiverDepthChoice;
  w.FD3DCheckBox = c.FD3D;
  w.Ray3DCheckBox = c.Ray3D;
  t.Tomography3D = c.Tomo3DCheck;

  TextToSingle(c.DeltaX, p.DeltaX);
  TextToSingle(c.FD3DYMin, p.YStart);
  TextToSingle(c.FD3DYMax, p.YEnd);
  TextToSingle(c.FD3DYCoord, p.CutY);
  TextToSingle(c.DeltaT, p.DeltaT);
  TextToSingle(c.TMax, p.TMax);
  TextToSingle(c.FDMinFrequency, p.MinFrequency);
  TextToSingle(c.FDMaxFrequency, p.MaxFrequency);
  TextToSingle(c.SourceX, p.SourceX);
  TextToSingle(c.SourceZ, p.SourceZ);
  TextToSingle(c.RecXStart, p.ReceiverXStart);
  TextToSingle(c.RecXEnd, p.ReceiverXEnd);
  TextToSingle(c.RecZStart, p.ReceiverZStart);
  TextToSingle(c.RecZEnd, p.ReceiverZEnd);
  TextToInteger(c.TimeScale, p.TimeScaling);
  TextToInteger(c.XZScale, p.XZScaling);
  TextToSingle(c.EleZIncrement, p.DeltaZ);
  TextToSingle(c.EleYIncrement, p.DeltaY);
  TextToInteger(c.EleNX, p.NX);
  TextToInteger(c.EleNZ, p.NZ);
  TextToInteger(c.EleNY, p.NY);
  // The frequency is kept in the window state and the record gets only the period derived from it:
  // 40 stores 25. A frequency of zero or less stores a period of 0.
  float frequency = w.ModelNominalFrequency;
  TextToSingle(c.NomFrequency, frequency);
  w.ModelNominalFrequency = frequency;
  ConvertFrequencyPeriod(frequency, p.NominalPeriod, 1);
  // The visibility flags decide how the excitation slots are understood, so they must still fit
  // the record's wave type. If both are false, the slots and the free surface flag stay as they
  // were.
  if (c.EMRExcitationVisible) {
    for (size_t i = 1; i <= 6; ++i) {
      p.Excitation[i] = c.Excitation[i] ? 1 : 0;
      p.Registration[i] = c.Registration[i] ? 1 : 0;
    }
  } else if (c.SeismicExcitationVisible) {
    // Slots 1 and 2 are exclusive: choice 0 stores 1 and 0, any other choice stores 0 and 1. Slots
    // 3 to 6 are not touched in this branch.
    p.Excitation[1] = c.SeismicSource == 0 ? 1 : 0;
    p.Excitation[2] = c.SeismicSource == 0 ? 0 : 1;
    p.Registration[1] = c.VerDisplacement ? 1 : 0;
    p.Registration[2] = c.HorDisplacement ? 1 : 0;
    p.FreeSurface = c.FreeSurface ? 1 : 0;
  }

  TextToSingle(c.TomoSpaceInc, t.SpaceIncrement);
  TextToSingle(c.MaxTime, t.MaxTime);
  TextToSingle(c.Threshold, t.Threshold);
  TextToSingle(c.YMin, t.YMin);
  TextToSingle(c.YMax, t.YMax);
  TextToInteger(c.MaxIterations, t.MaxIterations);
  TextToInteger(c.StartCurvedRay, t.StartCurvedRay);
  TextToInteger(c.TomoAverageX, t.AverageX);
  TextToInteger(c.TomoAverageZ, t.AverageZ);
  TextToInteger(c.ConvergenceSearch, t.ConvergenceSearch);
  TextToInteger(c.ShowNRay, t.ShowNthRay);
  TextToInteger(c.MaxBeamWidth, t.MaxBeamWidth);
  TextToSingle(c.TomoMinVelocity, t.MinVelocity);
  TextToSingle(c.TomoMaxVelocity, t.MaxVelocity);
  TextToSingle(c.DefaultModelChange, t.MaxDefaultChange);
  TextToSingle(c.ModelChangeA, t.ModelChangeA);
  TextToSingle(c.ModelChangeB, t.ModelChangeB);
  TextToSingle(c.ShowRayMinVel, t.RayMinVelocity);
  TextToSingle(c.ShowRayMaxVel, t.RayMaxVelocity);
  TextToSingle(c.DefaultDataVar, t.DefaultDataVariance);
  t.StatisticalCriterion = c.StatCriterium;
  t.CheckNoRayArea = c.CheckNoRayArea;
  t.Reserved94 = false;
  t.Beam = c.BeamBox;
  t.WeightedBeam = c.BeamWeightBox;
  t.CurvedRay = c.CurvedRay;
  t.ForceFirstIteration = c.ForceIterationCheck;
  t.FixFirstLayer = c.FixFirstLayer;
  t.BasedOnIterationModel = c.MaxChangeForNewBestModel;

  TextToDouble(c.RayDX, r.DeltaX);
  TextToDouble(c.RaySourceX, r.SourceX);
  TextToDouble(c.RaySourceZ, r.SourceZ);
  TextToDouble(c.RaySourceY, r.SourceY);
  TextToDouble(c.RayRecXS, r.ReceiverXStart);
  TextToDouble(c.RayRecXE, r.ReceiverXEnd);
  TextToDouble(c.RayRecZS, r.ReceiverZStart);
  TextToDouble(c.RayRecZE, r.ReceiverZEnd);
  TextToDouble(c.RayRecYS, r.ReceiverY);
  TextToDouble(c.Ray3DYMin, r.YMin);
  TextToDouble(c.Ray3DYMax, r.YMax);
  TextToInteger(c.OutputScale, r.OutputScale);
  TextToInteger(c.NetStarSize, r.StarSize);
  TextToInteger(c.RayIteration, r.Iterations);
  r.CalculateRays = c.CalcRays;
  r.ExactRays = c.ExactRays;
  r.SmoothRays = c.SmoothRays;
}

// Sets error afresh on each call, so an earlier failure does not carry over. A missing start model
// ends the check at once; the later tests do not return, so one call can report several problems.
void CheckTomographyInput(bool& error) {
  error = false;
  const TTomographyParameters& t = ModelRecords.TomographyParameters;
  auto fail = [&error](const char* message) {
    ShowErrorAbort(message);
    error = true;
  };
  if (t.StartModelName.empty()) {
    fail("no original modelname entered");
    return;
  }
  if (t.FinalModelName.empty()) fail("no final modelname entered");
  if (ModellingWindow.TomographyDataFileName.empty()) fail("no datafile choosen");
  if (t.SpaceIncrement <= 0) fail("space increment <= 0");
}

// Relies on the ray choices that RunControlsToRecords copies into ModellingWindow. With rasterOnly
// the output name is not required, but the increment and the traveltime count are still tested.
void CheckRaytracingInput(bool& error, bool rasterOnly) {
  error = false;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const ModellingWindowState& w = ModellingWindow;
  auto fail = [&error](const char* message) {
    ShowErrorAbort(message);
    error = true;
  };
  if (r.ModelName.empty()) {
    fail("no original modelname entered");
    return;
  }
  // Several shots and wavefront inversion are also allowed to run without an output name.
  if (!rasterOnly && r.OutputName.empty() && w.RayOutputType != "several shots" &&
      w.RayTracingType != "wavefront-inversion") {
    fail("no outputfile for raytracing entered");
    return;
  }
  if (r.DeltaX <= 0) fail("space increment <= 0");
  if (w.DataTraveltimeCount <= 0 && w.RayOutputType == "data traveltimes") fail("no data traveltimes loaded");
}

// Unlike the other two checks this one can change the record, as it may reset the signal type.
// Without full it tests only the space increment.
void CheckFDInput(bool& error, bool full) {
  error = false;
  TModelParameters& p = ModelRecords.ModelParameters;
  auto fail = [&error](const char* message) {
    ShowErrorAbort(message);
    error = true;
  };
  if (p.DeltaX <= 0) {
    fail("space increment <= 0");
    return;
  }
  if (!full) return;
  if (p.DeltaT <= 0) fail("time increment <= 0");
  // Both edges count as inside, so a source exactly on XStart or XEnd passes this test. The
  // boundary test further down may still reject it.
  auto insideX = [&p](float x) { return x >= p.XStart && x <= p.XEnd; };
  auto insideZ = [&p](float z) { return z >= p.ZStart && z <= p.ZEnd; };
  // A point source needs both coordinates inside, a plane wave only its depth. An exploding
  // reflector has no position to test.
  if ((p.SourceType == kSourcePoint && !(insideX(p.SourceX) && insideZ(p.SourceZ))) ||
      (p.SourceType == kSourcePlane && !insideZ(p.SourceZ)))
    fail("source outside model");
  if (p.OutputType == kOutputSingleLine &&
      !(insideX(p.ReceiverXStart) && insideX(p.ReceiverXEnd) && insideZ(p.ReceiverZStart) && insideZ(p.ReceiverZEnd)))
    fail("receiver line outside model");
  // The null test comes first because there may be no current model, which then counts as having
  // no topography.
  const bool topography = LayerModels.CurrentModel && LayerModels.CurrentModel->Topography != 0;
  // The edge distance matters only with an absorbing boundary. Codes 0 (reflecting) and 4 (free
  // surface) are left out, as are several line output and models with topography.
  if (p.WaveType >= kWaveSeismic && p.OutputType != kOutputSeveralLines && p.BoundaryCondition != 0 &&
      p.BoundaryCondition != 4 && !topography) {
    const float d = p.DeltaX;
    const bool freeSurface = p.FreeSurface != 0;
    // The comparison is strict, so a distance of exactly one increment is accepted: with XStart 0
    // and DeltaX 0.5, x = 0.4 is near and x = 0.5 is not. A point outside the model gives a
    // negative distance and counts as near too, so it can raise both messages.
    auto nearLeft = [&](float x) { return x - p.XStart < d; };
    auto nearRight = [&](float x) { return p.XEnd - x < d; };
    auto nearTop = [&](float z) { return z - p.ZStart < d; };
    auto nearBottom = [&](float z) { return p.ZEnd - z < d; };
    const bool pointNear = p.SourceType == kSourcePoint && (nearLeft(p.SourceX) || nearRight(p.SourceX) ||
                                                           nearTop(p.SourceZ) || nearBottom(p.SourceZ));
    // A free surface lifts the top edge test for plane waves and for the receiver line below. A
    // point source is tested against all four edges regardless.
    const bool planeNear =
        p.SourceType == kSourcePlane && (nearBottom(p.SourceZ) || (!freeSurface && nearTop(p.SourceZ)));
    if (pointNear || planeNear) fail("source located on absorbing boundary");
    if (p.OutputType == kOutputSingleLine) {
      bool near = false;
      // Either end of the line being near an edge is enough to reject it.
      for (float x : {p.ReceiverXStart, p.ReceiverXEnd}) near = near || nearLeft(x) || nearRight(x);
      for (float z : {p.ReceiverZStart, p.ReceiverZEnd})
        near = near || nearBottom(z) || (!freeSurface && nearTop(z));
      if (near) fail("receiver line located on absorbing boundary");
    }
  }
  if (p.WaveType < kWaveSeismic && GlobalSettings.ModDefDistDimChoice == "FOOT")
    fail("distance dimension must be METER for electromagnetic FD-modelling");
  // Types 2 and 3 are "Ricker" and "digitized signal" in SignalTypeItems. They are replaced by 0
  // with a warning, and error stays as it was, so this alone does not fail the check. A panel
  // filled earlier shows the old signal until it is refreshed from the records.
  if (p.WaveType == kWaveElectromagnetic && p.SourceType == kSourceExplodingReflector &&
      (p.SignalType == 2 || p.SignalType == 3)) {
    ShowWarning("signal type not allowed - reset to Kuepper signal");
    p.SignalType = 0;
  }
}
