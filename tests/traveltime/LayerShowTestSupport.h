#pragma once
// A project folder with LINEDATA and ASCII, a profile in metres and
// nanoseconds, and pick files of one layer boundary each.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"

#include "picking/PickFiles.h"
#include "state/LayerShowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace layershow_test {

// A golden file of tests/traveltime/golden; by the source folder, since the
// tests do not run where they were compiled.
inline std::filesystem::path GoldenFile(const std::string& Name) {
  return std::filesystem::path(VORLEN_TESTS_DIR) / "traveltime" / "golden" / Name;
}

struct PickRecipe {
  double Distance, Time;
  float Amplitude = 0, Velocity = 0;
};

inline std::string WritePicks(const std::string& Name, const std::string& Code, int Layer, float MeanVelocity,
                              const std::vector<PickRecipe>& Picks, float SRDistance = 0) {
  TPickList list;
  list.Header.SRDistance = SRDistance;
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

// A show of layer velocities, one position per metre, times in ns.
inline TLayerShowHeader ReportShowHeader() {
  TLayerShowHeader h;
  h.VelocityKind = 1;
  h.Increment = 1;
  h.DistanceUnit = "METER";
  h.TimeUnit = "ns";
  h.VelocityUnit = "m/ns";
  return h;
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

  // ROHDATA/<Name>.DAT with one trace per metre from 0 becomes the current
  // data file; Markers[t - 1] is the marker word of trace t, Comments the
  // text of COMMENT.FIL (marker 101 is its first line). Trace t stands at
  // receiver coordinates (100 + t, 200 + t, t / 2).
  std::string WriteMarkedProfile(const std::string& Name, const std::vector<int16_t>& Markers,
                                 const std::string& Comments, vtest::SampleGenerator Sample = {}) {
    std::ofstream(fixture_.root() / "COMMENT.FIL", std::ios::binary) << Comments;
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = int(Markers.size());
    o.sampleCount = 4;
    o.sample = std::move(Sample);
    o.header = [&](int t, TTraceRecordWithSamples& h) {
      h.Marker = Markers[size_t(t - 1)];
      h.ReceiverX = 100 + t, h.ReceiverY = 200 + t, h.ReceiverZ = 0.5 * t;
    };
    const std::string data = fixture_.WriteRawTraces(Name, o).string();
    Profile.ProfileStart = 0;
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    Files.HeaderFileName = Files.OutputHeaderFileName;
    ReadParameterFile(1, 1, 0);
    Files.DataFileNames[1] = data;
    return data;
  }

 private:
  vtest::ProfileFixture fixture_;
};

}  // namespace layershow_test
