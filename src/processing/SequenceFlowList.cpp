/*
 * Edits the list of processing steps kept in CurrentStep.ProcessingFlow and turns its entries into
 * display text. A new step comes from the current step settings, for some steps completed from the
 * trace edit dialog, and is converted to a flow entry before the list is touched. Step numbers and
 * marks count from 1; the marks say where to insert, replace or delete, and the editing calls
 * clear them after success. A separate table leads from a stored step name back to the dialog
 * group in which the step is set up.
 */
#include <algorithm>
#include <vector>

#include "processing/SequenceFlowList.h"
#include "core/ProcessingFlow.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/OneDDialogLogic.h"
#include "processing/ProcessingStep.h"

namespace {

// Maps step number k to the array from 0. There is no range check, so callers keep k within
// 1..kFlowSteps.
TProcessingFlowEntry& Entry(int k) { return CurrentStep.ProcessingFlow[size_t(k - 1)]; }

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// The parameters some steps take from the 2D dialog when they are put into a
// flow.
void TakeTraceEditControls(bool Insertion) {
  CurrentStepState& st = CurrentStep;
  const std::string& name = st.CurStepName;
  const bool fk = IsOneOf(name, {"fk filter", "fk filter-lineparts", "2D-Walsh filter", "fk filter-sequence"});
  const bool statics = name == "static correction", muting = name == "muting";
  // With 0 the merge looks for the numbered siblings of the primary file instead of files chosen
  // in the dialog.
  if (name == "merge in timedir." && Insertion) st.CurStepParam1 = 0;
  // Leaves before the dialog is read, so other steps keep their settings and do not need the
  // dialog services.
  if (!fk && !statics && !muting) return;
  TTraceEditFlowControls c;
  CurrentTraceEditDialogServices().ReadFlowControls(c);
  if (fk) {
    st.CurStepParam3 = c.FKSpectrumFilterRange;
    st.CurStepParam4 = c.FKSpectrumTaper;
    st.CurStepParam5 = c.FKSpectrumInput;
    st.CurStepValue1 = c.FKTaperWidthF;
    st.CurStepValue2 = c.FKTaperWidthK;
    // The fourth value is kept only for the inputs 4 and 5 and cleared for the rest, so that no
    // old number is stored with the step.
    if (c.FKSpectrumInput != 4 && c.FKSpectrumInput != 5) st.CurStepValue4 = 0;
  } else if (statics) {
    // The first option set wins, in the order negative, negative shift, positive; with none set
    // the result is 0.
    st.CurStepParam1 = c.MoveToNegative ? 0 : c.MovetoNegativeShift ? 1 : c.MoveToPositive ? 2 : 0;
    st.CurStepParam2 = c.StaticCorrectionUseAutomaticName ? 1 : 0;
    // The meaning is reversed: 0 stands for updating the trace delay, 1 for leaving it. Without an
    // insertion mark the parameter keeps its present value.
    if (Insertion) st.CurStepParam3 = c.StaticCorrectionUpdateTraceDelay ? 0 : 1;
  } else {
    // Becomes 1 only when below is chosen alone; both or neither give 0.
    st.CurStepParam1 = c.MuteBelow && !c.MuteAbove ? 1 : 0;
  }
}

// Returns true, after a message, when the current step has no name or is excluded from flows.
// Callers ask this before they change the list.
bool RefuseStep() {
  const std::string& name = CurrentStep.CurStepName;
  if (name.empty()) {
    ShowErrorAbort("no processing step chooen within processing menu");
    return true;
  }
  if (IsFlowStepExcluded(name)) {
    ShowErrorAbort("chosen processing step not available for the sequence processing");
    return true;
  }
  return false;
}

// Group holds a value of one of two enumerations, and OneD tells which, so the two must be read
// together.
struct HomeRow {
  const char* Name;
  bool OneD;
  int Group;  // TOneDGroup or TTraceEditGroup
};

// Built once, on the first call, and then shared. The order of the rows matters, because the
// search takes the first match and compares the 1D filter names only by their beginning.
const std::vector<HomeRow>& HomeTable() {
  using G = TTraceEditGroup;
  static const std::vector<HomeRow> rows = [] {
    std::vector<HomeRow> r;
    const auto add = [&](bool oneD, int group, std::initializer_list<const char*> names) {
      for (const char* n : names) r.push_back({n, oneD, group});
    };
    // The filters first, the longer "deconvolution/shap." before "deconvolution".
    add(true, int(TOneDGroup::Filter1D),
        {"bandpassfrequency", "meanfilter", "medianfilter", "bandpassbutterworth", "filter/timedependent",
         "notchfilter/frequ.", "spectrum spikes", "deconvolution/shap.", "deconvolution", "subtract-mean(dewow)",
         "subtract-DC-shift", "crosscorrelation", "autocorrelation", "resampling", "walsh bandpass", "shaping",
         "extract wavelet"});
    add(true, int(TOneDGroup::Declipping),
        {"declipping/max.value", "declipping/plateau", "declipping/threshold", "addition", "multiplication",
         "square", "root", "natural log", "absolute", "exp x", "reciprocal (1/value)", "set ampl.range to 0",
         "conv. v to epsilon"});
    add(true, int(TOneDGroup::ComplexTrace),
        {"envelope", "instant.frequency", "instant.phase/2Pi", "instant.phase/cont.", "trace-spectrum",
         "mov.window spectrum", "spectral whitening", "differentiation", "integration", "rotate 2 components",
         "add random noise", "trace phase-spectrum"});
    add(true, int(TOneDGroup::Migration),
        {"diffraction stack", "Kirchhoff migration", "fk migration (Stolt)", "topography migration",
         "diffraction 2D-veloc", "Kirchhoff 2D-veloc", "FD-migration", "timedepth conversion", "semblance",
         "prestack migration", "3D-diffraction stack", "3D-Kirchh. migration", "3D-fk migration",
         "3D-Kirchh. 2D-vel.", "3D-semblance"});
    add(true, int(TOneDGroup::Filter2D),
        {"running average", "subtracting average", "background removal", "compress", "expand", "stack traces",
         "subtract traces", "compress 3D-file", "expand 3D-file", "average xy-filter", "median xy-filter",
         "dilation xy-filter", "erosion xy-filter", "constrain borders"});
    add(false, int(G::StaticCorrection),
        {"static correction", "dynamic correction", "move starttime", "muting", "surgical muting", "time cut",
         "correct max. phase", "corr.max.phase/wrap", "correct picked phase", "correct for 2 layers",
         "correct 3Dtopography", "suppress multiples"});
    add(false, int(G::Gain),
        {"AGC-Gain", "energy decay", "remove header gain", "gain function", "div. compensation", "manual gain (y)",
         "manual gain (x)", "scaled windowgain(x)", "trace normalize", "x-distance decay(db)", "compensate stripes",
         "normalize profiles", "normalize 3D-file", "timedependent decon."});
    add(false, int(G::TraceInterpolation),
        {"markerinterpol", "traceincr-resampling", "make equidist.traces", "fix profile length", "split file",
         "YFlipProfile", "XFlipProfile", "resort-traceheader", "resort-group", "Yo-Yo section",
         "VSP corridor stack", "XY-Exchange", "Traceinterpol-3DFile", "XFlip-3DFile", "Shift-3DFile",
         "create 3D-ensembles"});
    add(false, int(G::EditTraces),
        {"remove", "remove range", "interpolate", "extract", "replace", "set to zero", "reverse polarity",
         "duplicate", "move", "swap 2 timeblocks", "insert profile", "mix profile", "combine files f.CMP",
         "merge files", "merge in timedir.", "insert zero traces", "remove zero traces", "remove idle traces"});
    add(false, int(G::FK), {"fk filter", "fk filter-lineparts", "fk spectrum", "dispersion curve"});
    return r;
  }();
  return rows;
}

}  // namespace

