/*
 * Adapts the global resampling and random medium routines to the service interface, copying a
 * request's fields into the layer record those routines take. InstallRandomMediumKernel has to run
 * before the modelling asks for the services.
 */
#include "modelling/RandomMediumKernel.h"

#include "modelling/ProcessingKernelServices.h"
#include "processing/RandomMedia.h"
#include "processing/TimeDomainFilters.h"

namespace {

TRandomMediumLayer LayerOf(const TRandomMediumRequest& r) {
  TRandomMediumLayer layer;
  layer.Type = r.RandomType;
  layer.Spatial = r.RandomSpatial;
  layer.Parameter = r.RandomParameterType;
  layer.CorrelationX = r.CorrelationX;
  layer.CorrelationZ = r.CorrelationZ;
  layer.CorrelationY = r.CorrelationY;
  layer.Mean = r.Mean;
  layer.Variance = r.Variance;
  layer.Density = r.Density;
  layer.RandomStart = r.RandomStart;
  return layer;
}

class RandomMediumKernel : public ProcessingKernelServices {
 public:
  bool ResampleTrace(const FilterArray& Source, FilterArray& Target, int32_t NewCount, float InputIncrement,
                     float NewIncrement) override {
    ::ResampleTrace(Source, Target, NewCount, NewIncrement, InputIncrement);
    return true;
  }
  bool GenerateRandomMedium2D(const TRandomMediumRequest& r) override {
    // The stop flag ends here; callers of the service see just the returned bool.
    bool stop = false;
    return ::GenerateRandomMedium2D(r.NX, r.NZ, r.DeltaX, r.DeltaZ, LayerOf(r), r.FileName, stop);
  }
  bool GenerateRandomMedium3D(const TRandomMediumRequest& r) override {
    bool stop = false;
    return ::GenerateRandomMedium3D(r.NX, r.NZ, r.NY, r.DeltaX, r.DeltaZ, r.DeltaY, LayerOf(r), r.FileName, stop);
  }
};

}  // namespace

void InstallRandomMediumKernel() {
  // Static, because the slot is handed a bare pointer that must outlive this call; a repeated call
  // installs the same object again.
  static RandomMediumKernel kernel;
  SetProcessingKernelServices(&kernel);
}
