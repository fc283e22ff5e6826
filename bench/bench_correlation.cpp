// The filter executor's correlation steps over a 10,000 x 1,024 float
// profile: "autocorrelation" of whole traces, "deconvolution" with a filter
// of 21 samples, "crosscorrelation" with a reference of 100 samples and
// "shaping" with a filter of 51 samples; beside, in the same run, the plain
// read of the whole file plus the write of the whole block, and numpy/scipy
// doing the same operations on the samples in memory
// (bench/correlation_reference.py).
//
// Counters: x_plain_rw = our time / plain read+write; numpy_over_ours =
// their time / ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "StepBenchSupport.h"
#include "state/OneDProcessingState.h"

namespace {

using namespace stepbench;

void BM_PlainReadWrite(benchmark::State& state) { PlainReadWrite(state); }
BENCHMARK(BM_PlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Numpy(benchmark::State& state, const std::string& operation) {
  ReportReference(state, RunReferenceScript(std::filesystem::path(VORLEN_BENCH_DIR) / "correlation_reference.py", {}),
                  operation);
}
BENCHMARK_CAPTURE(BM_Numpy, autocorrelation, std::string("autocorrelation"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, deconvolution, std::string("deconvolution"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, crosscorrelation, std::string("crosscorrelation"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Numpy, shaping, std::string("shaping"))
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The step's values in the profile's units (0.1 ns samples).
void SetStep(const std::string& step) {
  CurrentStepState& st = CurrentStep;
  st.CurStepName = step;
  const float end = float(kSamples - 1) * kTimeIncrement;
  if (step == "autocorrelation") {
    st.CurStepValue1 = 0, st.CurStepValue2 = end, st.CurStepValue3 = 1;
  } else if (step == "deconvolution") {
    st.CurStepValue1 = 0, st.CurStepValue2 = end, st.CurStepValue3 = 2.0f, st.CurStepValue4 = 1;
  } else if (step == "crosscorrelation") {
    st.CurStepValue1 = 0, st.CurStepValue2 = 99 * kTimeIncrement, st.CurStepValue3 = 1;
    st.CurStepParam1 = 1;  // keep the reference trace
  } else if (step == "shaping") {
    // A 51-sample filter between two wavelets of 51 samples.
    OneDProcessingState& d = OneDDialog;
    for (int e = 1; e <= 2; ++e) {
      d.ExternalTrace[size_t(e)].assign(kExternalTraceLength, 0.0);
      for (int i = 1; i <= 51; ++i) d.ExternalTrace[size_t(e)][size_t(i)] = std::sin(0.3 * i * e) * (52 - i);
      d.ExternalTraceLength[size_t(e)] = 51;
    }
    st.CurStepValue1 = 50 * kTimeIncrement, st.CurStepValue2 = 0, st.CurStepValue3 = 1;
  }
}

void BM_ExecuteFilterStep(benchmark::State& state, const std::string& step) {
  const double ours = TimeExecutorRuns(state, [&] { SetStep(step); });
  if (ours > 0 && References().count(step)) state.counters["numpy_over_ours"] = References()[step] / ours;
}
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, autocorrelation, std::string("autocorrelation"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, deconvolution, std::string("deconvolution"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, crosscorrelation, std::string("crosscorrelation"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteFilterStep, shaping, std::string("shaping"))
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
