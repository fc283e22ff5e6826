/*
 * Builds the fixed table of processing steps that the 2D step dialog offers and answers questions
 * about it. Five row functions append their steps through a small chaining builder, and the
 * finished table is built once, on first use, and then shared. Lookups by name or by group hand
 * out pointers into that table. Texts and default values are kept in symbolic form and resolved
 * against the loaded profile at the time of asking. The predicates at the end work on step names
 * alone, so those strings are keys that must match the table and the code running the steps.
 */
#include <initializer_list>
#include <string>

#include "processing/TraceStepTable.h"
#include "processing/OneDStepTable.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

using G = TDialogStepGroup;
using D = TTraceDefault;
using P = TTracePanel;
using Grid = TTraceGrid;

// Fills one table entry through chained calls, each returning the same Row, so a step reads as a
// single statement. It owns nothing: it writes straight into the entry it appended, so there is no
// closing call to make.
class Row {
 public:
  // Appends the entry first and then fills it in place. Whatever the chain does not set keeps the
  // value a fresh TTraceStep starts with, so a row lists just what differs from that.
  Row(std::vector<TTraceStep>& steps, const char* name, const char* control, G group, const char* hint = "") {
    steps.emplace_back();
    s_ = &steps.back();
    s_->Name = name;
    s_->Control = control;
    s_->Group = group;
    s_->ButtonHint = hint;
  }
  // Declares edit r as used and sets its label, hint and default together. A later E, Label or
  // Default on the same edit overwrites what was set before. The rows number the edits 1 to 4, and
  // r is the array index itself with no shift, so element 0 stays untouched. No range check is
  // made.
  Row& E(int r, const std::string& label, const std::string& hint, D kind = D::Zero, float constant = 0) {
    s_->Used[size_t(r)] = true;
    return Label(r, label, hint).Default(r, kind, constant);
  }
  // A label without declaring the edit used.
  Row& Label(int r, const std::string& label, const std::string& hint = "") {
    // Used is left alone here, which lets a row give an edit its texts while the edit still counts
    // as not used.
    s_->Labels[size_t(r)] = label;
    s_->Hints[size_t(r)] = hint;
    return *this;
  }
  // Stores the rule for the default and not a number, because the table is built once while the
  // profile can change. TraceDefaultValue works out the number later; constant matters just for
  // D::Constant.
  Row& Default(int r, D kind, float constant = 0) {
    s_->Defaults[size_t(r)] = TTraceDefaultValue{kind, constant};
    return *this;
  }
  Row& Unused(int r) {
    s_->Used[size_t(r)] = false;
    return *this;
  }
  // Both fields are written on each call, so leaving out loadSave switches it off even if an
  // earlier call in the same chain had set it.
  Row& GridOf(Grid g, bool loadSave = false) {
    s_->Grid = g;
    s_->LoadSave = loadSave;
    return *this;
  }
  Row& Preview() {
    s_->Preview = true;
    return *this;
  }
  Row& Range() {
    s_->DistanceRange = true;
    return *this;
  }
  // Set on the spectrum, antenna, projection and dispersion rows. The three steps IsZoneFilterStep
  // names do not set it.
  Row& NoTaper() {
    s_->ClearsTaperEdges = true;
    return *this;
  }
  // Clears a flag that the other rows leave at its initial value, so a step opts out of the reset
  // here and never opts in.
  Row& KeepValues() {
    s_->ResetsValues = false;
    return *this;
  }
  Row& Panel(P p) {
    s_->Panel = p;
    return *this;
  }

 private:
  // Points into the vector being filled, so it is valid only until that vector reallocates. A Row
  // must be finished before further entries could outgrow the capacity reserved in TraceSteps.
  TTraceStep* s_;
};

