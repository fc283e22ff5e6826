/*
 * Thins out, expands, stacks or subtracts the traces of a file, as the step name chooses.
 * CompressFile first turns the four step values into factors and start values and changes Profile
 * to the output's layout, and only then opens the run. Expanding has its own loop; the other steps
 * share one that reads a trace, adds it to the current group and writes when the group gives a
 * result. Markers of traces without output are carried to the next written trace.
 */
#include <algorithm>
#include <memory>

#include "processing/TraceCompression.h"
#include "platform/Prompter.h"
#include "processing/TraceAccess.h"
#include "state/ProfileState.h"

namespace {

constexpr int64_t kMaxOutputScans = 1048576;

// A marker of a trace that gives no output of its own waits for the next
// output trace.
class MarkerCarry {
 public:
  // The first nonzero marker since the last Release is kept; later ones are dropped until it is
  // given out.
  void Read(int16_t marker) {
    if (!held_ && marker != 0) {
      marker_ = marker;
      held_ = true;
    }
  }
  int16_t Release() {
    const int16_t m = held_ ? marker_ : int16_t(0);
    held_ = false;
    return m;
  }

 private:
  int16_t marker_ = 0;
  bool held_ = false;
};

// T[1..n] with G samples per input sample, each towards the next sample; the
// last sample repeated.
void ExpandInTime(const FilterArray& T, int32_t n, int32_t G, FilterArray& out) {
  for (int32_t i = 1; i <= n; ++i) {
    const float d = i < n ? T[size_t(i + 1)] - T[size_t(i)] : 0.0f;
    for (int32_t j = 1; j <= G; ++j) {
      const int64_t p = int64_t(i - 1) * G + j;
      if (p > kMaxSamples) return;
      out[size_t(p)] = i < n ? T[size_t(i)] + d * float(j - 1) / float(G) : T[size_t(i)];
    }
  }
}

// The start must lie in 1..factor, because the loop compares it with a remainder plus one; a
// larger start would never match and no trace or sample would be taken.
void StartValueToOne(int32_t& start, int32_t factor) {
  if (start > factor || start <= 0) {
    start = 1;
    ShowInformation("start value > compress factor or <= 0 - start value has been set to 1");
  }
}

}  // namespace

// Order of reading that brings traces at the same place in F successive ensembles of G together; k
// and the result count from 0. With F = 2, G = 3 and N = 11 the first block is read as 0, 3, 1, 4,
// 2, 5. The last block has 5 traces and room for 2 places, so it is read as 6, 8, 7, 9, and trace
// 10 keeps its own place.
int64_t StackReadSource(int64_t k, int64_t F, int64_t G, int64_t N) {
  const int64_t block = F * G;
  const int64_t start = k / block * block, o = k % block;
  const int64_t size = std::min(block, N - start);
  const int64_t positions = size == block ? G : size / F;
  if (o >= positions * F) return k;
  return start + (o % F) * positions + o / F;
}