// Spells out the options of two steps: "correct max. phase" with the parameters 1, 1, 1 gives
// "/pos./auto/yes". Values without a word add nothing. K must be valid, which FlowStepLine checks
// before it calls.
std::string FlowStepOptionText(int K) {
  const TProcessingFlowEntry& e = Entry(K);
  const std::string name = e.Name();
  std::string words;
  if (name == "correct max. phase") {
    if (e.IntPar[0] == -1) words += "/neg.";
    if (e.IntPar[0] == 1) words += "/pos.";
    if (e.IntPar[1] == 0) words += "/no";
    if (e.IntPar[1] == 1) words += "/auto";
    if (e.IntPar[1] == 2) words += "/man.";
    if (e.IntPar[2] == 0) words += "/no";
    if (e.IntPar[2] == 1) words += "/yes";
  } else if (name == "static correction" && e.IntPar[1] == 1) {
    words += "/auto";
  }
  return words;
}

// Builds the line from the name, the values in use and the four parameters; "envelope" with no
// value in use and parameters of 0 reads "envelope / 0 / 0 / 0 / 0". A number outside the flow
// gives an empty line.
std::string FlowStepLine(int K) {
  if (K < 1 || K > kFlowSteps) return "";
  TProcessingFlowEntry& e = Entry(K);
  const std::string name = e.Name();
  // This changes the stored entry and not just the text: once the line has been built, the first
  // value counts as unused for this step.
  if (name == "move starttime" && e.IntPar[0] == 0) e.ValueUsed[0] = 0;
  std::string line = name;
  for (size_t v = 0; v < 4; ++v)
    if (e.ValueUsed[v] != 0) line += "/" + FormatGeneral(e.Value[v]);
  // An empty slot ends here, so it shows no row of zero parameters.
  if (name.empty()) return line;
  for (size_t i = 0; i < 4; ++i) line += " / " + std::to_string(e.IntPar[i]);
  return line + FlowStepOptionText(K);
}

