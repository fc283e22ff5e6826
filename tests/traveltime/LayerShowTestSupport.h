#pragma once
// A project folder with LINEDATA and ASCII, a profile in metres and
// nanoseconds, and pick files of one layer boundary each.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picking/PickFiles.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace layershow_test {

struct PickRecipe {
  double Distance, Time;
  float Amplitude = 0, Velocity = 0;
};

inline std::string WritePicks(const std::string& Name, const std::string& Code, int Layer, float MeanVelocity,
                              const std::vector<PickRecipe>& Picks) {
  TPickList list;
  list.Header.GlobalCode = Code;
  list.Header.LayerNumber = Layer;
  list.Header.MeanVelocity = MeanVelocity;
  list.Header.PickDistanceUnit = "METER";
  list.Header.PickTimeUnit = "ns";
  for (const PickRecipe& p : Picks) {
    TPickRecord r;
    r.Distance = p.Distance;
    r.Time = p.Time;
    r.Amplitude = p.Amplitude;
    r.Velocity = p.Velocity;
    list.Picks.push_back(r);
  }
  bool error = false;
  SavePickFile(int32_t(Picks.size()), list, error, Name);
  return Dirs.ProjectDirectory + "\\LINEDATA\\" + Name + ".PCK";
}

// Picks of a boundary at x = 0..9 where Time(x) > 0.
inline std::vector<PickRecipe> Boundary(const std::function<double(int)>& Time,
                                      const std::function<float(int)>& Velocity = nullptr) {
  std::vector<PickRecipe> out;
  for (int x = 0; x <= 9; ++x) {
    const double t = Time(x);
    if (t > 0) out.push_back({double(x), t, float(x + 1), Velocity ? Velocity(x) : 0.0f});
  }
  return out;
}

class Project {
 public:
  Project() {
    fixture_.MakeCurrentProject();
    std::filesystem::create_directories(fixture_.root() / "LINEDATA");
    std::filesystem::create_directories(fixture_.root() / "ASCII");
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
  }
  std::filesystem::path Root() const { return fixture_.root(); }
  std::string Stored(const std::string& Relative) const { return Dirs.ProjectDirectory + "\\" + Relative; }

 private:
  vtest::ProfileFixture fixture_;
};

}  // namespace layershow_test
