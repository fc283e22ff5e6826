/*
 * Replaces the CMP x of each complete group of three consecutive traces by a group mean and
 * numbers the groups from 1, in a change object that RewriteTraceHeaders applies to the file.
 */
#include <cmath>
#include <vector>

#include "geometry/ThreeComponentHeaders.h"
#include "geometry/HeaderRewrite.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace {

class ThreeComponentChange : public TraceHeaderChange {
 public:
  bool NeedsAllHeaders() const override { return true; }
  bool Sorted() const { return sorted_; }

  ChangeOutcome ChangeAll(std::vector<TTraceHeaderRecord>& headers) override {
    const size_t n = headers.size();
    float values[3] = {0, 0, 0};
    for (size_t i = 1; i <= n; ++i) {
      const int c = int((i - 1) % 3) + 1;
      values[c - 1] = float(headers[i - 1].CMPX);
      if (headers[i - 1].FieldRecordNumber != c) sorted_ = false;
      if (c != 3) continue;
      bool leftOut[3];
      int kept = 0;
      for (int j = 0; j < 3; ++j) {
        const double v = values[j];
        leftOut[j] = v - 90 * RoundHalfEven(v / 90) <= 2;
        if (!leftOut[j]) ++kept;
      }
      double sum = 0;
      for (int j = 0; j < 3; ++j)
        if (kept == 0 || !leftOut[j]) sum += values[j];
      // When all three values are left out, the mean is taken over all three, so the divisor is
      // never zero.
      const double mean = sum / double(kept == 0 ? 3 : kept);
      // The group ends at i, counted from 1: i = 6 covers headers 4 to 6 and gives ensemble number
      // 2.
      for (size_t t = i - 2; t <= i; ++t) {
        headers[t - 1].CMPX = mean;
        headers[t - 1].EnsembleNumber = int32_t((i - 1) / 3 + 1);
      }
    }
    return ChangeOutcome::Write;
  }

 private:
  bool sorted_ = true;
};

}  // namespace

void AverageThreeComponentHeaders(const std::string& FileName, bool& Error) {
  ThreeComponentChange change;
  RewriteTraceHeaders(FileName, change, Error);
  if (!Error && !change.Sorted()) ShowWarning("sorting not correct");
}
