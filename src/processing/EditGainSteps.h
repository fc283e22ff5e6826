#pragma once
// The amplitude steps of the edit executor: what each one learns of the input
// before the run (gain curves, reference amplitudes, window levels, inverse-Q
// operators) and what it makes of one trace.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "processing/InverseQ.h"
#include "processing/StepFrame.h"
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
  // The input traces, for the steps that read a line ahead (Read(j, x) reads
  // input trace j into x and CurrentTraceHeader).
  void SetInput(int32_t Traces, std::function<bool(int32_t, FilterArray&)> Read);
  // Input trace K into Out; OutputNumber is the number it will be written as.
  // False when a trace read ahead cannot be read.
  bool Apply(const std::string& Name, FilterArray& In, FilterArray& Out, int32_t OutputNumber, int32_t K);
  // Steps whose traces may go through ApplyGroup together, up to GroupSize
  // at once, each coming out as Apply makes it alone.
  static bool Groups(const std::string& Name);
  static constexpr int32_t kGroupSize = 16;
  void ApplyGroup(const std::string& Name, const FilterArray* const* In, FilterArray* const* Out, int32_t Count);

 private:
  ReusedTrace gains_;
  float reference_ = 0;
  std::vector<float> levels_;
  float attenuation_ = 1, frequency_ = 1;
  InverseQDesign decon_;
  // The normalisations: the input's mean envelope (smoothed when the step
  // says so), the reference curve, the line envelope and where its line ends.
  std::vector<double> envelope_, reference_curve_, line_;
  int32_t smoothing_ = 1, lineLast_ = 0, traces_ = 0;
  std::function<bool(int32_t, FilterArray&)> read_;
  bool LineEnvelope(int32_t K);
};
