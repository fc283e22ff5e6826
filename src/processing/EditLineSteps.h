#pragma once
// The line operations of 3D data files, whose lines are the runs of equal
// ensemble numbers: "create 3D-ensembles" numbers the lines, "Shift-3DFile"
// pads every (second) line with zero traces, "shift_3D-cuts" moves lines by
// the 3D window's cut-shift table while each keeps its length.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

class EditLineSteps {
 public:
  // Writes one output trace, renumbered; false stops the run.
  using Writer = std::function<bool(const FilterArray&, const TTraceHeaderRecord&)>;
  // Input trace j into x and CurrentTraceHeader; false when unreadable.
  using Reader = std::function<bool(int32_t, FilterArray&)>;

  static bool Handles(const std::string& Name);
  void Prepare(const std::string& Name, int32_t Traces);
  // Input trace K (already in X and CurrentTraceHeader); returns the next
  // input trace, 0 to stop.
  int32_t Trace(const std::string& Name, int32_t K, FilterArray& X, const Reader& Read, const Writer& Write);

 private:
  bool Zeros(int32_t Count, const TTraceHeaderRecord& Header, int32_t Ensemble, const Writer& Write);
  int32_t traces_ = 0, counter_ = 0, previous_ = 0, range_ = 1;
  std::unique_ptr<FilterArray> zero_;
};