// The order of the rows here is the order in which TraceGroupSteps returns them, and the same
// holds for the four functions below. The step names are matched character by character elsewhere,
// odd spellings and full stops included, so renaming one means changing each place that compares
// it.
void TraceInterpolationRows(std::vector<TTraceStep>& v) {
  const G g = G::TraceInterpolation;
  // Placeholders in braces stay in the stored text and are replaced when ExpandTraceStepText is
  // called, so the units follow the loaded profile and not the one present when the table was
  // built.
  const char* incrementHint = "enter the wanted trace increment after interpolation in {D}";
  Row(v, "traceincr-resampling", "TraceResampling", g, " resampling the data in x-direction for the given traceincrement")
      .E(1, "trace increment", incrementHint)
      .Panel(P::Resampling);
  Row(v, "YFlipProfile", "YFlipProfile", g, "flips the data in y(time)-direction");
  Row(v, "XFlipProfile", "XFlipProfile", g, "flips the data in x-direction");
  // No edit is declared because ReorderTraces takes its sort key from Param1 and not from one of
  // the four values.
  Row(v, "resort-traceheader", "ResortFileHeader", g, "resorting of the data based on the traceheader distancies")
      .Panel(P::Sorting);
  // ReorderTraces rounds both values to whole numbers before using them as Param1 and Param2, so
  // an entry of 2.6 traces works as 3.
  Row(v, "resort-group", "ResortGroup", g, "resorting of the data for a given trace group")
      .E(1, "nr. of traces", "enter the number of traces to be combined")
      .E(2, "trace difference", "enter the trace number difference of the traces to be combined");
  Row(v, "make equidist.traces", "MakeEquidistantTraces", g,
      "makes equidistant traces based on the trace header distancies and the entered traceincrement")
      .E(1, "trace incr.", "enter the wanted trace increment in {D}")
      .E(2, "start distance", "enter the start distance in {D}")
      .E(3, "end distance", "enter the end distance in {D}")
      .E(4, "bin for stacking", "enter the range over which a horizontal stacking will be done in {D}")
      .Panel(P::EquidistantTraces);
  Row(v, "Traceinterpol-3DFile", "Traceinterpol3DFile", g, "generates equidistant lines with the same number of traces")
      .E(1, "trace increment", incrementHint)
      .E(2, "profile length", "enter the length of each profile lines of the 3D file in {D}");
  // The default of 1 selects the ensembles 2, 4, 6 and so on; mode 2 selects 1, 3, 5, and mode 0
  // takes them all. The value goes to ReorderTraces as Value1.
  Row(v, "XFlip-3DFile", "XFlip3DFile", g, "flips the individual ensembles of a 3D-files in x-direction")
      .E(1, "Flip mode (0,1,2)",
         "enter the flip mode - 0: flip every ensemble - 1: flip every 2. ensemble starting at 2 - 2: flip every 2. "
         "ensemble starting at 1",
         D::Constant, 1);
  Row(v, "markerinterpol", "markerinterpol", g,
      "trace interpolation based on the set markers with the wanted marker increment and traceincrement")
      .E(1, "trace increment", incrementHint)
      .E(2, "marker increment", "enter the marker increment in {D}")
      .E(3, "1. time {T}", "enter the start time of the time range for searching the markers")
      .E(4, "2. time {T}", "enter the end time of the time range for searching the markers")
      .GridOf(Grid::Traces, true)
      .Panel(P::Marker);
  // The ensembles come either from the trace count in edit 1 or from positions set by hand.
  // StepTakesProfilePoints tells the two apart by its ManualEnsembles argument, as the row itself
  // cannot.
  Row(v, "create 3D-ensembles", "Create_3D_Ensembles", g, "increases the traceheader ensemble nr. at the wanted positions")
      .E(1, "nr. of traces", "enter the number of traces of the individual ensembles the file shall be subdivided into")
      .Panel(P::Ensembles);
  Row(v, "Shift-3DFile", "Shift3DFile", g)
      .E(1, "Shift mode (0,1,2)",
         "enter the shift mode - 0: shift every ensemble - 1: shift every 2. ensemble starting at 2 - 2: shift every 2. "
         "ensemble starting at 1",
         D::Constant, 1)
      .E(2, "shift range [{D}]", "enter the range for the shift of each 2. ensemble in {D}");
  Row(v, "Yo-Yo section", "YoYoSection", g)
      .E(1, "midpoint [{D}]", "enter the midpoint for creating the yo-yo section")
      .E(2, "binsize [{D}]", "enter the binsize for the cutting point of the rays to be considered")
      .E(3, "trace number", "enter the number of traces per linepart the profile is subdivided in for fk-filtering")
      .E(4, "velocity {V}", "enter the velocity for defining the timeshifts");
  // The edit starts at the present length, so a profile from 10 to 35 offers 25.
  Row(v, "fix profile length", "FixProfileLength", g, "fix the profile length to a given value")
      .E(1, "profile length [{D}]", "enter the new length of the profile (the old traceincrement will be kept)",
         D::ProfileLength);
  // The grid supplies the split points for SplitDataFile. With points 1, 101 and 301, where 301 is
  // the last trace, the parts are traces 1 to 100 and 101 to 301.
  Row(v, "split file", "FileSplit", g, "splits the file into different files based e.g. on markers")
      .GridOf(Grid::Traces, true)
      .Panel(P::Marker);
  Row(v, "XY-Exchange", "XYExchange", g, "exchanges the x- (distance) and y-(time)sorting ");
  // The default width spans the whole trace, from the first sample to the last; see
  // D::CorridorWidth in TraceDefaultValue.
  Row(v, "VSP corridor stack", "CorridorStack", g)
      .E(1, "corridor width [{T}]", "enter the timewindow for applying the stacking", D::CorridorWidth)
      .E(2, "taper window [{T}]", "enter the timewindow for a smooth muting")
      .Panel(P::CorridorStack);
}

