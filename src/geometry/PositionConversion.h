#pragma once
// The geographic and national-grid conversions of the receiver and shot
// positions of every trace: UTM with a zone per point (the program's series)
// or a chosen zone (PROJ through "zone.txt"), UTM back to degrees, the Dutch
// RD grid and the Swiss frames. Options come from TraceHeaderOptions.
#include <memory>
#include <vector>

#include "geometry/CoordinateOperations.h"
#include "geometry/HeaderRewrite.h"

class ProjProjection;
class TReframe;
class WorkerPool;

class PositionConversionChange : public TraceHeaderChange {
 public:
  explicit PositionConversionChange(CoordinateOperation Operation);
  ~PositionConversionChange() override;
  ChangeOutcome Begin() override;
  ChangeOutcome ChangeRun(int64_t First, std::span<TTraceHeaderRecord> Headers) override;

 private:
  struct Point {
    double a = 0, b = 0;  // as read: (longitude, latitude) or (easting, northing)
    double u = 0, v = 0;  // as stored: (x, y)
    int zone = 0;         // automatic UTM: the zone and band found
    char band = 'Z';
    bool ok = true;
  };
  bool PrepareZone(const Point& firstReceiver);
  bool Projections(int workers);
  void Convert(Point& p, int worker) const;
  void ReportFailure(const Point& p) const;

  CoordinateOperation op_;
  std::vector<Point> points_;
  std::vector<std::unique_ptr<ProjProjection>> projections_;  // [0] this thread, then one per worker
  std::unique_ptr<TReframe> reframe_;
  std::unique_ptr<WorkerPool> pool_;
};
