/*
 * Turns the parameters of the current step, or the text of one dialog row, into a refusal message,
 * with an empty string meaning that nothing was found. TraceStepProblem is the widest check: it
 * asks StepValueProblem first and, for a step limited to a trace range, TraceRangeProblem after
 * it. StepValueProblem tests each frequency row by itself and then the order of the paired values,
 * so one message comes back at a time. The checks read CurrentStep and change no state.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "processing/StepRefusals.h"
#include "core/ValueChecks.h"
#include "platform/Numbers.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"

namespace {

// "lower cutoff 500 above upper cutoff 100": First must not exceed Second.
std::string Disordered(const char* FirstName, float First, const char* Relation, const char* SecondName,
                       float Second) {
  // Equal values pass, so a band or time window of zero width is accepted here.
  if (!(First > Second)) return {};
  return NamedValue(FirstName, First) + " " + Relation + " " + NamedValue(SecondName, Second);
}

struct FrequencyRow {
  int value;  // CurStepValue 1..4
  const char* label;
};

// The rows of a step that hold frequencies (or Walsh sequencies) as the
// step's dialog labels them.
std::vector<FrequencyRow> FrequencyRows(const std::string& Name) {
  if (Name == "bandpassbutterworth" || Name == "walsh bandpass") return {{1, "lower cutoff"}, {2, "upper cutoff"}};
  if (Name == "filter/timedependent")
    return {{1, "1.lower cutoff"}, {2, "1.upper cutoff"}, {3, "2.lower cutoff"}, {4, "2.upper cutoff"}};
  if (Name == "bandpassfrequency") {
    // The Butterworth types use the two middle rows as their cutoffs.
    const int32_t type = CurrentStep.CurStepParam1;
    // Rows 1 and 4 are left out for these types, so a negative value left in them does not stop
    // the step.
    if (type == 2 || type == 3) return {{2, "lower cutoff"}, {3, "upper cutoff"}};
    return {{1, "lower cutoff"}, {2, "lower plateau"}, {3, "upper plateau"}, {4, "upper cutoff"}};
  }
  if (Name == "notchfilter/frequ.")
    return {{1, "lower plateau"}, {2, "lower cutoff"}, {3, "upper cutoff"}, {4, "upper plateau"}};
  if (Name == "spectral whitening") return {{1, "start frequency"}, {2, "end frequency"}};
  if (Name == "timedependent decon.") return {{1, "upper cutoff"}};
  return {};
}

float Value(int Row) {
  const CurrentStepState& st = CurrentStep;
  // A row number other than 1 to 3 reads CurStepValue4, so the tables above must stay within 1 to
  // 4.
  return Row == 1 ? st.CurStepValue1 : Row == 2 ? st.CurStepValue2 : Row == 3 ? st.CurStepValue3 : st.CurStepValue4;
}

}  // namespace

std::string StepValueProblem(const std::string& Name) {
  // A negative frequency is no corner of any band: the filters would take
  // it for 0 without a word.
  for (const FrequencyRow& row : FrequencyRows(Name)) {
    const float v = Value(row.value);
    // The finiteness test comes first because a NaN compares false with 0 and would slip past the
    // next line.
    if (!std::isfinite(v)) return NamedValue(row.label, v) + " is no frequency";
    if (v < 0) return NamedValue(row.label, v) + " below 0";
  }
  const CurrentStepState& st = CurrentStep;
  if (Name == "bandpassbutterworth")
    return Disordered("lower cutoff", st.CurStepValue1, "above", "upper cutoff", st.CurStepValue2);
  if (Name == "filter/timedependent") {
    // The first band is reported before the second is looked at.
    const std::string problem =
        Disordered("1.lower cutoff", st.CurStepValue1, "above", "1.upper cutoff", st.CurStepValue2);
    if (!problem.empty()) return problem;
    return Disordered("2.lower cutoff", st.CurStepValue3, "above", "2.upper cutoff", st.CurStepValue4);
  }
  if (Name == "bandpassfrequency") {
    // This repeats the choice of rows made in FrequencyRows; change both together, or the message
    // names other rows than the ones compared.
    const bool butterworth = st.CurStepParam1 == 2 || st.CurStepParam1 == 3;
    return butterworth ? Disordered("lower cutoff", st.CurStepValue2, "above", "upper cutoff", st.CurStepValue3)
                       : Disordered("lower cutoff", st.CurStepValue1, "above", "upper cutoff", st.CurStepValue4);
  }
  if (Name == "notchfilter/frequ.")
    return Disordered("lower cutoff", st.CurStepValue2, "above", "upper cutoff", st.CurStepValue3);
  if (Name == "spectral whitening")
    return Disordered("start frequency", st.CurStepValue1, "above", "end frequency", st.CurStepValue2);
  if (Name == "deconvolution")
    return Disordered("autocorr.start", st.CurStepValue1, "after", "autocorr.end", st.CurStepValue2);
  if (Name == "autocorrelation")
    return Disordered("start time", st.CurStepValue1, "after", "end time", st.CurStepValue2);
  return {};
}

std::string TraceRangeProblem(int32_t Traces) {
  const CurrentStepState& st = CurrentStep;
  const int32_t first = st.CurStepParam3, last = st.CurStepParam4;
  // Compares the overlap of first..last with 1..Traces. With 10 traces, 0 - 5 overlaps in 1..5 and
  // passes, while 11 - 20 gives 11 <= 10 and is refused, as is a reversed range such as 8 - 5.
  if (std::max(first, 1) <= std::min(last, Traces)) return {};
  return "trace range " + FormatInt(first) + " - " + FormatInt(last) + " holds none of the " + FormatInt(Traces) +
         " traces";
}

std::string TraceStepProblem(const std::string& Name, int32_t Traces) {
  std::string problem = StepValueProblem(Name);
  if (problem.empty() && LimitedToTraceRange(Name)) problem = TraceRangeProblem(Traces);
  return problem;
}

std::string ParameterRowProblem(const std::string& Text, const std::string& Label) {
  double value = 0;
  if (!TryParseReal(Text, value)) return "'" + Text + "' is not a valid floating point value (" + Label + ")";
  // Taken as it stands, the row would hold an infinity.
  if (std::isinf(float(value))) return OutOfRangeProblem(Text, Label);
  return {};
}

bool IsOversizedInteger(const std::string& Text) {
  int32_t fits = 0;
  double value = 0;
  // The character test alone would also admit an empty text or "--", so the text must read as a
  // real number too. "3000000000" passes it, exceeds the 32-bit limit of 2147483647 and counts as
  // oversized.
  const bool whole = Text.find_first_not_of("+-0123456789 ") == std::string::npos;
  return whole && !TryParseInt(Text, fits) && TryParseReal(Text, value);
}

std::string OutOfRangeProblem(const std::string& Text, const std::string& Label) {
  return "'" + Text + "' is out of range (" + Label + ")";
}