// Steps that take ranges of traces use Grid::Traces and those that take individual positions use
// Grid::SingleTraces. The steps with a second line have a panel of their own, each with a
// different P value.
void EditTraceRows(std::vector<TTraceStep>& v) {
  const G g = G::EditTraces;
  Row(v, "interpolate", "InterpolateTraces", g,
      "interpolates the selected traces or traceranges from the neighbouring traces")
      .E(1, "start distance", "enter the start distance for generating the interpolation trace groups in {D}")
      .E(2, "end distance", "enter the end distance for generating the interpolation trace groups in {D}")
      .E(3, "group interval", "enter the interval distance between the single groups in {D}")
      .E(4, "group length", "enter the length of each individual group in {D}")
      .GridOf(Grid::Traces, true);
  Row(v, "replace", "ReplaceTraces", g, "replaces traces or traceranges by the traces of a second line")
      .GridOf(Grid::Traces)
      .Panel(P::SecondLine);
  Row(v, "duplicate", "DuplicateTraces", g, "duplicates the choosen traces").GridOf(Grid::SingleTraces);
  Row(v, "move", "MoveTraces", g, "move single traces in time direction").GridOf(Grid::SingleTraces, true);
  Row(v, "insert profile", "InsertProfile", g, "inserts a second line at the given position")
      .GridOf(Grid::Traces)
      .Panel(P::SecondLineInsert);
  Row(v, "extract", "ExtractTraces", g, "extracts traces or traceranges")
      .E(1, "start x-coord.", "enter the start x-coordinate in {D} for generating the extract range from the traceheader coordinates")
      .E(2, "end x-coord.", "enter the end x-coordinate in {D} for generating the extract range from the traceheader coordinates")
      .E(3, "start y-coord.", "enter the start y-coordinate in {D} for generating the extract range from the traceheader coordinates")
      .E(4, "end y-coord.", "enter the end y-coordinate in {D} for generating the extract range from the traceheader coordinates")
      .GridOf(Grid::Traces, true);
  Row(v, "combine files f.CMP", "CombineProfilesForCMP", g,
      "combine together the original line with several secondary lines into one new file")
      .Panel(P::SecondLineCMP);
  Row(v, "mix profile", "MixProfile", g, "adds a second line").Panel(P::SecondLineMix);
  Row(v, "remove", "RemoveTraces", g, "removes the selected traces or traceranges").GridOf(Grid::Traces, true);
  Row(v, "reverse polarity", "ReverseTraces", g, "reverse the polarity of the selected traces/traceranges")
      .GridOf(Grid::Traces, true);
  Row(v, "merge files", "MergeFiles", g, "merge the original line with several secondary lines into one new file")
      .Panel(P::SecondLineMerge);
  Row(v, "insert zero traces", "InsertZeroTraces", g, "insert a range of zero traces at the wanted position (s)")
      .GridOf(Grid::SingleTraces, true);
  Row(v, "set to zero", "SetToZeroTraces", g).GridOf(Grid::Traces, true);
  // Edit 3 starts at 0, which according to its hint means yes, so the coordinates are updated
  // unless the user enters something else.
  Row(v, "remove range", "RemoveFrontBack", g,
      "removes the entered front and back trace ranges at the beginning and at the ending of the line")
      .E(1, "front range", "enter the range to be removed at the beginning of the file in {D}")
      .E(2, "back range", "enter the range to be removed at the end of the file in {D}")
      .E(3, "upd.coord.(0-yes)",
         "enter 0 if the starting and ending coordinates are automatically changed based on the entered remove ranges");
  Row(v, "merge in timedir.", "MergeFilesInTimeDirection", g, "multiplexes multichannel data into one file")
      .Panel(P::SecondLineMergeTime);
  Row(v, "remove zero traces", "RemoveZeroTraces", g, "remove all traces with zero amplitude values");
  Row(v, "swap 2 timeblocks", "SwapTraces", g, "allows to swap two datablocks in timedirection")
      .GridOf(Grid::Traces, true);
  Row(v, "remove idle traces", "RemoveIdleTraces", g,
      "remove all adjacent traces which have equal or similar amplitude and phase")
      .E(1, "max. trace diff.[%]", "enter max. trace difference in percentage from the mean trace difference",
         D::Constant, 20);
}

