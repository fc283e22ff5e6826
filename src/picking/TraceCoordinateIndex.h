#pragma once
// The traces of a profile by their shot and receiver x and y, for matching
// picks to traces by coordinates ("load perpendicular picks"): one pass over
// the trace headers, then a grid lookup per pick that finds the same first
// matching trace as reading the traces from the start for every pick.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/TraceFile.h"
#include "state/PickState.h"

struct TTraceCoordinates {
  double ShotX = 0, ShotY = 0, ShotZ = 0, ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0, Distance = 0;
};

// The gap the match measures: the four differences of shot and receiver x
// and y, each in single precision, added up.
double PickTraceGap(const TPickRecord& Pick, const TTraceCoordinates& Trace);

class TraceCoordinateIndex {
 public:
  // Reads the headers of the NumberOfTraces traces of F (opened in the
  // current layout); the distance of each trace is its header's with
  // UseTraceHeaderDistances, else its equidistant position.
  void Build(RecordFile& F, double Tolerance);
  // The first trace (1-based) whose gap to Pick is at most the tolerance; 0 when none.
  int32_t FirstMatch(const TPickRecord& Pick) const;
  const TTraceCoordinates& Trace(int32_t Trace) const { return traces_[size_t(Trace - 1)]; }

 private:
  struct Cell {
    int64_t k[4];
    bool operator==(const Cell& o) const { return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2] && k[3] == o.k[3]; }
  };
  struct CellHash {
    size_t operator()(const Cell& c) const;
  };
  bool CellOf(const double (&v)[4], Cell& cell) const;

  struct Range {
    uint32_t first = 0, end = 0;  // into tracesByCell_
  };

  std::vector<TTraceCoordinates> traces_;
  double tolerance_ = 0;
  double cellSize_ = 1;
  bool linear_ = false;  // coordinates too far apart for the grid: every trace is tried
  // The traces of each cell in ascending order, one run per cell.
  std::vector<int32_t> tracesByCell_;
  std::unordered_map<Cell, Range, CellHash> cells_;
};
