#pragma once
// "insert profile", "replace" and "mix profile": the input combined with a
// second profile (SecondDataFileName), read in its own layout.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/TraceFile.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

class EditSecondProfile {
 public:
  using Writer = std::function<bool(const FilterArray&, const TTraceHeaderRecord&)>;

  static bool Handles(const std::string& Name);
  // Checks and opens the second profile before the input; false after the
  // refusal's message (the run ends with CancelFlag set).
  bool Open(const std::string& Name);
  // Input trace K in X with its header in CurrentTraceHeader; false stops.
  bool Trace(const std::string& Name, int32_t K, int32_t Traces, const FilterArray& X, int32_t& FirstRange,
             const Writer& Write);

 private:
  bool ReadSecond(int32_t k);
  bool WriteSecond(const Writer& Write);
  RecordFile file_;
  int32_t samples2_ = 0, traces2_ = 0, format2_ = 0, s1_ = 0, s2_ = 0;
  std::unique_ptr<FilterArray> second_ = std::make_unique<FilterArray>();
  std::unique_ptr<FilterArray> out_ = std::make_unique<FilterArray>();
  TTraceHeaderRecord secondHeader_{};
  bool haveSecond_ = false;
};
