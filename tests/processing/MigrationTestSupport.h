#pragma once
// Shared by the migration and depth-conversion tests: a point diffractor, a
// constant velocity model given to the program's own velocity sources, and a
// velocity data file written from it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>
#include <vector>

#include "WholeFileTestSupport.h"
#include "core/AdaptationFiles.h"
#include "platform/Paths.h"
#include "processing/VelocityDataFile.h"
#include "state/AdaptationState.h"
#include "state/VelocityModelState.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModels.h"

namespace mtest {

// Both velocity sources give one velocity everywhere: the 2D model list is a
// ".2DM" of one constant 1D model in ROHDATA, read by the loader the 1D
// dialog's Start uses, and the adaptation objects are one object of that
// velocity. The model list and the objects before come back when it goes.
class ConstantVelocityModel {
 public:
  explicit ConstantVelocityModel(float v) : velocity(v), models_(VelocityModels), objects_(Adaptation) {
    const std::filesystem::path folder = FromStoredName(Dirs.ProjectDirectory) / "ROHDATA";
    std::filesystem::create_directories(folder);
    {
      // Rows at 0 m and far below any profile, and the closing row.
      std::ofstream model(folder / "CONSTANT.VEL", std::ios::binary);
      model << std::setprecision(9) << "constant\r\nMETER\r\n0 0\r\n0 " << v << "\r\n1000000 " << v
            << "\r\n1000000 " << v << "\r\n";
    }
    std::ofstream(folder / "CONSTANT.2DM", std::ios::binary) << "1\r\nCONSTANT.VEL\r\n";
    bool error = false;
    Read2DModelFile(VelocityModels.VelocityModelFileList, VelocityModels.VelocityModelFileCount,
                    (folder / "CONSTANT.2DM").string(), error);
    EXPECT_FALSE(error);
    ResetAdaptationObjects();
    Adaptation.AdaptationObjectCount = 1;
    Adaptation.AdaptationObjects.Objects[1].Velocity = v;
  }
  ~ConstantVelocityModel() {
    VelocityModels = models_;
    Adaptation = objects_;
  }
  ConstantVelocityModel(const ConstantVelocityModel&) = delete;
  ConstantVelocityModel& operator=(const ConstantVelocityModel&) = delete;
  float velocity;

 private:
  VelocityModelState models_;
  AdaptationState objects_;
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
// everywhere (written from the constant adaptation object); DepthStep > 0 makes it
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
  // The one adaptation object gives the value itself, 0 included.
  GenerateVelocityFile(file, kAdaptationObjects, false, true, true);
  Profile = saved;
  Flags.CancelFlag = false;
  return file;
}

}  // namespace mtest
