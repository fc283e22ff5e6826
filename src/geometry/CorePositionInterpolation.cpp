/*
 * Connects the core's position-interpolation service to the free function of this folder:
 * installing registers one adapter object, whose override hands its arguments on unchanged.
 */
#include "geometry/CorePositionInterpolation.h"

#include "core/PositionInterpolationService.h"
#include "geometry/PositionInterpolation.h"

namespace {

class PositionInterpolation final : public PositionInterpolationService {
 public:
  // The leading :: in the body selects the free function; without it the member would call itself.
  void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags, bool DataTest,
                                         bool PositionTest, bool& Error, int32_t Mode,
                                         const std::vector<uint8_t>& WithoutElevation) override {
    ::InterpolateTraceHeaderCoordinates(FileName, PresetFlags, DataTest, PositionTest, Error, Mode, WithoutElevation);
  }
};

}  // namespace

void InstallCorePositionInterpolation() {
  // Static because only its address is handed over, so it must outlive this call.
  static PositionInterpolation service;
  SetPositionInterpolationService(&service);
}
