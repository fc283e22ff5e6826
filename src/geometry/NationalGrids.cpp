/*
 * Converts geographic coordinates to the Dutch and Swiss grids, by closed polynomials or through
 * PROJ. The two polynomial functions keep no state. TReframe holds a PROJ context and two
 * transformations: Connect must succeed first, then ComputeGpsref yields LV95, which
 * ComputeReframe can turn into LV03.
 */
#include <cmath>

#include "geometry/NationalGrids.h"
#include "geometry/ProjContext.h"

const char* const kReframeMissingMessage = "you must install the ReframeComDll_x86.msi program";

// p and l are the distances from the reference point in units of 10000 arcseconds (3600 / 10000 =
// 0.36). At the reference point both are 0, which leaves X = 155000 and Y = 463000.
void GeographicToRD(double Latitude, double Longitude, double& X, double& Y) {
  const double p = 0.36 * (Latitude - 52.1551744);
  const double l = 0.36 * (Longitude - 5.38720621);
  const double p2 = p * p, p3 = p2 * p, l2 = l * l, l3 = l2 * l, l4 = l3 * l;
  X = 155000 + 190094.945 * l - 11832.228 * p * l - 114.221 * p2 * l - 32.391 * l3 - 0.705 * p - 2.34 * p3 * l -
      0.608 * p * l3 - 0.008 * l2 + 0.148 * p2 * l3;
  Y = 463000 + 309056.544 * p + 3638.893 * l2 + 73.077 * p2 - 157.984 * p * l2 + 59.788 * p3 + 0.433 * l -
      6.439 * p2 * l2 - 0.032 * p * l + 0.092 * l4 - 0.054 * p * l4;
}

// The same scheme in arcseconds: at phi = lam = 0 the result is x = 200147.07 (north) and y =
// 600072.37 (east).
void GeographicToSwissGrid(double Latitude, double Longitude, double& x, double& y) {
  const double phi = (3600 * Latitude - 169028.66) / 10000;
  const double lam = (3600 * Longitude - 26782.5) / 10000;
  const double phi2 = phi * phi, lam2 = lam * lam;
  x = 200147.07 + 308807.95 * phi + 3745.25 * lam2 + 76.63 * phi2 - 194.56 * lam2 * phi + 119.79 * phi2 * phi;
  y = 600072.37 + 211455.93 * lam - 10938.51 * lam * phi - 0.36 * lam * phi2 - 44.54 * lam2 * lam;
}

namespace {

// A transformation between two EPSG frames, axes in east-north (longitude-latitude) order.
PJ* CreateFrameTransformation(PJ_CONTEXT* ctx, const char* from, const char* to) {
  PJ* raw = proj_create_crs_to_crs(ctx, from, to, nullptr);
  if (!raw) return nullptr;
  PJ* normalized = proj_normalize_for_visualization(ctx, raw);
  // The normalized transformation is an object of its own, so the raw one is released here even
  // when normalizing failed.
  proj_destroy(raw);
  return normalized;
}

bool Apply(PJ* pj, double& east, double& north) {
  if (!pj) return false;
  const PJ_COORD r = proj_trans(pj, PJ_FWD, proj_coord(east, north, 0, 0));
  // PROJ marks a failed point with infinite coordinates; east and north then keep their input
  // values.
  if (!std::isfinite(r.v[0]) || !std::isfinite(r.v[1])) return false;
  east = r.v[0];
  north = r.v[1];
  return true;
}

}  // namespace

struct TReframe::Impl {
  PJ_CONTEXT* ctx = nullptr;
  PJ* toLv95 = nullptr;
  PJ* lv95ToLv03 = nullptr;
  // The transformations go before the context they were created in.
  ~Impl() {
    if (toLv95) proj_destroy(toLv95);
    if (lv95ToLv03) proj_destroy(lv95ToLv03);
    if (ctx) proj_context_destroy(ctx);
  }
};

TReframe::TReframe() = default;
// Defined here because the unique_ptr needs the complete Impl to delete it.
TReframe::~TReframe() = default;

bool TReframe::Connect() {
  impl_.reset(new Impl);
  impl_->ctx = CreateQuietProjContext();
  impl_->toLv95 = CreateFrameTransformation(impl_->ctx, "EPSG:4326", "EPSG:2056");
  impl_->lv95ToLv03 = CreateFrameTransformation(impl_->ctx, "EPSG:2056", "EPSG:21781");
  if (impl_->toLv95 && impl_->lv95ToLv03) return true;
  // Leaves no half-made service: with impl_ empty, both Compute calls return false.
  impl_.reset();
  return false;
}

bool TReframe::ComputeGpsref(double& east_x_lon, double& north_y_lat, double& height_z, int flag) {
  if (!impl_ || flag != 1) return false;
  return Apply(impl_->toLv95, east_x_lon, north_y_lat);
}

bool TReframe::ComputeReframe(double& east, double& north, double& height, int plaFrameIn, int plaFrameOut,
                              int altFrameIn, int altFrameOut) {
  if (!impl_ || plaFrameIn != 1 || plaFrameOut != 0) return false;
  return Apply(impl_->lv95ToLv03, east, north);
}
