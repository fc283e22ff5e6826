/*
 * Converts the receiver and shot coordinates of traces between geographic degrees, UTM and the
 * national grids. Begin connects the Swiss frame service when the operation needs it. ChangeRun
 * gathers the coordinates into points_, has Convert work on them through the worker pool, and
 * writes the headers only after the whole run has succeeded. Projections and pool are kept between
 * runs, and the zone is prepared only in the run that starts at trace 1, so that run must come
 * first.
 */
#include <cmath>

#include "geometry/PositionConversion.h"
#include "geometry/NationalGrids.h"
#include "geometry/ParallelChunks.h"
#include "geometry/ProjConversions.h"
#include "geometry/UtmSeries.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

constexpr double kArcsecondsPerDegree = 3600;
constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kReframeHeight = 10.0;
constexpr const char* kZoneFileName = "zone.txt";

bool InFeet() { return Profile.DistanceDimension == "FOOT"; }
// Tells which header coordinate holds the latitude or northing. Inside a Point, a is the longitude
// or easting and b the latitude or northing whatever this setting says.
bool LatitudeInX() { return TraceHeaderOptions.UTMLatitudeCoordinate == 0; }

}  // namespace

PositionConversionChange::PositionConversionChange(CoordinateOperation Operation) : op_(Operation) {}
PositionConversionChange::~PositionConversionChange() = default;

ChangeOutcome PositionConversionChange::Begin() {
  if (op_ == CoordinateOperation::SwissLV95 || op_ == CoordinateOperation::SwissLV03) {
    reframe_ = std::make_unique<TReframe>();
    if (!reframe_->Connect()) {
      ShowErrorAbort(kReframeMissingMessage);
      return ChangeOutcome::Fail;
    }
  }
  return ChangeOutcome::Write;
}

// Writes the zone file and then initialises the first projection from it, so the order matters. In
// automatic mode the zone follows from the first point, and its name is shown in the zone list.
bool PositionConversionChange::PrepareZone(const Point& first) {
  const bool automatic = TraceHeaderOptions.UTMConversionZone == 0;
  const std::string chosen = automatic ? std::string() : TraceHeaderOptions.UTMComboBox;
  // The keep-zone flag follows the operation itself: its "latitude" is a
  // northing, whichever window started the run.
  const int keepZone = op_ == CoordinateOperation::UtmDegreeConversion ? 1 : 0;
  std::string name;
  bool error = false;
  WriteUtmZoneDefinitionFile(TraceHeaderOptions.UTMConversionZone, chosen, Dirs.SettingsDirectory, first.a, first.b,
                             kZoneFileName, keepZone, name, error);
  if (error) return false;
  if (automatic) TraceHeaderOptions.UTMComboBox = name;
  projections_.clear();
  projections_.push_back(std::make_unique<ProjProjection>());
  std::string text;
  if (!projections_[0]->Init(Dirs.SettingsDirectory, kZoneFileName, name, text)) {
    CoordinateRun.ProjInitErrorText = text;
    ShowErrorAbort(ProjInitFailureMessage(text));
    return false;
  }
  return true;
}

bool PositionConversionChange::Projections(int workers) {
  // Copies made for earlier runs are kept, so only missing ones are added. Must run before the
  // loop starts, because Convert indexes projections_ by worker.
  while (int(projections_.size()) < workers) {
    std::string text;
    std::unique_ptr<ProjProjection> copy = projections_[0]->Copy(text);
    if (!copy) {
      CoordinateRun.ProjInitErrorText = text;
      ShowErrorAbort(ProjInitFailureMessage(text));
      return false;
    }
    projections_.push_back(std::move(copy));
  }
  return true;
}

// Runs on several threads at once: it writes only to p and uses only the projection of its own
// worker.
void PositionConversionChange::Convert(Point& p, int worker) const {
  const bool automatic = TraceHeaderOptions.UTMConversionZone == 0;
  double a = p.a, b = p.b;
  switch (op_) {
    case CoordinateOperation::UtmConversion: {
      double easting = 0, northing = 0;
      if (automatic) {
        UtmSeriesPoint r;
        // Each point gets its own zone here, so one run can produce coordinates of several zones.
        p.ok = UtmSeriesForward(b, a, r);
        easting = r.Easting, northing = r.Northing, p.zone = r.Zone, p.band = r.Band;
      } else {
        p.ok = !(a < -180 || a > 180 || b < -90 || b > 90) && projections_[size_t(worker)]->Forward(a, b, easting, northing);
      }
      // The projection works in metres: 1000 m become about 3280.84 feet.
      if (InFeet()) easting *= kFeetPerMetre, northing *= kFeetPerMetre;
      p.u = LatitudeInX() ? northing : easting;
      p.v = LatitudeInX() ? easting : northing;
      break;
    }
    case CoordinateOperation::UtmDegreeConversion: {
      double longitude = 0, latitude = 0;
      p.ok = projections_[size_t(worker)]->Inverse(a, b, longitude, latitude);
      // Degrees become arcseconds: 5.5 gives 19800.
      if (TraceHeaderOptions.UTMConversionDegree == 1) longitude *= kArcsecondsPerDegree, latitude *= kArcsecondsPerDegree;
      p.u = LatitudeInX() ? latitude : longitude;
      p.v = LatitudeInX() ? longitude : latitude;
      break;
    }
    case CoordinateOperation::RDConversion:
    case CoordinateOperation::SwissCH1903: {
      double x = 0, y = 0;
      (op_ == CoordinateOperation::RDConversion ? GeographicToRD : GeographicToSwissGrid)(b, a, x, y);
      p.u = LatitudeInX() ? x : y;
      p.v = LatitudeInX() ? y : x;
      break;
    }
    default: {
      // The height only fills the argument; neither frame call reads or changes it.
      double east = a, north = b, height = kReframeHeight;
      p.ok = reframe_->ComputeGpsref(east, north, height, 1);
      // LV03 is reached by way of LV95, so the second step runs only on a point the first one
      // converted.
      if (p.ok && op_ == CoordinateOperation::SwissLV03) p.ok = reframe_->ComputeReframe(east, north, height, 1, 0, 0, 0);
      p.u = LatitudeInX() ? north : east;
      p.v = LatitudeInX() ? east : north;
      break;
    }
  }
}

