#pragma once
// How the FFTW references plan: FFTW_PATIENT, the strongest plan search short
// of the exhaustive one, so a reference is the best FFTW gives this machine.
// The plans found are kept as wisdom in the build folder (delete the file to
// search again): a later run takes the same plans at once instead of
// searching again, and a search disturbed by a busy machine is not redone
// differently each run.
#include <fftw3.h>

#include <string>

#ifndef VORLEN_BENCH_WISDOM
#define VORLEN_BENCH_WISDOM "fftwf.wisdom"
#endif

namespace bench {

// The planner flag of every reference plan; the first call brings in the
// wisdom of earlier runs.
inline unsigned FftwPlanning() {
  static const bool loaded = [] {
    fftwf_import_wisdom_from_filename(VORLEN_BENCH_WISDOM);
    return true;
  }();
  (void)loaded;
  return FFTW_PATIENT;
}

// A plan just made: its wisdom is kept for the next run.
inline fftwf_plan FftwPlanned(fftwf_plan plan) {
  if (plan)
    fftwf_export_wisdom_to_filename(VORLEN_BENCH_WISDOM);
  return plan;
}

} // namespace bench
