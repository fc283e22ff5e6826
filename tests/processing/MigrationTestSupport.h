#pragma once
// Shared by the migration and depth-conversion tests: a point diffractor, a
// constant velocity model standing in for the velocity analysis, and a
// velocity data file written from it.
#include <cmath>
#include <string>
#include <vector>

#include "WholeFileTestSupport.h"
#include "processing/VelocityDataFile.h"
#include "velocity/VelocityModels.h"

namespace mtest {

// Both model sources give one velocity everywhere.
class ConstantVelocityModel : public VelocityModelServices {
 public:
  explicit ConstantVelocityModel(float v) : velocity(v) { previous = SetVelocityModelServices(this); }
  ~ConstantVelocityModel() override { SetVelocityModelServices(previous); }
  void VelocityTrace(int32_t, double, const VelocitySampleAxis& axis, VelocityKind, FilterArray& out) override {
    for (int32_t i = axis.First; i <= axis.Last; ++i) out[size_t(i)] = velocity;
  }
  float velocity;
  VelocityModelServices* previous = nullptr;
};

// A Gaussian pulse of width sigma (time units) along the diffraction
// hyperbola of the apex (trace apex, two-way time T0) at velocity v.
inline float Diffractor(int trace, int sample, int apex, double T0, double v, double dt, double t0, double dx,
                        double sigma = 1.0) {
  const double x = (trace - apex) * dx;
  const double t = 2 * std::sqrt(T0 * T0 / 4 + x * x / (v * v));
  const double ti = (sample - 1) * dt + t0;
  return float(std::exp(-(ti - t) * (ti - t) / (sigma * sigma)));
}

// Trace (from 1) and sample (from 1) of the largest |value|.
inline std::pair<int, int> Peak(const wtest::WrittenProfile& p) {
  std::pair<int, int> at{0, 0};
  float best = -1;
  for (size_t t = 0; t < p.data.size(); ++t)
    for (size_t s = 0; s < p.data[t].size(); ++s)
      if (std::fabs(p.data[t][s]) > best) {
        best = std::fabs(p.data[t][s]);
        at = {int(t + 1), int(s + 1)};
      }
  return at;
}

// A velocity data file of the current profile's geometry holding `value`
// everywhere (written from the constant model); DepthStep > 0 makes it
// depth-sampled ("METER") with that increment.
inline std::string WriteConstantVelocityFile(const std::string& name, float value, float DepthStep = 0) {
  ConstantVelocityModel model(value);
  const ProfileState saved = Profile;
  if (DepthStep > 0) {
    Profile.TimeDimension = "METER";
    Profile.TimeIncrement = DepthStep;
    Profile.StartTime = 0;
  }
  const std::string file = Dirs.ProjectDirectory + "\\ROHDATA\\" + name;
  GenerateVelocityFile(file, kVelocityModelList, false, true, true);
  Profile = saved;
  Flags.CancelFlag = false;
  return file;
}

}  // namespace mtest