// Scaling factors here default to 1, which leaves amplitudes unscaled. With the usual D::Zero an
// untouched edit would multiply the data by 0, so a new factor edit needs an explicit constant.
void GainRows(std::vector<TTraceStep>& v) {
  const G g = G::Gain;
  const char* factorHint = "enter a multiplication factor for the filtered data";
  Row(v, "AGC-Gain", "AGCGain", g, "applies an AGC (AutomaticGainControl) on the data")
      .E(1, "window length", "enter the window length for the AGC in {T}")
      .E(2, "scaling value", "enter a multiplication factor for the filtered data", D::Constant, 1)
      .E(3, "max.gain", "enter a value for the maximum value of the gaincurve", D::Constant, 10000)
      .E(4, "max. normalize value", "enter the max. amplitude value after the normalization", D::Constant, 32000)
      .Range()
      .Preview()
      .Panel(P::AGC);
  Row(v, "energy decay", "EnergyDecayGain", g,
      "extracts the energy decay curve from the line and applies the inverse of this function on the data")
      .E(1, "scaling value", factorHint, D::Constant, 1)
      .Range()
      .Preview();
  Row(v, "remove header gain", "ApplyGainHeader", g, "the gain curve stored in the fileheader is removed from the data")
      .Range()
      .Preview();
  Row(v, "manual gain (y)", "YGainInput", g, "enter a gain curve in time(y)-direction")
      .GridOf(Grid::SingleTraces, true)
      .Range();
  Row(v, "manual gain (x)", "XGainInput", g, "enter a gain curve in x-direction")
      .E(1, "start window [{T}]", "enter the start time for the scaling window for the option get factors for 3D-file")
      .E(2, "end window [{T}]", "enter the end time for the scaling window for the option get factors for 3D-file")
      .GridOf(Grid::SingleTraces, true)
      .Range();
  // Edit 3 has its label and hint stored but is not declared used, so code reading this row must
  // look at Used and not infer it from a label being present.
  Row(v, "scaled windowgain(x)", "GainscalWindow", g, "the energy in the given window is normalized")
      .E(1, "start window [{T}]", "enter the start time for the scaling window")
      .E(2, "end window [{T}]", "enter the end time for the scaling window")
      .Label(3, "mean ampl.", "enter the fixed mean amplitude value")
      .Preview()
      .Panel(P::WindowGain);
  // The velocity default comes from the plot settings and not from the profile header, unlike the
  // defaults for counts, times and lengths.
  Row(v, "timedependent decon.", "TimeDepDeco", g)
      .E(1, "upper cutoff", "enter the upper cutoff frequency in {F}")
      .E(2, "velocity {V}", "enter the mean velocity in {V}", D::MediumVelocity)
      .E(3, "static factor", "enter the static part of the damping in 1/m")
      .E(4, "quality factor", "enter the quality factor of the damping", D::Constant, 30)
      .Range()
      .Preview()
      .KeepValues()
      .Panel(P::TimeDeconvolution);
  Row(v, "x-distance decay(db)", "DistanceDecay", g)
      .E(1, "decay [db/{D}]", "enter the value for the decay to be compensated for the shot-receiver distance")
      .E(2, "0-distance scale", "enter the value for the the distance 0 between shot and receiver", D::Constant, 0.01f)
      .Range()
      .Preview();
  Row(v, "gain function", "GainFunction", g, "applies a gain function on the line")
      .E(1, "start time [{T}]", "enter the start time for applying the gain function")
      .E(2, "linear gain[1/pulsewidth]", "enter the value for the linear part of the gainfunction")
      .E(3, "exponent [db/m]", "enter the value for the exponential part of the gainfunction")
      .E(4, "max.gain", "enter a value for the maximum value of the gaincurve", D::Constant, 10000)
      .Range()
      .Preview();
  Row(v, "div. compensation", "DivergenceCompensation", g, "applies a compensation of the geometrical divergence losses")
      .E(1, "scaling value", factorHint, D::Constant, 1)
      .Range()
      .Preview()
      .Panel(P::Divergence);
  Row(v, "compensate stripes", "RemoveStripes", g,
      "compensates stripes within timeslices if different antennas have been used")
      .E(1, "scaling factor ant.2", "enter the scaling factor for antenna 2", D::Constant, 1)
      .E(2, "scaling factor ant.3", "enter the scaling factor for antenna 3", D::Constant, 1)
      .E(3, "scaling factor ant.4", "enter the scaling factor for antenna 4", D::Constant, 1)
      .Range()
      .Preview()
      .Panel(P::Stripes);
  Row(v, "normalize profiles", "NormalizeProfiles", g, "performs an amplitude normalisation of at least two different profiles")
      .Preview()
      .KeepValues()
      .Panel(P::Normalize);
  Row(v, "normalize 3D-file", "Normalize3DFile", g).Preview().KeepValues().Panel(P::Normalize);
  Row(v, "trace normalize", "TraceNormalize", g).Range().Preview();
}

