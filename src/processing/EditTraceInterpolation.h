#pragma once
// "markerinterpol", "traceincr-resampling" and "Traceinterpol-3DFile": the
// profile cut into segments (between marker traces, one for the whole
// profile, or one per line of a 3D file), each segment of d input traces
// turned into n output traces by keeping, dropping or repeating whole traces.
// Headers are renumbered; distance markers travel with the traces.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

// The flow entry "traceincr-resampling" to Increment that resamples every
// line of a 3D file on its own (ensemble numbers mark the lines).
TProcessingFlowEntry EachLineResamplingStep(float Increment);

class EditTraceInterpolation {
 public:
  // CurStepParam1 of "traceincr-resampling" that resamples every line of a 3D
  // file on its own: each output trace takes the input trace of its line
  // nearest to its place, so every line keeps its start and its end.
  static constexpr int32_t kResampleEachLine = 2;

  // Writes one output trace with the running output number; false stops.
  using Writer = std::function<bool(const FilterArray&, const TTraceHeaderRecord&)>;

  static bool Handles(const std::string& Name);
  // Before the trace ranges: the lines of "Traceinterpol-3DFile" and of the
  // resampling of each line from the ensemble numbers (ReadHeader reads the
  // header of input trace j); false when unreadable.
  bool PrepareRows(const std::string& Name, int32_t Traces,
                   const std::function<bool(int32_t, TTraceHeaderRecord&)>& ReadHeader);
  // After the trace ranges: segments, counts and the new trace increment.
  void Prepare(const std::string& Name, int32_t Traces);
  // Input trace K (CurrentTraceHeader its header); Written the outputs so far.
  bool Trace(const std::string& Name, int32_t K, const FilterArray& X, int32_t Written, const Writer& Write);
  // After the loop: the start coordinate of a profile measured backwards,
  // and the line of the last trace of a cut/padded 3D file filled.
  bool Finish(const std::string& Name, int32_t Written, const Writer& Write);
  void WarnAfterHeader(const std::string& Name) const;
  // After the header globals are back: with pick update the renumbered
  // picks replace the profile's and the 2D window saves them. Only a
  // complete run does so; a cancelled one keeps the picks.
  static void UpdatePicks(const std::string& Name, bool Completed);

 private:
  int32_t Row(int32_t r) const;
  float RowValue(int32_t r) const;
  int32_t SegmentOutputs(int32_t r) const;
  // The pick of input trace K, renumbered to output trace Output, into PickList3.
  void AddInterpolatedPick(int32_t K, int32_t Output) const;
  bool Emit(const std::string& Name, const FilterArray& X, int32_t Written, const Writer& Write, bool Repeated,
            bool FirstCopy);
  // Resampling of each line: outputs of a line of C input traces, and the
  // place in the line (from 1) of the input trace that output J shows.
  int32_t LineOutputs(int32_t C) const;
  int32_t LineSource(int32_t J, int32_t C) const;
  bool TraceOfLine(const std::string& Name, int32_t K, const FilterArray& X, int32_t Written, const Writer& Write);

  int32_t traces_ = 0, r_ = 1, n_ = 0, j_ = 1, i_ = 1;
  int64_t expected_ = 0, expectedFromLength_ = 0;
  int16_t remembered_ = 0;
  bool cutLines_ = false, lastTraceInLine_ = false;
  // Resampling of each line: first trace of every line and one past the
  // last trace; the line in work; input traces per output trace.
  bool eachLine_ = false;
  std::vector<int32_t> lineStarts_;
  size_t line_ = 0;
  double inputPerOutput_ = 0;
  int32_t written_ = 0;
  TTraceHeaderRecord lastWritten_{};
  std::unique_ptr<FilterArray> zero_;
  // Input trace -> index of its last pick in PickList, -1 without one.
  std::vector<int32_t> pickOfTrace_;
  bool updatePicks_ = false;
};
