/*
 * Hands one time slice of a 3D file to the temporary data file writer as a cube with a single
 * plane, and registers the object that does so with the processing steps.
 */
#include "volume3d/data/TimeSliceProfiles.h"

#include "processing/CubeSteps.h"
#include "volume3d/data/TempDataFile.h"

namespace {

class TimeSliceProfiles : public TimeSliceServices {
 public:
  bool WriteSliceProfile(const std::vector<std::vector<float>>& Cells, const TimeSliceRaster& Raster) override {
    // One plane: the slice's places as traces, its lines as samples.
    plane_.assign(1, Cells);
    TTempDataFileRequest r;
    r.Array = &plane_;
    r.NX = Raster.Places;
    r.NY = Raster.Lines;
    r.NZ = Raster.Slices;
    r.XIncrement = Raster.TraceIncrement;
    r.YIncrement = Raster.LineIncrement;
    r.TimeIncrement = Raster.TimeIncrement;
    r.ProfileStart = float(Raster.ProfileStart);
    r.LinePosition = float(Raster.LinePosition);
    r.StartTime = Raster.StartTime;
    r.Plane = 1;
    r.Kind = 3;
    return WriteArrayToTempDataFile(r);
  }

 private:
  // A member, because the request passes the array by address.
  T3DSingleArray plane_;
};

}  // namespace

void InstallTimeSliceProfiles() {
  // Static, since the processing side is given a pointer that must outlive this call.
  static TimeSliceProfiles profiles;
  SetTimeSliceServices(&profiles);
}