// Edit numbers are positions and not a running count: a row may skip one, and the values keep
// their slots.
void CorrectionRows(std::vector<TTraceStep>& v) {
  const G g = G::StaticCorrection;
  Row(v, "static correction", "StaticCorrection", g,
      "static corrections are applied based on the entered interplated edit curve")
      .GridOf(Grid::SingleTraces, true)
      .Panel(P::StaticCorrection);
  Row(v, "dynamic correction", "DynamicCorrection", g,
      "a dynamic correction is done using the entered SR-distance and velocity")
      .E(1, "S/R-distance [{U}]", "enter the distance between source and receiver", D::SourceReceiverDistance)
      .E(2, "v[{V}]:", "enter the velocity for the dynamic correction in {V}")
      .Preview();
  Row(v, "muting", "muting", g, "data are muted based on the entered interpolated edit curve ")
      .E(1, "taper window [{T}]", "enter the timewindow for a smooth muting")
      .E(2, "muting window [{T}]", "enter the timewindow for applying the muting", D::TimeRange)
      .GridOf(Grid::SingleTraces, true)
      .Panel(P::Muting);
  // The default is the present time range, so the user starts from the current length and shortens
  // or extends it. Fill mode starts at 0, which fills an extension with zeros.
  Row(v, "time cut", "TimeCut", g, "the length of the time (y) axis is cut to the given value")
      .E(1, "max. range [{T}]", "enter the max. time (y) range each trace will be cut to or extended", D::TimeRange)
      .E(2, "fill for ext.times (0,1)",
         "enter the fill mode - 0: fill with zero values - 1: fill with last original values")
      .Preview();
  Row(v, "move starttime", "MoveStartTime", g, "the data are shifted based on the starttime given in the fileheader")
      .E(1, "move time [{T}]", "enter the time for each trace to be shifted in {T}", D::StartTime)
      .Preview()
      .Panel(P::MoveStartTime);
  // Edit 3 is skipped on purpose of position: the averaging count is the fourth value, and
  // renumbering it to 3 would move it to another slot. The wrapping variant further down has the
  // same layout.
  Row(v, "correct max. phase", "CorrectMaxPhase", g,
      "the phase with max. amplitude found in the chosen time window is flattened")
      .E(1, "start window [{T}]", "enter the start time for the scaling window")
      .E(2, "end window [{T}]", "enter the end time for the scaling window")
      .E(4, "average(traces)",
         "enter the number of traces over which the median timeshift is calculated for each trace")
      .Preview()
      .Panel(P::MaxPhase);
  Row(v, "correct for 2 layers", "Correct2Layers", g,
      "static correction of a rough surface when the s/r combination is moved above this surface")
      .E(1, "min.time [{T}]", "enter the min. time for the correction - time should be smaller than the min.time of the edit values")
      .E(2, "1.velocity [{V}]", "enter the velocity for the 1.layer (above the edit values) in {V}")
      .E(3, "2.velocity [{V}]", "enter the velocity for the 2.layer (below the edit values) in {V}")
      .GridOf(Grid::SingleTraces, true);
  Row(v, "correct picked phase", "PickStaticCorrection", g,
      "performs a static correction of a picked phase stored under the same name as the data filename")
      .E(1, "target time [{T}]", "enter the target time for the picked phase to be corrected for")
      .Preview()
      .Panel(P::PickedPhase);
  // The z-reference gets its texts through Label and so is not marked used, while the x and y
  // references beside it are.
  Row(v, "correct 3Dtopography", "CorrectFor3DFile", g,
      "performs a static correction based on an ASCII file or on the rec.traceheader elevations")
      .E(1, "x-reference [{U}]", "enter the x-reference point")
      .E(2, "y-reference [{U}]", "enter the y-reference point")
      .Label(3, "z-reference [{U}]", "enter the z-reference point")
      .E(4, "velocity {V}", "enter the velocity for transforming the topography-values into 2-way traveltimes",
         D::MediumVelocity)
      .Panel(P::Topography3D);
  Row(v, "suppress multiples", "SuppressMultiples", g, "suppresses multiples from the surface")
      .E(1, "time range [{T}]", "enter the time range for applying the multiple suppression")
      .E(2, "time lag [{T}]", "enter the time lag before the picked phase the filter shall be applied")
      .E(3, "nr. of multiples", "enter the number of multiples to be suppressed", D::Constant, 1)
      .E(4, "nr. of traces", "enter the number of traces for suppressing the multiples")
      .Range()
      .Panel(P::SuppressMultiples);
  Row(v, "corr.max.phase/wrap", "CorrectMaxPhaseWithDataWrapping", g,
      "the phase with max. amplitude found in the chosen time window is flattened and the timerange above is wrapped")
      .E(1, "start window [{T}]", "enter the start time for the scaling window")
      .E(2, "end window [{T}]", "enter the end time for the scaling window")
      .E(4, "average(traces)",
         "enter the number of traces over which the median timeshift is calculated for each trace")
      .Preview()
      .Panel(P::MaxPhase);
  Row(v, "surgical muting", "SurgicalMuting", g)
      .E(1, "taper window [{T}]", "enter the timewindow for a smooth muting")
      .E(2, "time shift [{T}]", "enter a time shift for the lower velocity muting curve")
      .E(3, "1.velocity [{V}]", "enter the 1. velocity for the muting in {V}")
      .E(4, "2.velocity [{V}]", "enter the 2. velocity for the muting in {V}")
      .Range()
      .Panel(P::SurgicalMuting);
}

