#pragma once
// The display's own processing of one trace before it is drawn (display gains,
// static and reduction shifts, cut to the visible window, normalisation,
// thinning). Stored data are never changed.
#include <array>
#include <string>
#include <vector>

#include "state/DisplayTraceState.h"
#include "state/ProfileState.h"

// Stored trace buffer s (1..4): buffer s holds the energy-decay gain curve of
// slot s; three-component colouring reads polarisation values into buffer 1
// and cuts them into buffer 3. Buffer 1 is TraceData3.
FilterArray& StoredTraceBuffer(int s);

// Services of the processing kernel the display gains call, installed by the
// program's composition. Without them (windows tested alone) the running-mean
// dewow is this folder's own, the AGC and stripe stages are skipped and the
// energy-decay gain is 1.
class DisplayGainServices {
 public:
  virtual ~DisplayGainServices() = default;
  // out[i] := in[i] - mean of in[i + windowStart .. i + windowEnd] within 1..n.
  virtual void SubtractRunningMean(const FilterArray& in, FilterArray& out, int n, int windowEnd, int windowStart);
  // AGC of in[1..count] into out; false when no AGC is available.
  virtual bool ApplyAgcGain(const FilterArray& in, FilterArray& out, float windowTime, float& scale, int count,
                            float maxGain);
  // The trace-edit processing dialog exists with its RemoveStripes button checked.
  virtual bool StripeCompensationAvailable();
  virtual void CompensateStripes(const FilterArray& in, FilterArray& out, int traceNumber, int count);
  // The energy-decay gain of the whole file DataFileName (header in the
  // current profile), one factor per sample, into gains[1..NumberOfSamples];
  // false when none was computed.
  virtual bool ComputeEnergyDecayGain(const std::string& DataFileName, FilterArray& gains);
};
DisplayGainServices& CurrentDisplayGainServices();
// Returns the ones installed before (nullptr: none).
DisplayGainServices* SetDisplayGainServices(DisplayGainServices* services);

// The display energy-decay gain curve of a line slot (its stored trace buffer,
// slots above 4 use slot 1's) from the whole file; a gain of 1 where none can
// be computed, so the display shows the trace unchanged rather than nothing.
void ComputeDisplayEnergyDecay(const std::string& DataFileName, int Slot);

// First/Last: 1-based sample window (First may be <= 0); Step >= 1 the thinning;
// Slot 1..4 (others count as 1). Result in DisplayTrace.DisplayTraceData.
void PrepareTraceForDisplay(int First, int Last, int Step, int Slot, float Distance, int TraceIndex);
// True when PrepareTraceForDisplay of slot 1 does nothing but cut and thin:
// no display gain, shift, stripe compensation or normalisation is on.
bool DisplayTraceIsPlainCopy();
// Cut, reduction shift and thinning of stored buffer `Buffer` (1 or 2) into
// buffer Buffer + 2.
void ReduceAndCutDisplayTrace(int First, int Last, int Step, int Slot, float Distance, int Buffer);
