#pragma once
// What the raytracing runs and the tomography set-up need of the travel-time
// analysis, of the velocity analysis and of the 3D cube view. Those folders
// sit beside or above modelling, so they install an implementation at
// start-up. SortPicksByShotPosition is the travel-time core's own sort; the
// other defaults return false, and the commands that need them say "not
// available yet".
#include <cstdint>
#include <string>

#include "state/PickState.h"

class RayRunServices {
 public:
  virtual ~RayRunServices() = default;

  // --- travel-time and layer analysis ---
  // The travel-time core's SortPicksByShotPosition (which takes useCodes
  // before useZ).
  virtual void SortPicksByShotPosition(TPickList& picks, int32_t& count, bool renumberShots, bool useZ,
                                       bool useCodes);
  virtual bool FindMaxForwardReverseTimes(const TPickList& /*picks*/, int32_t /*count*/, float& /*maxForward*/,
                                          float& /*maxReverse*/) {
    return false;
  }
  virtual bool GetReceiverSpan(const TPickList& /*picks*/, int32_t /*count*/, float& /*x0*/, float& /*y0*/,
                               float& /*start*/) {
    return false;
  }
  virtual bool ResamplePicksEquidistant(TPickList& /*picks*/, TPickList& /*scratch*/, int32_t& /*count*/,
                                        float /*step*/) {
    return false;
  }
  virtual bool CheckForwardReversePicks(TPickList& /*picks*/, int32_t& /*count*/) { return false; }

  // --- velocity analysis ---
  virtual bool ComputeLineVelocity(float& /*length*/, float& /*velocity*/, float /*x*/, float /*t*/, float /*x0*/,
                                   float /*t0*/) {
    return false;
  }

  // --- 3D cube view: the rays of a tomography data file (Cube3DPlotKind 6) ---
  virtual bool PlotTomographyRaysInto3DCube(const std::string& /*dataFile*/, bool /*showRayColors*/) { return false; }
};

RayRunServices& CurrentRayRunServices();
// nullptr restores the default; returns the services installed before.
RayRunServices* SetRayRunServices(RayRunServices* services);

constexpr char kRayServiceNotAvailable[] = "not available yet";