// Holds the zone filters together with the spectra they are designed on. GenerateZoneSpectrum
// switches to the step names "fk spectrum" and "2D-Walsh spectrum" for its run, so those two rows
// must keep exactly these names.
void FKRows(std::vector<TTraceStep>& v) {
  const G g = G::FKFilter;
  // Declares the four edits for the trace and sample window, preset to the whole profile: 2000
  // traces of 512 samples give 1, 2000, 1, 512. GenerateZoneSpectrum writes the step values in
  // this same order for a time slice, so the order must not change. The parameter is a non-const
  // reference, which a temporary cannot bind to; that is why the rows passed here are named
  // variables.
  const auto window = [](Row& r, const std::string& what) -> Row& {
    // Turns "first trace" and "fk" into "enter the first trace for calculating the fk-spectrum".
    // It refers to the caller's strings without copying them, which is enough because it is called
    // only while window runs.
    const auto hint = [&](const char* edge) {
      return "enter the " + std::string(edge) + " for calculating the " + what + "-spectrum";
    };
    return r.E(1, "first trace", hint("first trace"), D::Constant, 1)
        .E(2, "last trace", hint("last trace"), D::NumberOfTraces)
        .E(3, "first sample", hint("first sample"), D::Constant, 1)
        .E(4, "last sample", hint("last sample"), D::NumberOfSamples);
  };
  Row fk(v, "fk filter", "FKFilter", g, "a fk-filter will be applied on the data");
  window(fk, "fk").Panel(P::FKFilter);
  // Just the number of traces per part is a used edit. The other three still carry labels and
  // defaults, 1, 1 and the number of samples, so the row describes a window that starts at trace 1
  // and spans the full time axis.
  Row(v, "fk filter-lineparts", "FKFilterLineParts", g,
      "a fk-filter will be applied on the individual line parts with the number defined below")
      .Label(1, "first trace")
      .Default(1, D::Constant, 1)
      .E(2, "trace number", "enter the number of traces per linepart the profile is subdivided in for fk-filtering",
         D::NumberOfTraces)
      .Label(3, "first sample")
      .Default(3, D::Constant, 1)
      .Label(4, "last sample")
      .Default(4, D::NumberOfSamples)
      .Panel(P::FKFilter);
  Row spectrum(v, "fk spectrum", "FKSpectrum", g, "performs a migration in the fk-range based on a constant velocity");
  window(spectrum, "fk").NoTaper().Panel(P::FKSpectrum);
  Row(v, "fk-antenna char.", "FKAntennaCharact", g)
      .E(1, "velocity {V}", "enter the velocity in {V}", D::MediumVelocity)
      .NoTaper()
      .Panel(P::AntennaCharacteristic);
  Row(v, "3D-project/reconstr.", "ProjectionFilter3D", g)
      .E(1, "nom.frequ. {F}", "enter the main frequency in {F}", D::NominalFrequency)
      .E(2, "velocity {V}", "enter the velocity in {V}", D::MediumVelocity)
      .E(3, "threshold factor 1", "enter a threshold factor for the global mean of the square of the amplitudes",
         D::Constant, 1.5f)
      .E(4, "threshold factor 2", "enter a threshold factor for the global mean of the envelope", D::Constant, 2)
      .NoTaper()
      .Panel(P::Projection3D);
  // This row has a grid although StartReadsGrid does not name it, so the Grid field alone does not
  // tell whether a start reads the grid.
  Row walshSpectrum(v, "2D-Walsh spectrum", "Walsh2DSpectrum", g);
  window(walshSpectrum, "Walsh").GridOf(Grid::Traces).NoTaper();
  Row walshFilter(v, "2D-Walsh filter", "Walsh2DFilter", g);
  window(walshFilter, "Walsh").Panel(P::Walsh);
  Row(v, "speckle filter", "SpeckleFilter", g)
      .E(1, "cell size", "enter the cell size in each direction in pixels", D::Constant, 9)
      .E(2, "filter strength", "enter the filter strength", D::Constant, 3)
      .Panel(P::Speckle);
  Row(v, "dispersion curve", "FKDispersionCurve", g)
      .E(1, "min. phase velocity", "enter the min phase velocity")
      .E(2, "max. phase velocity", "enter the max phase velocity")
      .E(3, "velocity increment", "enter the velocity increment")
      .E(4, "max. frequency", "enter the max. frequency")
      .NoTaper()
      .Panel(P::Dispersion);
}

}  // namespace

