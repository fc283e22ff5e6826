#pragma once
// Alignment of traces on their strongest phase ("correct max. phase",
// "corr.max.phase/wrap"): the phase is located in the step's window
// (CurStepValue1..2; in threshold mode CurStepValue1 is the amplitude and the
// whole trace is searched), traces shorter than 8126 samples at an eighth of
// the sample interval, and the trace shifted so that it lies at a reference
// time. Polarity 1 the largest positive phase, -1 the largest negative one, 0
// the first phase reaching |CurStepValue1|; Onset 1 the phase's start.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ProfileState.h"

class RecordFile;

// Result := mean time of the phase over the traces of FileName (every
// NumberOfTraces div 100-th with Sparse), a quarter of it with Quarter; 0
// when no trace has one. False when the file cannot be read.
bool MeanMaxPhaseTime(const std::string& FileName, float& T1, float& T2, bool Quarter, bool Sparse, float& Result,
                      int32_t Onset, int32_t Polarity);
// OutTrace := InTrace shifted so that its phase lies at MeanTime (with Wrap
// the leading samples of an upward shift come round to the end). A trace
// without the phase is moved as if it lay at time 0. PhaseSign := the phase's polarity.
void CorrectMaxPhase(const FilterArray& InTrace, FilterArray& OutTrace, float& T1, bool Wrap, int32_t& PhaseSign,
                     float& MeanTime, int32_t Onset, bool UseMean, int32_t Polarity, float& T2);
// The centre trace shifted so that the median phase of traces
// FirstTrace..LastTrace of the open file lies at FileMeanTime; MeanShift
// (unless NoMeanShift) := their mean phase time - FileMeanTime. False when a
// trace cannot be read.
bool ShiftToWindowMedianMaxPhase(RecordFile& File, FilterArray& OutTrace, float& T1, bool NoMeanShift,
                                 int32_t LastTrace, int32_t FirstTrace, int32_t CentreTrace, float& MeanShift,
                                 float& FileMeanTime, int32_t Onset, int32_t Polarity, float& T2);
// OutTrace := InTrace shifted up by round(Shift / dt) samples, zeros filled in.
void ShiftTraceByTime(const FilterArray& InTrace, FilterArray& OutTrace, float& Shift);

// The phase of one trace at the sampling of a window median: its position
// (0 when none) on the trace upsampled as the median routine does. The
// executor locates every trace once and takes window medians of these.
struct MaxPhaseLocator {
  MaxPhaseLocator(float T1, float T2, int32_t Onset, int32_t Polarity);
  int32_t Factor() const { return factor_; }
  double Interval() const { return dt_; }
  int32_t Samples() const { return n_; }
  // The phase of Trace[1..NumberOfSamples].
  int32_t Locate(const FilterArray& Trace);
  // Trace shifted so that upsampled position Position lies at FileMeanTime.
  void ShiftTo(const FilterArray& Trace, FilterArray& OutTrace, int32_t Position, float FileMeanTime);

 private:
  float t1_, t2_;
  int32_t onset_, polarity_, factor_, n_;
  double dt_;
  std::vector<float> up_, work_;
};