// Takes the first slot that is either marked or empty. Returns its number, 0 if there is no such
// slot, or -1 if the step cannot be stored.
int PutCurrentStepIntoFlow(const TFlowMarks& Marks) {
  CurrentStepState& st = CurrentStep;
  int k = 0;
  bool insertion = false;
  for (int r = 1; r <= kFlowSteps && k == 0; ++r) {
    if (Marks[size_t(r)]) {
      k = r;
      insertion = true;
    } else if (Entry(r).NameLength == 0) {
      k = r;
    }
  }
  if (k == 0) return 0;
  // Reading the dialog may overwrite the step's values, so they are saved first and put back on
  // both ways out. The parameters taken from the dialog stay in the current step.
  const std::array<float, 4> values = {st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4};
  const auto restoreValues = [&] {
    st.CurStepValue1 = values[0];
    st.CurStepValue2 = values[1];
    st.CurStepValue3 = values[2];
    st.CurStepValue4 = values[3];
  };
  TakeTraceEditControls(insertion);
  // The conversion is tried on a copy, so a refused step leaves the flow as it was; nothing may be
  // shifted before this test.
  TProcessingFlowEntry entry = Entry(k);
  // A parameter the 16-bit entry cannot hold would come back as another value.
  if (!CurrentStepToFlowEntry(entry)) {
    ShowErrorAbort("a parameter of the step " + st.CurStepName +
                   " lies outside -32768..32767 and cannot be stored in the processing flow");
    restoreValues();
    return -1;
  }
  // Shifting runs from the end down to k; in the other direction entry k would be copied over all
  // that follow. What stood in the last slot drops out.
  if (insertion)
    for (int r = kFlowSteps; r > k; --r) Entry(r) = Entry(r - 1);
  // The result needs no check, as the same conversion has just succeeded on the copy.
  CurrentStepToFlowEntry(Entry(k));
  restoreValues();
  return k;
}

// The marks are cleared only on success, so after a refusal the chosen place is still marked.
bool AddCurrentStepToFlow(TFlowMarks& Marks) {
  if (RefuseStep()) return false;
  if (PutCurrentStepIntoFlow(Marks) < 0) return false;
  Marks.fill(false);
  return true;
}

// Replaces by inserting and then deleting. With only step 3 marked and no empty slot before it,
// the new step goes to 3, the old one moves to 4, and 4 is then marked and removed.
bool ReplaceFlowStep(TFlowMarks& Marks) {
  if (RefuseStep()) return false;
  int a = 0;
  // A mark is required here, because without one the insertion would simply append to the list.
  for (int r = kFlowSteps; r >= 1 && a == 0; --r)
    if (Marks[size_t(r)]) a = r;
  if (a == 0) {
    ShowErrorAbort("the processing step to be replaced must be marked within the sequence processing menu");
    return false;
  }
  if (PutCurrentStepIntoFlow(Marks) < 0) return false;
  Marks.fill(false);
  // If the last slot was replaced, the shift has already pushed the old step out and no mark is
  // set.
  if (a + 1 <= kFlowSteps) Marks[size_t(a + 1)] = true;
  DeleteFlowSteps(Marks);
  return true;
}

// For a marked step the entries behind it move up by one and the last slot is cleared, which would
// otherwise hold a second copy of its neighbour.
void DeleteFlowSteps(TFlowMarks& Marks) {
  for (int k = 1; k <= kFlowSteps; ++k) {
    if (!Marks[size_t(k)]) continue;
    for (int r = k; r < kFlowSteps; ++r) Entry(r) = Entry(r + 1);
    ClearFlowStep(Entry(kFlowSteps));
  }
  Marks.fill(false);
}

// False means that nothing was changed: a number lies outside the flow or both are the same.
bool ExchangeFlowSteps(int From, int To) {
  if (From < 1 || From > kFlowSteps || To < 1 || To > kFlowSteps || From == To) return false;
  std::swap(Entry(From), Entry(To));
  return true;
}

void TakeProcessingLabelText(const std::string& Text, std::string& Shown) {
  Shown = Text;
  // Text that cannot be read as a label number is shown as "0".
  if (!ProcessingLabelFromText(Text, CurrentStep.ProcessingLabelNumber)) Shown = "0";
}

// Finds the dialog group of a stored step. If no row matches, the result is returned as it was
// default-constructed.
TFlowStepHome FindFlowStepHome(const std::string& StoredName) {
  TFlowStepHome home;
  for (const HomeRow& row : HomeTable()) {
    const std::string name = row.Name;
    // Names of the 1D filter group may carry an addition when stored, so only the beginning has to
    // agree; the other groups need the full name. A stored name shorter than the table's does not
    // match.
    const bool prefix = row.OneD && row.Group == int(TOneDGroup::Filter1D);
    const bool match = prefix ? StoredName.compare(0, name.size(), name) == 0 : StoredName == name;
    if (!match) continue;
    home.Found = true;
    home.OneD = row.OneD;
    // The name from the table is returned, without any addition the stored name carries.
    home.StepName = name;
    if (row.OneD)
      home.OneDGroup = TOneDGroup(row.Group);
    else
      home.TraceGroup = TTraceEditGroup(row.Group);
    break;
  }
  return home;
}