// The vector is never changed after it is built, so references and pointers into it stay valid
// until the program ends. Callers may keep them and must not free them.
const std::vector<TTraceStep>& TraceSteps() {
  // The lambda is called on the spot, which lets the vector be filled step by step and still be
  // const. Initialising a local static is thread-safe in C++, so concurrent first calls build it
  // once.
  static const std::vector<TTraceStep> steps = [] {
    std::vector<TTraceStep> v;
    // Above the 69 rows of the five functions, so appending never reallocates and the pointer
    // inside a Row stays valid. Raise it when the table grows past 80.
    v.reserve(80);
    TraceInterpolationRows(v);
    EditTraceRows(v);
    GainRows(v);
    CorrectionRows(v);
    FKRows(v);
    return v;
  }();
  return steps;
}

// Compares the whole name, case included, and returns the first match, so a second row with the
// same name would never be found. An unknown name gives nullptr, which the caller has to check.
const TTraceStep* FindTraceStep(const std::string& Name) {
  for (const TTraceStep& s : TraceSteps())
    if (s.Name == Name) return &s;
  return nullptr;
}

// Returns pointers into the shared table in table order; the vector is the caller's, the entries
// are not. A group without rows gives an empty vector.
std::vector<const TTraceStep*> TraceGroupSteps(TDialogStepGroup Group) {
  std::vector<const TTraceStep*> out;
  for (const TTraceStep& s : TraceSteps())
    if (s.Group == Group) out.push_back(&s);
  return out;
}

// The switch has no default branch, so a compiler can warn when a group is added to the
// enumeration without a face here.
TTraceGroupFace TraceGroupFace(TDialogStepGroup Group) {
  switch (Group) {
    case G::TraceInterpolation:
      return {"TraceInterpolationSpecification", "TraceInterpolationSpecification", 11600};
    case G::EditTraces: return {"EditTracesSpecification", "EditTraces/TraceRanges", 11700};
    case G::Gain: return {"GainSpecification", "Gain", 11200};
    case G::StaticCorrection: return {"CorrectionSpecification", "Static corrections/muting", 11300};
    case G::FKFilter: return {"FKFilterSpecification", "fk filter/fk spectrum", 11900};
  }
  // Reached for a value not listed above; the caller then gets a value-initialised face instead of
  // undefined behaviour.
  return {};
}