void PositionConversionChange::ReportFailure(const Point& p) const {
  const bool range = p.a < -180 || p.a > 180 || p.b < -90 || p.b > 90 || std::isnan(p.a) || std::isnan(p.b);
  if (op_ == CoordinateOperation::UtmConversion && (TraceHeaderOptions.UTMConversionZone == 0 || range)) {
    ShowErrorAbort(kGeographicRangeMessage);
  } else if (op_ == CoordinateOperation::UtmConversion || op_ == CoordinateOperation::UtmDegreeConversion) {
    double x = 0, y = 0;
    // Repeats the conversion on the first projection, since the point may have failed in another
    // worker's copy and the error text is read from this one.
    if (op_ == CoordinateOperation::UtmConversion)
      projections_[0]->Forward(p.a, p.b, x, y);
    else
      projections_[0]->Inverse(p.a, p.b, x, y);
    ShowErrorAbort(ProjPointFailureMessage(projections_[0]->PointErrorText()));
  } else {
    ShowErrorAbort(ProjPointFailureMessage("the frame service cannot convert the point"));
  }
}

ChangeOutcome PositionConversionChange::ChangeRun(int64_t First, std::span<TTraceHeaderRecord> headers) {
  const bool utm = op_ == CoordinateOperation::UtmConversion;
  const bool degree = TraceHeaderOptions.UTMConversionDegree == 1;
  const bool automatic = TraceHeaderOptions.UTMConversionZone == 0;
  // Receiver and shot of each trace, in that order.
  points_.resize(2 * headers.size());
  for (size_t k = 0; k < headers.size(); ++k) {
    const TTraceHeaderRecord& h = headers[k];
    Point& r = points_[2 * k];
    Point& s = points_[2 * k + 1];
    r = Point{}, s = Point{};
    r.a = LatitudeInX() ? h.ReceiverY : h.ReceiverX;
    r.b = LatitudeInX() ? h.ReceiverX : h.ReceiverY;
    s.a = LatitudeInX() ? h.ShotY : h.ShotX;
    s.b = LatitudeInX() ? h.ShotX : h.ShotY;
    for (Point* p : {&r, &s}) {
      // The inverse conversion gets projected coordinates, which may be in feet; the others get
      // angles, which may be in arcseconds.
      if (op_ == CoordinateOperation::UtmDegreeConversion) {
        if (InFeet()) p->a /= kFeetPerMetre, p->b /= kFeetPerMetre;
      } else if (degree) {
        p->a /= kArcsecondsPerDegree, p->b /= kArcsecondsPerDegree;
      }
    }
  }
  const bool usesProj = (utm && !automatic) || op_ == CoordinateOperation::UtmDegreeConversion;
  if (First == 1 && !headers.empty() && usesProj && !PrepareZone(points_[0])) return ChangeOutcome::Fail;

  // The points are independent of each other; PROJ wants one projection per thread.
  const bool parallel = usesProj || (utm && automatic);
  // Sized by the first run and kept, so later runs use the same number of workers. The Swiss
  // frames need the single worker, because TReframe must not be used by two threads at once.
  if (!pool_) pool_ = std::make_unique<WorkerPool>(parallel ? WorkersFor(points_.size()) : 1);
  if (usesProj && !Projections(pool_->Workers())) return ChangeOutcome::Fail;
  pool_->ForEachChunk(points_.size(), [&](size_t begin, size_t end, int worker) {
    for (size_t j = begin; j < end; ++j) Convert(points_[j], worker);
  });

  // The first failure in trace order is the one reported, whichever thread met it.
  size_t failed = points_.size();
  for (size_t j = 0; j < points_.size(); ++j)
    if (!points_[j].ok) {
      failed = j;
      break;
    }
  // The zone list shows the zone of the last receiver converted.
  if (utm && automatic) {
    // Looks backwards for the last receiver (even index) before the failure. If point 5, the shot
    // of trace 3, failed, point 4 supplies the zone; if point 4 failed, point 2 does.
    for (size_t j = std::min(failed, points_.size()); j-- > 0;) {
      if (j % 2 != 0) continue;
      const Point& r = points_[j];
      TraceHeaderOptions.UTMActZone = std::to_string(r.zone) + r.band;
      TraceHeaderOptions.UTMComboBox = UtmZoneName(r.zone, r.b < 0);
      break;
    }
  } else if (utm && !headers.empty()) {
    TraceHeaderOptions.UTMActZone.clear();
  }
  if (failed < points_.size()) {
    ReportFailure(points_[failed]);
    return ChangeOutcome::Fail;
  }
  // Reached only when each point of the run was converted, so a failed run leaves its headers as
  // they were.
  for (size_t k = 0; k < headers.size(); ++k) {
    const Point& r = points_[2 * k];
    const Point& s = points_[2 * k + 1];
    // Conversions compute no distance: their callers recompute it.
    AssignTracePositions(headers[k], r.u, r.v, s.u, s.v, 0, true);
  }
  return ChangeOutcome::Write;
}
