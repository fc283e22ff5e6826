#pragma once
// A project folder with the MODEL, ASCII and ROHDATA folders, a settings
// folder, scripted messages and progress, and small layer models for the
// modelling tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "modelling/model/ModelFiles.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

namespace mtest {

struct PointRecipe {
  float x, z;
  float p1 = 0, p2 = 0, p3 = 0;
  float g1 = 0, g2 = 0, g3 = 0;
};

inline TLayerPoint MakePoint(const PointRecipe& s) {
  TLayerPoint p;
  p.X = s.x;
  p.Z = s.z;
  p.Parameter[1] = s.p1;
  p.Parameter[2] = s.p2;
  p.Parameter[3] = s.p3;
  p.Gradient[1] = s.g1;
  p.Gradient[2] = s.g2;
  p.Gradient[3] = s.g3;
  return p;
}

// A travel-time pick of shot `shot` (its tag) from sx to rx.
inline TPickRecord TimePick(double sx, double rx, double t, int32_t shot = 1, double sy = 0, double ry = 0) {
  TPickRecord p;
  p.ShotX = sx;
  p.ShotY = sy;
  p.ReceiverX = rx;
  p.ReceiverY = ry;
  p.Time = t;
  p.Tag = shot;
  return p;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  return vtest::ReadWholeFile<std::vector<uint8_t>>(path);
}

inline std::string ReadText(const std::filesystem::path& path) { return vtest::ReadWholeFile(path); }

inline void WriteBytes(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

class ModellingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_.MakeCurrentProject();
    std::filesystem::create_directories(project_.root() / "MODEL");
    std::filesystem::create_directories(project_.root() / "ASCII");
    settings_ = project_.root() / "settings";
    std::filesystem::create_directories(settings_);
    Dirs.SettingsDirectory = settings_.string();
    ResetModel(LayerModels.CurrentModel, true);
  }

  TLayerModel& Model() { return *LayerModels.CurrentModel; }

  // Layer `layer` of the current model gets exactly these points.
  TLayerSlot& SetLayer(int layer, std::initializer_list<PointRecipe> points) {
    TLayerSlot& s = Model().Layers[layer];
    s.PointCount = int16_t(points.size());
    int j = 1;
    for (const PointRecipe& p : points) s.Points[j++] = MakePoint(p);
    return s;
  }

  // 100 x 30 m, 1,000 m/s over 3,000 m/s below 10 m.
  void SetTwoLayerModel() {
    TLayerModel& m = Model();
    m.XMin = 0;
    m.XMax = 100;
    m.ZMin = 0;
    m.ZMax = 30;
    m.WaveType = 10;
    SetLayer(1, {{0, 0, 1000}, {100, 0, 1000}});
    SetLayer(2, {{0, 10, 3000}, {100, 10, 3000}});
  }

  std::filesystem::path ModelFolder() const { return project_.root() / "MODEL"; }
  std::filesystem::path ModelPath(const std::string& name) const { return ModelFolder() / name; }

  vtest::ProfileFixture project_;
  std::filesystem::path settings_;
  ScopedScriptedPrompter prompter_;
  ScopedRecordingProgress progress_;
};

// The raster made into a profile is the view's slot 7; its header is read
// into the current profile. False when the file is missing.
inline bool ReadShownProfileHeader(const std::filesystem::path& data) {
  if (!std::filesystem::exists(data) || std::filesystem::path(Files.DataFileNames[7]) != data) return false;
  Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
  ReadParameterFile(1, 1, 0);
  return true;
}

// A float profile whose sample s of trace t is t * traceFactor + s, 0.5 m
// traces from 10 m, with its header written: the source of raster conversions.
inline bool WriteRasterSourceProfile(const std::filesystem::path& data, int traces, int samples, int traceFactor) {
  vtest::TraceFileOptions o;
  o.formatCode = 1;
  o.traceCount = traces;
  o.sampleCount = samples;
  o.sample = [traceFactor](int t, int s) { return float(t * traceFactor + s); };
  if (!vtest::WriteProfileTraces(data, o)) return false;
  Profile.TraceIncrement = 0.5f;
  Profile.ProfileStart = 10;
  Profile.StartTime = 0;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
  Files.HeaderFileName = Files.OutputHeaderFileName;
  WriteParameterFile(false);
  return true;
}

}  // namespace mtest
