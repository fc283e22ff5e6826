#pragma once
// Values drawn at equal steps along one axis of a picture: value k stands at
// pixel round(k x Step) + Origin, halves to even. A read-out or a press goes
// back through the same steps, so that it names the value drawn under the
// pointer and not its neighbour.
#include <cstdint>

struct TPixelSteps {
  double Step = 0;  // pixels per value
  int Origin = 0;   // the pixel of value 0

  int PixelOf(double K) const;
  // The value drawn nearest to Pixel; of two as near, the one nearer in value.
  // 0 without a positive step.
  int64_t NearestAt(int Pixel) const;
  // The value K whose band, from the pixel of K up to the pixel of K + 1
  // (not included), holds Pixel. 0 without a positive step.
  int64_t BandAt(int Pixel) const;
};
