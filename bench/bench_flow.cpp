// A flow of "bandpassfrequency" and "multiplication" run as a chain over the
// 10,000 x 1,024 float profile, beside, in the same run: the two steps run
// directly by the filter executor one after the other, and a plain copy of
// the file (the whole file read, the whole block written).
//
// Counter of the chain: x_direct_plus_copy = chain / (direct steps + plain
// copy); the goal is at most 1.10.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "StepBenchSupport.h"
#include "core/ProcessingFlow.h"
#include "processing/FlowRunner.h"
#include "processing/ProcessingStep.h"
#include "state/ProgramState.h"

namespace {

using namespace stepbench;

void SetStep(const char* Name, float V1, float V2, float V3, float V4) {
  CurrentStep.CurStepName = Name;
  CurrentStep.CurStepValue1 = V1;
  CurrentStep.CurStepValue2 = V2;
  CurrentStep.CurStepValue3 = V3;
  CurrentStep.CurStepValue4 = V4;
}

void SetBandpass() { SetStep("bandpassfrequency", 100, 200, 800, 1200); }
void SetMultiplication() { SetStep("multiplication", 1.5f, 0, 0, 1e9f); }

void BM_PlainCopy(benchmark::State& state) { PlainReadWrite(state); }
BENCHMARK(BM_PlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

// Step 1 on the profile into label 1, step 2 on that into label 2.
void BM_DirectSteps(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  ResetProgramState();
  double total = 0;
  for (auto _ : state) {
    std::filesystem::remove(Project() + "/PROCDATA/BENCH.01T");
    std::filesystem::remove(Project() + "/PROCDATA/BENCH.02T");
    double seconds = 0;
    bool complete = true;
    for (int k = 1; k <= 2 && complete; ++k) {
      MakeCurrent();
      if (k == 2) {
        Files.DataFileNames[1] = Project() + "/PROCDATA/BENCH.01T";
        Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
        ReadParameterFile(1, 1, 0);
      }
      CurrentStep.ProcessingLabelNumber = k;
      k == 1 ? SetBandpass() : SetMultiplication();
      bool error = false, handled = false, ownScale = false;
      const auto t0 = std::chrono::steady_clock::now();
      complete = ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (!complete) return state.SkipWithError("a step did not complete");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  References()["direct"] = total / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_DirectSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FlowChain(benchmark::State& state) {
  if (!EnsureProfile()) return state.SkipWithError("cannot write the profile");
  ResetProgramState();
  TProcessingFlow& flow = CurrentStep.ProcessingFlow;
  SetBandpass();
  CurrentStepToFlowEntry(flow[0]);
  SetMultiplication();
  CurrentStepToFlowEntry(flow[1]);
  double total = 0;
  for (auto _ : state) {
    MakeCurrent();
    Files.InputHeaderFileName = Files.HeaderFileName;
    CurrentStep.ProcessingFlowCount = 2;
    std::filesystem::remove(Project() + "/PROCDATA/BENCH.01T");
    std::filesystem::remove(Project() + "/DUMMYDAT.DAT");
    bool first = true, abort = false;
    const auto t0 = std::chrono::steady_clock::now();
    RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, 80);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (abort || Flags.CancelFlag) return state.SkipWithError("the flow did not complete");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  auto& r = References();
  if (r.count("direct") && r.count("plain_rw"))
    state.counters["x_direct_plus_copy"] = ours / (r["direct"] + r["plain_rw"]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(InputBytes()) * 4);
}
BENCHMARK(BM_FlowChain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
