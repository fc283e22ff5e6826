/*
 * Reads a whole file trace by trace into three buffers used in turn and, at every third trace,
 * turns the second and third buffers in place before writing all three with their headers. The
 * angle arrives only with the third header, so nothing can be written earlier.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "processing/ComponentRotation.h"
#include "state/ProfileState.h"

void RotateComponents(FilterArray& A, FilterArray& B, int32_t Count, float Angle) {
  // An angle of 90 gives a theta of 270 degrees, so c = 0 and s = -1, and the pair (a, b) becomes
  // (-b, a).
  const double theta = (360.0 - double(Angle)) * std::numbers::pi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  for (int32_t i = 1; i <= Count; ++i) {
    const double a = A[size_t(i)], b = B[size_t(i)];
    A[size_t(i)] = float(c * a + s * b);
    B[size_t(i)] = float(-s * a + c * b);
  }
}

void RotateTwoComponents(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || !run.Open()) return;
  const int32_t N = run.InputTraces();
  std::unique_ptr<FilterArray> component[3];
  TTraceHeaderRecord header[3];
  for (auto& c : component) {
    c = std::make_unique<FilterArray>();
    c->fill(0);
  }
  for (int32_t j = 1; j <= N; ++j) {
    const int32_t m = (j - 1) % 3;
    if (!run.Read(j, *component[m])) break;
    header[m] = CurrentTraceHeader;
    if (m < 2) continue;
    RotateComponents(*component[1], *component[2], Profile.NumberOfSamples, float(header[2].CMPX));
    bool written = true;
    for (int k = 0; k < 3 && written; ++k) {
      header[k].CMPX = 0;
      written = run.Write(*component[k], header[k]);
    }
    if (!written || run.Progress(run.Written(), N, 1)) break;
  }
  run.Finish(P);
}
