#pragma once
// A small profile on disk with its header, for the pictures PlotProfileInForm
// makes in the image and zoom windows.
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/ColorIndex.h"
#include "display/Palettes.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace vtest {

constexpr float kReflector = 2047;  // colour index 127
constexpr float kLowest = -2048;    // colour index 0

// Trace 5 all lowest colour; sample 10 of every other trace the highest.
inline float Reflectors(int trace, int sample) {
  if (trace == 5) return kLowest;
  return sample == 10 ? kReflector : 0.0f;
}

struct InFormProfile {
  int traces = 20, samples = 40;
  float traceIncrement = 1;
  std::string directionAxis = "X";
  int markerMode = 0;
  SampleGenerator sample = Reflectors;
  HeaderFiller header = {};
};

// The rainbow palette, so that neighbouring colour indices differ.
inline void UseRainbowPalette() {
  CreateDefaultPalettes(false);
  const auto& rainbow = Palettes.PaletteList[1];
  SetDisplayColorTable(rainbow.Red, rainbow.Green, rainbow.Blue);
}

// Writes ROHDATA/LINE.DAT with unit time spacing, starting at distance and
// time 0, and its header; the current profile is cleared afterwards.
inline std::string WriteInFormProfile(const ProfileFixture& fixture, const InFormProfile& p) {
  fixture.MakeCurrentProject();
  TraceFileOptions o;
  o.traceCount = p.traces;
  o.sampleCount = p.samples;
  o.sample = p.sample;
  o.header = p.header;
  const std::string file = fixture.WriteRawTraces("LINE", o).string();
  Profile.TraceIncrement = p.traceIncrement;
  Profile.TimeIncrement = 1;
  Profile.ProfileStart = 0;
  Profile.ProfileEnd = (p.traces - 1) * p.traceIncrement;
  Profile.StartTime = 0;
  Profile.TimeRange = float(p.samples);
  Profile.MarkerMode = p.markerMode;
  Profile.ProfileDirectionAxis = p.directionAxis;
  Profile.TimeDimension = "ns";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
  WriteParameterFile(false);
  Profile = ProfileState{};
  return file;
}

}  // namespace vtest