void CompressFile(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  // References into the caller's parameters, so the factors and starts as corrected below are also
  // what Finish receives.
  int32_t &F = P.Param1, &G = P.Param2, &S = P.Param3, &L = P.Param4;
  F = RoundedStepValue(P.Value1);
  G = RoundedStepValue(P.Value2);
  S = RoundedStepValue(P.Value3);
  L = RoundedStepValue(P.Value4);
  // Taken before Profile is changed below, as the loops still need the input's own counts.
  const int32_t Nin = run.InputTraces(), nsIn = run.InputSamples();
  const float dx = Profile.TraceIncrement, dt = Profile.TimeIncrement;
  ProfileState& p = Profile;

  if (StepName == "compress") {
    if (G >= 1) {
      p.NumberOfSamples = uint16_t(nsIn / G);
      p.TimeIncrement = float(G) * dt;
    } else {
      G = 1;
    }
    if (F >= 1) {
      p.NumberOfTraces = Nin / F;
      p.TraceIncrement = float(F) * dx;
    } else {
      F = 1;
    }
    StartValueToOne(S, F);
    StartValueToOne(L, G);
  } else if (StepName == "compress 3D-file") {
    if (F >= 1) {
      p.NumberOfTraces = Nin / F;
      p.TraceIncrement = float(F) * dx;
    } else {
      F = 1;
    }
    if (G >= 1)
      p.LineIncrement = float(G) * p.LineIncrement;
    else
      G = 1;
    if (S > F || S <= 0) S = 1;
    if (L > G || L <= 0) L = 1;
  } else if (StepName == "expand") {
    // The products are formed in 64 bits and checked before any narrowing or output, so a factor
    // that is too large stops the step instead of wrapping round.
    int64_t samples = nsIn, traces = Nin;
    if (G >= 1) {
      samples = int64_t(nsIn) * G;
      p.TimeIncrement = dt / float(G);
    } else {
      G = 1;
    }
    if (F >= 1) {
      traces = int64_t(Nin) * F;
      p.TraceIncrement = dx / float(F);
    } else {
      F = 1;
    }
    if (samples > kMaxSamples || traces > kMaxOutputScans) {
      ShowErrorOk(samples > kMaxSamples ? "max. number of samples " + std::to_string(kMaxSamples) + " reached"
                                        : "max. number of scans " + std::to_string(kMaxOutputScans) + " reached");
      Stop = true;
      return;
    }
    p.NumberOfSamples = uint16_t(samples);
    p.NumberOfTraces = int32_t(traces);
  } else if (StepName == "stack traces") {
    if (F >= 1) {
      // An empty profile keeps a factor of 1 and gives no traces.
      F = std::max(std::min(F, Nin), 1);
      p.NumberOfTraces = Nin / F;
      // Stacking across ensembles keeps neighbouring places side by side, so the spacing changes
      // only when successive traces are stacked.
      if (G < 2) p.TraceIncrement = float(F) * dx;
    } else {
      F = 1;
    }
  } else if (StepName == "subtract traces") {
    if (F >= 0) {
      p.NumberOfTraces = Nin / (F + 1);
      p.TraceIncrement = float(F + 1) * dx;
    } else {
      F = 1;
    }
  } else {
    return;
  }
  if (!run.Open()) return;

  const int32_t ns = p.NumberOfSamples;
  auto x = std::make_unique<FilterArray>();
  auto A = std::make_unique<FilterArray>();
  auto B = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  A->fill(0);
  B->fill(0);
  out->fill(0);
  MarkerCarry carry;
  TTraceHeaderRecord header;
  const bool ensembles = StepName == "stack traces" && G >= 2;
  // The reads jump between ensembles here instead of running through the file in order.
  if (ensembles) run.LoadInput();
  int32_t c = 0, previousEnsemble = 0;

  if (StepName == "expand") {
    if (Nin >= 1) {
      if (!run.Read(1, *x)) return void(run.Finish(P));
      ExpandInTime(*x, nsIn, G, *A);
    }
    for (int32_t k = 1; k <= Nin; ++k) {
      bool written = true;
      for (int32_t g = 1; g <= F && written; ++g) {
        // Filled before the next trace is read, because reading replaces CurrentTraceHeader. The
        // marker goes to the first of the F output traces, so it is not repeated.
        FillTraceHeaderRecord(header, run.Written() + 1, g == 1 ? CurrentTraceHeader.Marker : int16_t(0));
        if (g == 1) {
          // After the last input trace nothing more is read, so x still holds it and B equals A:
          // the last trace is repeated F times.
          if (k < Nin && !run.Read(k + 1, *x)) return void(run.Finish(P));
          ExpandInTime(*x, nsIn, G, *B);
        }
        const float w = float(g - 1) / float(F);
        for (int32_t i = 1; i <= ns; ++i) (*out)[size_t(i)] = (*A)[size_t(i)] + ((*B)[size_t(i)] - (*A)[size_t(i)]) * w;
        written = run.Write(*out, header);
      }
      if (!written) break;
      // The later trace becomes the earlier one of the next pair, so no trace is expanded twice as
      // a left neighbour.
      std::swap(A, B);
      if (run.Progress(k, Nin)) break;
    }
    run.Finish(P);
    return;
  }

  for (int32_t k = 1; k <= Nin; ++k) {
    const int32_t source = ensembles ? int32_t(StackReadSource(k - 1, F, G, Nin)) + 1 : k;
    if (!run.Read(source, *x)) break;
    TTraceHeaderRecord& h = CurrentTraceHeader;
    bool write = false;
    // Traces are counted anew in every ensemble, so the same places are picked on each line.
    if (StepName == "compress 3D-file" && h.EnsembleNumber != previousEnsemble) c = 0;
    previousEnsemble = h.EnsembleNumber;
    ++c;
    carry.Read(h.Marker);
    if (StepName == "compress") {
      // With F = 3 and S = 2 the traces 2, 5 and 8 are taken.
      if ((c - 1) % F == S - 1) {
        // With G = 4 and L = 3 the samples 3, 7 and 11 become 1, 2 and 3. An incomplete last group
        // may give one position more than ns, which the break leaves out.
        for (int32_t i = L; i <= nsIn; i += G) {
          const int32_t position = (i - 1) / G + 1;
          if (position > ns) break;
          (*out)[size_t(position)] = (*x)[size_t(i)];
        }
        write = true;
      }
    } else if (StepName == "compress 3D-file") {
      const int32_t e = h.EnsembleNumber;
      if ((c - 1) % F == S - 1 && (e - 1) % G == L - 1) {
        // Kept ensembles are renumbered without gaps: G = 2 and L = 1 turn 1, 3, 5 into 1, 2, 3.
        // The change is made in CurrentTraceHeader, from which the output record is copied.
        h.EnsembleNumber = (e - 1) / G + 1;
        std::copy(x->begin() + 1, x->begin() + 1 + ns, out->begin() + 1);
        write = true;
      }
    } else if (StepName == "stack traces") {
      for (int32_t i = 1; i <= ns; ++i) (*A)[size_t(i)] += (*x)[size_t(i)];
      // The sum is written and cleared after F traces; an incomplete group at the end gives no
      // output.
      if (c % F == 0) {
        for (int32_t i = 1; i <= ns; ++i) {
          (*out)[size_t(i)] = (*A)[size_t(i)] / float(F);
          (*A)[size_t(i)] = 0;
        }
        write = true;
      }
    } else {  // "subtract traces"
      // The first trace of a group is the minuend and the next F are subtracted: F = 2 gives (t1 -
      // t2 - t3) / 3. F = 0 needs its own test because a remainder by 1 is never 1; the traces
      // then pass unchanged.
      if (F == 0 || c % (F + 1) == 1)
        std::copy(x->begin() + 1, x->begin() + 1 + ns, A->begin() + 1);
      else
        for (int32_t i = 1; i <= ns; ++i) (*A)[size_t(i)] -= (*x)[size_t(i)];
      if (c % (F + 1) == 0) {
        for (int32_t i = 1; i <= ns; ++i) {
          (*out)[size_t(i)] = (*A)[size_t(i)] / float(F + 1);
          (*A)[size_t(i)] = 0;
        }
        write = true;
      }
    }
    if (write) {
      FillTraceHeaderRecord(header, run.Written() + 1, carry.Release());
      if (!run.Write(*out, header)) break;
    }
    if (run.Progress(k, Nin)) break;
  }
  run.Finish(P);
}
