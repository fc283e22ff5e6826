#pragma once
// What the raytracing runs and the tomography set-up need of the travel-time
// analysis, of the velocity analysis and of the 3D cube view, installed by the
// program's composition. SortPicksByShotPosition is the travel-time core's own
// sort also without it; everything else throws then.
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
  virtual void FindMaxForwardReverseTimes(const TPickList& picks, int32_t count, float& maxForward,
                                          float& maxReverse);
  virtual void GetReceiverSpan(const TPickList& picks, int32_t count, float& x0, float& y0, float& start);
  virtual void ResamplePicksEquidistant(TPickList& picks, TPickList& scratch, int32_t& count, float step);
  virtual void CheckForwardReversePicks(TPickList& picks, int32_t& count);

  // --- velocity analysis ---
  virtual void ComputeLineVelocity(float& length, float& velocity, float x, float t, float x0, float t0);

  // --- 3D cube view: the rays of a tomography data file (Cube3DPlotKind 6) ---
  virtual void PlotTomographyRaysInto3DCube(const std::string& dataFile, bool showRayColors);
};

RayRunServices& CurrentRayRunServices();
// Returns the services installed before (nullptr: none).
RayRunServices* SetRayRunServices(RayRunServices* services);
