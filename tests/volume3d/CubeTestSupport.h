#pragma once
// Small 3D files for the cube tests: lines of given ensemble numbers written
// as one profile with its header in a temporary project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"
#include "volume3d/data/CubeLoader.h"

namespace cubetest {

struct Cube3DFileRecipe {
  std::vector<int32_t> ensembles;  // one per trace
  int samples = 5;
  std::string direction = "X", constant = "Y";
  float traceIncrement = 1, lineIncrement = 2, timeIncrement = 0.5f;
  double startX = 10, startY = 20;
  int formatCode = 3;
  // Sample value of trace t (1-based, file order) at sample s.
  std::function<float(int, int)> sample = [](int t, int s) { return float(100 * t + s); };
  // Further header fields of trace t, when given.
  std::function<void(int, TTraceRecordWithSamples&)> header;
  // The header as the program's 3D writers leave it: data type 3, the ends
  // of the first line along the direction and the positions of the first and
  // last line across it (lines of equal length, along x).
  bool asWritten = false;
};

// A test in its own temporary project with scripted messages.
class CubeProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// Ensemble numbers of consecutive lines of the given lengths (line m gets m).
inline std::vector<int32_t> LinesOf(const std::vector<int>& lengths) {
  std::vector<int32_t> e;
  for (size_t m = 0; m < lengths.size(); ++m) e.insert(e.end(), size_t(lengths[m]), int32_t(m + 1));
  return e;
}

// Writes ROHDATA/<name>.DAT and its header; returns the data file name.
inline std::string Write3DFile(const vtest::ProfileFixture& project, const std::string& name,
                               const Cube3DFileRecipe& recipe) {
  vtest::TraceFileOptions o;
  o.formatCode = recipe.formatCode;
  o.traceCount = int(recipe.ensembles.size());
  o.sample = recipe.sample;
  o.sampleCount = recipe.samples;
  const auto ensembles = recipe.ensembles;
  o.header = [ensembles, more = recipe.header](int t, TTraceRecordWithSamples& h) {
    h.EnsembleNumber = ensembles[size_t(t - 1)];
    if (more) more(t, h);
  };
  const std::string file = project.WriteRawTraces(name, o).string();
  Profile.TraceIncrement = recipe.traceIncrement;
  Profile.LineIncrement = recipe.lineIncrement;
  Profile.TimeIncrement = recipe.timeIncrement;
  Profile.StartTime = 0;
  Profile.StartX = recipe.startX;
  Profile.StartY = recipe.startY;
  Profile.ProfileDirectionAxis = recipe.direction;
  Profile.ProfileConstantAxis = recipe.constant;
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Profile.DataContent = "ZERO-OFFSET";
  if (recipe.asWritten && !ensembles.empty()) {
    const int lines = ensembles.back() - ensembles.front() + 1;
    const int perLine = int(ensembles.size()) / lines;
    Profile.ProfileDataType = 3;
    Profile.EndX = recipe.startX + double(perLine - 1) * double(recipe.traceIncrement);
    Profile.EndY = recipe.startY + double(lines - 1) * double(recipe.lineIncrement);
  }
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
  return file;
}

// Loads a file of a slot into a cube; returns Aborted.
inline bool LoadSlot(const std::string& file, int slot, TCube3D& cube, bool keepSubdivision = false) {
  TCube3DLoadRequest r;
  r.FileName = file;
  r.Slot = slot;
  r.KeepSubdivision = keepSubdivision;
  Load3DLineMemo memo;
  bool aborted = false;
  Read3DDataIntoRam(r, cube, memo, aborted);
  return aborted;
}

// Loads a file into the primary cube; returns Aborted.
inline bool LoadPrimary(const std::string& file, Load3DLineMemo* memo = nullptr, int kind = 0) {
  Load3DLineMemo local;
  TCube3DLoadRequest r;
  r.FileName = file;
  r.Kind = kind;
  r.Slot = 1;
  Volume3D.Cube3DFileNames[1] = file;
  Volume3D.Cube3DFileKinds[1] = kind;
  bool aborted = false;
  Read3DDataIntoRam(r, Volume3D.Cube3DData, memo ? *memo : local, aborted);
  if (!aborted) Volume3D.Cube3DFileNames[1] = r.FileName;
  return aborted;
}

// A 3D file of `lines` lines of `traces` traces and 64 samples (format 3,
// lines along x, 1 m apart, traces 0.5 m, 1 ns) with one reflector dipping
// along the lines: trace k of every line has 2000 at sample 10 + k, else 0.
constexpr int kDipStartSample = 10;
inline std::string WriteDippingReflectorCube(const vtest::ProfileFixture& project, const std::string& name,
                                             int traces = 20, int lines = 8) {
  std::vector<int> lengths(size_t(lines), traces);
  Cube3DFileRecipe recipe;
  recipe.ensembles = LinesOf(lengths);
  recipe.samples = 64;
  recipe.traceIncrement = 0.5f;
  recipe.lineIncrement = 1;
  recipe.timeIncrement = 1;
  recipe.startX = 0;
  recipe.startY = 0;
  recipe.sample = [traces](int t, int s) { return s == kDipStartSample + (t - 1) % traces + 1 ? 2000.0f : 0.0f; };
  return Write3DFile(project, name, recipe);
}

inline void WriteBytes(const std::filesystem::path& p, const void* data, size_t bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(bytes));
}

inline std::vector<char> ReadBytes(const std::filesystem::path& p) {
  return vtest::ReadWholeFile<std::vector<char>>(p);
}

}  // namespace cubetest
