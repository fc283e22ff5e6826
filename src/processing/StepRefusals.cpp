#include "processing/StepRefusals.h"

#include <algorithm>

#include "core/ValueChecks.h"
#include "platform/Numbers.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"

namespace {

// "lower cutoff 500 above upper cutoff 100": First must not exceed Second.
std::string Disordered(const char* FirstName, float First, const char* Relation, const char* SecondName,
                       float Second) {
  if (!(First > Second)) return {};
  return NamedValue(FirstName, First) + " " + Relation + " " + NamedValue(SecondName, Second);
}

}  // namespace

std::string TraceRangeProblem(int32_t Traces) {
  const CurrentStepState& st = CurrentStep;
  const int32_t first = st.CurStepParam3, last = st.CurStepParam4;
  if (std::max(first, 1) <= std::min(last, Traces)) return {};
  return "trace range " + FormatInt(first) + " - " + FormatInt(last) + " holds none of the " + FormatInt(Traces) +
         " traces";
}

std::string TraceStepProblem(const std::string& Name, int32_t Traces) {
  const CurrentStepState& st = CurrentStep;
  std::string problem;
  if (Name == "bandpassbutterworth") {
    problem = Disordered("lower cutoff", st.CurStepValue1, "above", "upper cutoff", st.CurStepValue2);
  } else if (Name == "filter/timedependent") {
    problem = Disordered("1.lower cutoff", st.CurStepValue1, "above", "1.upper cutoff", st.CurStepValue2);
    if (problem.empty())
      problem = Disordered("2.lower cutoff", st.CurStepValue3, "above", "2.upper cutoff", st.CurStepValue4);
  } else if (Name == "deconvolution") {
    problem = Disordered("autocorr.start", st.CurStepValue1, "after", "autocorr.end", st.CurStepValue2);
  } else if (Name == "autocorrelation") {
    problem = Disordered("start time", st.CurStepValue1, "after", "end time", st.CurStepValue2);
  }
  if (problem.empty() && LimitedToTraceRange(Name)) problem = TraceRangeProblem(Traces);
  return problem;
}
