#pragma once
// "correct max. phase" and "corr.max.phase/wrap" in the edit executor: every
// trace aligned on its own phase, on the median phase of a window of traces
// (CurStepValue4 >= 2) or by the mean phase of its ensemble (CurStepParam3 =
// 2), against the file's mean phase time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/ProfileState.h"

class EditMaxPhaseSteps {
 public:
  static bool Handles(const std::string& Name);
  // The file's mean phase time; false when the input cannot be read.
  bool PrepareBeforeNaming(const std::string& Name, const std::string& InputName);
  // The window and ensemble modes locate every input trace once (Read(j, x)
  // reads input trace j); false when a trace cannot be read.
  bool Prepare(const std::string& Name, int32_t Traces, const std::function<bool(int32_t, FilterArray&)>& Read);
  // Input trace K into Out.
  void Apply(const std::string& Name, const FilterArray& In, FilterArray& Out, int32_t K);
  // StartTime of the output; then the polarity warning after the header.
  void FixHeader();
  void WarnAfterHeader() const;

 private:
  bool WindowMode() const;
  bool EnsembleMode() const;
  float mean_ = 0;
  std::vector<int32_t> positions_, ensembles_;
  int32_t lastSign_ = 0, ensembleLast_ = 0;
  bool first_ = true, polarityChanged_ = false;
  float ensembleShift_ = 0;
};
