#pragma once
// The amplitude steps of the edit executor: what each one learns of the input
// before the run (gain curves, reference amplitudes, window levels, inverse-Q
// operators) and what it makes of one trace.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "processing/InverseQ.h"
#include "state/ProfileState.h"

class EditGainSteps {
 public:
  EditGainSteps();
  static bool Handles(const std::string& Name);
  // Steps whose output traces outside CurStepParam3..4 stay as read when
  // CurStepParam8 = 1.
  static bool TakesTraceRange(const std::string& Name);

  // Scans of the input file that come before the output is named; false
  // (after the reader's message) when the input cannot be read.
  bool PrepareBeforeNaming(const std::string& Name, const std::string& InputName);
  // Set-up once the input is open; FirstTrace is its first trace. False when
  // the run cannot go on (the message is shown).
  bool Prepare(const std::string& Name, const FilterArray& FirstTrace);
  // One input trace into Out; OutputNumber is the number it will be written as.
  void Apply(const std::string& Name, FilterArray& In, FilterArray& Out, int32_t OutputNumber);

 private:
  std::unique_ptr<FilterArray> gains_;
  float reference_ = 0;
  std::vector<float> levels_;
  float attenuation_ = 1, frequency_ = 1;
  InverseQDesign decon_;
};
