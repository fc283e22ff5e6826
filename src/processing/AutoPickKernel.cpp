/*
 * Pads a trace with zeros, derives its instantaneous frequency and median-filters that, through
 * one shared kernel object whose address the picking code is given.
 */
#include <algorithm>
#include <memory>

#include "processing/AutoPickKernel.h"
#include "core/NumericBasics.h"
#include "picking/AutoPickServices.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"

namespace {

class Kernel : public AutoPickTraceKernel {
 public:
  bool SmoothedInstantFrequency(const FilterArray& Trace, int32_t n, float SampleInterval, FilterArray& F) override {
    if (n < 1 || n > kMaxSamples) return false;
    int32_t N = 0;
    NextPowerOfTwo(n, N);
    if (!padded_) {
      padded_ = std::make_unique<FilterArray>();
      frequency_ = std::make_unique<FilterArray>();
    }
    FilterArray& x = *padded_;
    std::copy(Trace.begin() + 1, Trace.begin() + 1 + n, x.begin() + 1);
    // The buffer still holds the previous trace, so its tail is cleared: n = 1000 with N = 1024
    // zeroes samples 1001 to 1024.
    std::fill(x.begin() + 1 + n, x.begin() + 1 + N, 0.0f);
    bool error = false;
    ComplexTraceAttributes(x, *frequency_, N, error, "instant.frequency", SampleInterval);
    // F is still untouched here.
    if (error) return false;
    int32_t count = n, to = 5, from = -5;
    MedianFilterTrace(*frequency_, F, count, 0, to, from);
    return true;
  }

 private:
  // Allocated on the first accepted call and reused, so overlapping calls would overwrite each
  // other's samples.
  std::unique_ptr<FilterArray> padded_, frequency_;
};

}  // namespace

AutoPickTraceKernel& ProcessingAutoPickKernel() {
  static Kernel kernel;
  return kernel;
}

void InstallAutoPickKernel(bool Install) { SetAutoPickTraceKernel(Install ? &ProcessingAutoPickKernel() : nullptr); }
