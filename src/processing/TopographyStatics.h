#pragma once
// Elevation statics of a profile or 3D file: every trace is shifted in time
// so that data recorded on an uneven surface appear recorded on one reference
// level, with the elevations of a topography file or of the trace headers.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/KirchhoffMigration.h"
#include "processing/WholeFileFrame.h"

// TopographyElevationAt over a fixed point table, answered from a k-d tree:
// the nearest point of each quadrant is the one the scan keeps (the first of
// equal distances, none at 1e20 or beyond), so the result is the scan's to the
// last bit, at a logarithmic cost per point instead of a linear one.
class TopographyIndex {
 public:
  explicit TopographyIndex(const TopographyPointTable& Points);
  double ElevationAt(double X, double Y, bool InverseSquare) const;
  // Index of the nearest point of quadrant q (0..3, in the scan's order) and
  // its distance; -1 when the quadrant holds none.
  int64_t Nearest(int q, double X, double Y, bool InverseSquare, double& D) const;

 private:
  struct Node {
    double minX, maxX, minY, maxY;
    int64_t minIndex;
    int32_t begin, end, left = -1, right = -1;
  };
  int32_t Build(int32_t begin, int32_t end, int depth);
  void Search(int32_t node, int q, double X, double Y, bool InverseSquare, double& best, int64_t& kept) const;

  const TopographyPointTable& points_;
  std::vector<int32_t> order_;
  std::vector<Node> nodes_;
};

// Step "correct 3Dtopography". Param1 coordinates from the file header (0) or
// the trace headers (1); Param2 elevations from TopographyFileName (0) or the
// trace headers' shot and receiver z (1); Param3 weights 1/d (0) or 1/d^2 (1);
// Param4 z as altitudes (0) or depths (1); CurStepParam5..8 projection, make
// equidistant, projection only, manual reference. Value1, Value2 x and y
// references, Value3 the manual reference, Value4 the velocity. Value3 :=
// the reference elevation used.
void Correct3DTopography(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
