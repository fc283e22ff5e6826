#pragma once
// The CMP velocity window opened from the main window over gathers written
// as raw data of a project.
#include <QApplication>
#include <QPointer>
#include <QSize>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VorNmoForm.h"

// One reflection at kT0 ns in kV m/ns, samples kDt ns apart from kStart ns,
// traces kDx m apart.
inline constexpr double kStart = 2, kDt = 0.5, kDx = 0.1, kT0 = 30, kV = 0.1;

class CmpWindowTest : public ShellTest {
 protected:
  std::unique_ptr<TVorlenWin> OpenMainWindow() {
    Startup.ApplicationTitle = "Vorlen-Win";
    return std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  }
  // The header of a gather in metres and ns.
  static void SetGatherUnits(float TimeIncrement, float TraceIncrement) {
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.TimeIncrement = TimeIncrement;
    Profile.TraceIncrement = TraceIncrement;
  }
  // A radar gather's: velocities in m/ns, the shot and the first trace at 0.
  static void SetRadarGather(float TimeIncrement, double StartTime, float TraceIncrement) {
    SetGatherUnits(TimeIncrement, TraceIncrement);
    Profile.VelocityUnit = "m/ns";
    Profile.StartTime = StartTime;
    Profile.ProfileStart = 0;
    Profile.ShotPosition = 0;
  }
  // A seismic gather's: metres, ms and m/s, the shot at 0.
  static void SetSeismicGather(float TimeIncrement, float TraceIncrement, double ProfileStart) {
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ms";
    Profile.VelocityUnit = "m/s";
    Profile.TimeIncrement = TimeIncrement;
    Profile.TraceIncrement = TraceIncrement;
    Profile.StartTime = 0;
    Profile.ProfileStart = ProfileStart;
    Profile.ShotPosition = 0;
  }
  // Traces of floating-point samples.
  static vtest::TraceFileOptions GatherTraces(int Traces, int Samples) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = Traces;
    o.sampleCount = Samples;
    return o;
  }
  // Traces of the one reflection.
  static vtest::TraceFileOptions ReflectionGather(int Traces, int Samples) {
    vtest::TraceFileOptions o = GatherTraces(Traces, Samples);
    o.distanceIncrement = kDx;
    o.sample = [](int k, int i) {
      const double d = MoveoutSampleTime(i, kStart, kDt) - NmoTravelTime(kT0, (k - 1) * kDx, kV);
      return float(std::exp(-d * d));
    };
    return o;
  }
  // The traces written as raw data with their header file.
  static std::filesystem::path WriteGather(const vtest::ProfileFixture& Project, const std::string& Name,
                                           const vtest::TraceFileOptions& Options) {
    const std::filesystem::path gather = Project.WriteRawTraces(Name, Options);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(gather.string());
    WriteParameterFile(false);
    return gather;
  }
  // "CMP-vel.analysis" of the main window, the window at Size.
  static QPointer<TVorNmoForm> OpenCmpWindow(TVorlenWin& Win, QSize Size = {1200, 700}) {
    Win.CMPvelocityanalysis1->trigger();
    QPointer<TVorNmoForm> w = VorNmoForm();
    if (!w) return w;
    w->resize(Size);
    QApplication::processEvents();
    return w;
  }
  // The window, then the gather by "rohdata".
  static QPointer<TVorNmoForm> OpenGather(TVorlenWin& Win, const std::filesystem::path& Gather,
                                          QSize Size = {1200, 700}) {
    ScopedScriptedFileChooser chooser;
    QPointer<TVorNmoForm> w = OpenCmpWindow(Win, Size);
    if (!w) return w;
    chooser->answers.push_back({Gather.string()});
    w->rohdata1->trigger();
    return w;
  }
};