// Replaces {U} itself and leaves the other placeholders to ExpandStepText. With the unit caption
// "m", "S/R-distance [{U}]" becomes "S/R-distance [m]". Call it each time a text is shown and do
// not store the result, as the caption belongs to the loaded profile.
std::string ExpandTraceStepText(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    // Near the end of the text compare sees fewer than three characters and simply does not match,
    // so a cut-off "{U" is copied as it stands.
    if (Text.compare(i, 3, "{U}") == 0) {
      out += Profile.DistanceUnitCaption;
      // Skips two characters, and the loop's own increment skips the third.
      i += 2;
      continue;
    }
    out += Text[i];
  }
  // Runs last, over the finished string, so the inserted caption passes through it as well.
  return ExpandStepText(out);
}

// Reads the profile and plot settings at the time of the call, so the header of the primary file
// must have been read before. The same entry can give another number after another profile is
// loaded. Counts become floats, which hold whole numbers exactly up to 16777216.
float TraceDefaultValue(const TTraceDefaultValue& Default) {
  const ProfileState& p = Profile;
  switch (Default.Kind) {
    case D::Zero: return 0;
    case D::Constant: return Default.Constant;
    case D::NumberOfTraces: return float(p.NumberOfTraces);
    case D::NumberOfSamples: return float(p.NumberOfSamples);
    case D::StartTime: return float(p.StartTime);
    case D::TimeRange: return p.TimeRange;
    // The subtraction is done before narrowing to float, so a short profile at large coordinates
    // does not lose its length to rounding when the ends are doubles.
    case D::ProfileLength: return float(p.ProfileEnd - p.ProfileStart);
    case D::MediumVelocity: return Plot.MediumVelocity;
    case D::SourceReceiverDistance: return p.SourceReceiverDistance;
    case D::NominalFrequency: return p.NominalFrequency;
    // Counts the intervals between samples, one fewer than the samples: 501 samples at 0.2 give
    // 500 * 0.2 = 100. The cast to a signed type comes before the subtraction, so a count of 0
    // cannot wrap to a huge number.
    case D::CorridorWidth: return float(double(int32_t(p.NumberOfSamples) - 1) * p.TimeIncrement);
  }
  return 0;
}

// Tells by name whether starting the step reads the grid. The list is kept by hand and differs
// from the Grid fields: "create 3D-ensembles" and the three zone filters are in it although their
// rows set no grid. A new step that needs its grid read must be added here as well as in the
// table.
bool StartReadsGrid(const std::string& StepName) {
  for (const char* name :
       {"markerinterpol", "split file", "remove", "reverse polarity", "interpolate", "extract", "duplicate", "replace",
        "swap 2 timeblocks", "manual gain (x)", "manual gain (y)", "insert zero traces", "static correction",
        "correct for 2 layers", "muting", "create 3D-ensembles", "move", "insert profile", "set to zero", "fk filter",
        "fk filter-lineparts", "2D-Walsh filter"})
    if (StepName == name) return true;
  return false;
}

// Narrower than StartReadsGrid: "manual gain (y)" and the zone filters are left out, and two steps
// depend on the options passed in.
bool StepTakesProfilePoints(const std::string& StepName, bool ManualEnsembles, bool InsertAtTrace) {
  // These two names are decided before the list is searched and are absent from it, so their flags
  // alone settle the answer. The flags have no effect on other steps.
  if (StepName == "create 3D-ensembles") return ManualEnsembles;
  if (StepName == "insert profile") return InsertAtTrace;
  // Each comparison is between a std::string and a C string, so it compares the text and not the
  // addresses.
  for (const char* name :
       {"markerinterpol", "split file", "manual gain (x)", "static correction", "muting", "correct for 2 layers",
        "remove", "reverse polarity", "interpolate", "extract", "replace", "duplicate", "move", "set to zero",
        "swap 2 timeblocks", "insert zero traces"})
    if (StepName == name) return true;
  return false;
}

// These are the steps designed on a spectrum made by GenerateZoneSpectrum, which gives "2D-Walsh
// filter" the Walsh spectrum and any other name the fk spectrum. A further zone filter needs an
// entry here, one in StartReadsGrid if its zones come from the grid, and a look at that choice.
bool IsZoneFilterStep(const std::string& StepName) {
  return StepName == "fk filter" || StepName == "fk filter-lineparts" || StepName == "2D-Walsh filter";
}
