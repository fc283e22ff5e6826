#pragma once
// Shared by the picking tests: a window double that records what the pick
// routines ask of it, a small profile with planted wavelets, and picks.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "picking/PickingServices.h"
#include "platform/Prompter.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace ptest {

class RecordingWindow : public PickingWindowServices {
 public:
  void MakeLineCurrent(int Slot) override { madeCurrent.push_back(Slot); }
  void RepaintImage(QImage&) override { ++repaints; }
  void SetBusyCursor(bool busy) override { busyCalls += busy ? 1 : 0; }
  void BringToFront() override { ++broughtToFront; }
  void ProcessEvents() override {
    ++eventRounds;
    if (onEvents) onEvents();
  }
  void Pause(int ms) override { pauses.push_back(ms); }
  void ShowPickTraceCheck() override { ++traceChecks; }

  std::vector<int> madeCurrent;
  int repaints = 0, busyCalls = 0, broughtToFront = 0, eventRounds = 0, traceChecks = 0;
  std::vector<int> pauses;
  std::function<void()> onEvents;
};

// A positive lobe of width about three samples with negative side lobes.
inline float Wavelet(double offset) {
  const double u = offset / 1.5;
  return float((1 - 2 * u * u) * std::exp(-u * u));
}

// Every test starts from start-up values, with the recording window installed.
class PickingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    SetPickingWindowServices(&window);
    project.MakeCurrentProject();
  }
  void TearDown() override {
    SetPickingWindowServices(nullptr);
    ResetProgramState();
  }

  // A profile in ROHDATA: trace t carries Amplitude(t) x the wavelet centred
  // at sample Centre(t); time increment 1, start time 0, trace increment 1.
  std::string WriteWaveletProfile(const std::string& name, int traces, int samples,
                                  std::function<double(int)> centre, std::function<float(int)> amplitude = {},
                                  vtest::HeaderFiller header = {}) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.distanceIncrement = 1;
    o.sample = [=](int t, int s) { return (amplitude ? amplitude(t) : 100.0f) * Wavelet(s - centre(t)); };
    o.header = std::move(header);
    const std::string file = project.WriteRawTraces(name, o).string();
    Profile.TimeIncrement = 1;
    Profile.StartTime = 0;
    Profile.TraceIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = traces - 1;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Files.DataFileNames[1] = file;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  }

  // Slot 1 shows distance 0.. and time 0.. at one unit per pixel inside
  // margins of 10 pixels on an image of Width x Height.
  void MapSlot1(int width = 200, int height = 150) {
    PlotSlotView& v = Slots.View[1];
    v.PlotOriginX = 0;
    v.PlotOriginY = 0;
    v.PlotEndY = height - 10;
    v.XUnitsPerPixel = 1;
    v.YUnitsPerPixel = 1;
    Slots.PlotMarginLeft = 10;
    Slots.PlotMarginTop = 10;
    Slots.PlotMarginRight = 10;
    image = QImage(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    work = image;
  }

  static constexpr double kTraceDistance = -1e300;  // the distance of the trace on the unit grid
  static TPickRecord Pick(int trace, double time, int code = 0, double distance = kTraceDistance) {
    TPickRecord p;
    p.TraceNumber = trace;
    p.Time = time;
    p.Code = code;
    p.Distance = distance != kTraceDistance ? distance : trace - 1;
    return p;
  }
  void SetList(std::initializer_list<TPickRecord> picks) {
    Picks.PickList.Picks.assign(picks.begin(), picks.end());
    Picks.PickCount = int32_t(picks.size());
  }
  std::vector<int> Traces() const {
    std::vector<int> t;
    for (int j = 1; j <= Picks.PickCount; ++j) t.push_back(Picks.PickList.Pick(j).TraceNumber);
    return t;
  }

  RecordingWindow window;
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  QImage image, work;
};

}  // namespace ptest
