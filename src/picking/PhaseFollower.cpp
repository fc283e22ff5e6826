/*
 * Follows one seismic phase across a profile and sets, changes or removes picks along it.
 * FollowPhase finds the extremum on the start trace, then reads the traces to the right one after
 * another and starts each search at the sample found on the trace before. Reading a trace fills
 * the shared CurrentTraceHeader and TraceData, so whatever is needed from a trace has to be taken
 * before the next read. The walk lets window events run at intervals, and through them the cancel
 * flag and the follower button take effect. PointInsideImage uses the scaling of a plot slot to
 * tell when the phase leaves the picture.
 */
#include <algorithm>
#include <cmath>

#include "picking/PhaseFollower.h"
#include "core/ProjectFolders.h"
#include "picking/PhaseSearch.h"
#include "picking/PickDrawing.h"
#include "picking/PickEditing.h"
#include "picking/PickList.h"
#include "picking/PickTraceAccess.h"
#include "picking/PickingServices.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kFollowerSlot = 1;

// Markers up to 100 are turned down before any text is read. Above 100 the marker is the key to a
// comment text, which has to begin with the configured construction-change mark.
bool IsConstructionChange(int32_t marker) {
  if (marker <= 100) return false;
  std::string text;
  ReadCommentText(text, marker);
  const std::string& mark = GlobalSettings.ConstructionChangeMarker;
  return text.compare(0, mark.size(), mark) == 0;
}

// Asked again at every trace, because both values can change while ProcessEvents runs.
bool FollowerMayGoOn() { return !Flags.CancelFlag && PickUi.PhaseFollowerActive; }

// Autostart: left of the clicked trace, the first trace of its ensemble or a
// construction-change marker; trace 1 when the walk runs off the profile.
int32_t AutoStartTrace(PickTraceFile& file, int32_t clicked) {
  if (!file.Read(clicked)) return clicked;
  // Copied now, since each read in the loop below replaces the header.
  const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
  for (int32_t g = clicked - 1; g >= 1; --g) {
    if (!FollowerMayGoOn() || !file.Read(g)) return clicked;
    const int32_t marker = CurrentTraceHeader.Marker;
    // Trace g already belongs to the neighbouring ensemble, so the start is one to its right: a
    // change seen at trace 40 returns 41. A marker above 100 skips this test and is judged by its
    // comment text alone, which returns g itself.
    if (marker <= 100 && CurrentTraceHeader.EnsembleNumber != ensemble) return g + 1;
    if (IsConstructionChange(marker)) return g;
  }
  return 1;
}

// A pick on the trace CurrentTraceHeader holds, by the mode: a pick there is
// changed or removed, a trace without one gets a new pick (not in removal).
void PickOnTrace(const std::string& FileName, double& X, double& Time, float& Amplitude, int32_t& Trace,
                 int32_t& Sample, QImage& Image, QImage& WorkImage, int32_t& Count, TPickList& List, bool ChangeMode,
                 bool RemoveMode) {
  int32_t index = 0;
  float pickTime = 0;
  const bool hasPick = FindPickOnTrace(Count, List, Trace, GlobalSettings.PickUseCode, index, pickTime, Time);
  const bool change = ChangeMode && hasPick;
  const bool remove = RemoveMode && hasPick;
  // Removal on a trace without a pick has nothing to do. Change mode without a pick falls through,
  // and both flags being false makes AddPick set a new one.
  if (!change && !remove && RemoveMode) return;
  AddPick(false, FileName, X, Time, Amplitude, Trace, Sample, Image, WorkImage, kFollowerSlot, Count, List,
          !change && !remove, remove, change, false, false, false, PickUi.SpeedCMPProcessing);
}

// Re-entry through the window events the follower lets run starts no second walk.
bool followerRunning = false;

}  // namespace

// Converts distance and time to pixels with the slot's origin and units per pixel, then tests them
// against the margins. A slot out of range or without a positive scale counts as outside, which
// also keeps the divisions below from dividing by zero.
bool PointInsideImage(const QImage& Image, int Slot, float Time, float Distance) {
  if (Slot < 1 || Slot > kLineSlots) return false;
  const PlotSlotView& view = Slots.View[size_t(Slot)];
  if (!(view.XUnitsPerPixel > 0) || !(view.YUnitsPerPixel > 0)) return false;
  if (Plot.PlotUseReductionVelocity) {
    const float v = ReductionVelocity();
    // The plot shows reduced times, so the same shift is applied before the pixel is computed:
    // with 20 distance units from the shot and a velocity of 5, time 10 is drawn at 6.
    if (v != 0) Time = Time - std::fabs(Distance - Profile.ShotPosition) / v;
  }
  int32_t x = 0, y = 0;
  if (Plot.PlotRotated90) {
    y = Slots.PlotMarginTop + RoundToPixel((Distance - view.PlotOriginX) / view.XUnitsPerPixel);
    x = Slots.PlotMarginLeft + RoundToPixel((Time - view.PlotOriginY) / view.YUnitsPerPixel);
  } else {
    x = Slots.PlotMarginLeft + RoundToPixel((Distance - view.PlotOriginX) / view.XUnitsPerPixel);
    y = Slots.PlotMarginTop + (Plot.PlotFlipYAxis ? RoundToPixel((view.PlotEndY - Time) / view.YUnitsPerPixel)
                                                   : RoundToPixel((Time - view.PlotOriginY) / view.YUnitsPerPixel));
  }
  x = std::min(x, 32000);
  return x >= Slots.PlotMarginLeft && y >= Slots.PlotMarginTop && x <= Image.width() - Slots.PlotMarginRight &&
         y <= Image.height();
}

void FollowPhase(const std::string& FileName, double& X, double& Time, bool FromClick, bool& Completed, bool& Stopped,
                 int32_t Delay, bool ChangeMode, bool RemoveMode, bool SetMode, int32_t& Window, int32_t& Step,
                 TPickList& List, int32_t& Count, QImage& Image, QImage& WorkImage, int32_t& Sample, int32_t& Trace) {
  // A refused call returns before Completed and Stopped are set, so the caller keeps its own
  // values in them.
  if (FileName.empty() || followerRunning) return;
  Completed = true;
  Stopped = false;
  Step = std::max(Step, 1);
  PickTraceFile file;
  if (!file.Open(FileName)) return;
  followerRunning = true;
  // Clears the flag on every way out, early returns included. Without it one unreadable trace
  // would block all later walks.
  struct Running {
    ~Running() { followerRunning = false; }
  } running;
  PickingWindowServices& services = CurrentPickingWindowServices();
  Count = PicksHeld(Count, List);

  if (FromClick && PickUi.AutoStart && SetMode) Trace = AutoStartTrace(file, Trace);
  // Taken before the start pick is added, so the last-pick stop refers to the picks that existed
  // when the walk began.
  const int32_t lastPickTrace = Count >= 1 ? List.Pick(Count).TraceNumber : 0;
  // Moves the start onto a multiple of Step, the same grid the loop uses: with Step 10, trace 57
  // becomes 50 and trace 7 becomes 10.
  Trace = Trace >= Step ? Trace - Trace % Step : Step;

  if (!file.Read(Trace)) {
    Stopped = Flags.CancelFlag;
    return;
  }
  int32_t previousEnsemble = CurrentTraceHeader.EnsembleNumber;
  X = DistanceOfReadTrace(Trace);
  Sample = std::clamp<int32_t>(Sample, 1, std::max<int32_t>(Profile.NumberOfSamples, 1));
  // The polarity is fixed here from the start sample and then holds for the whole walk.
  int32_t polarity = TraceData[size_t(Sample)] >= 0 ? 1 : -1;
  float amplitude = 0;
  FindPhaseExtremum(true, amplitude, Time, polarity, Sample, Window, TraceData);
  {
    // PickOnTrace takes these values by reference and may alter them. They are put back afterwards
    // so that the walk goes on from the extremum found here.
    const float startAmplitude = amplitude;
    const int32_t startSample = Sample, startTrace = Trace;
    const double startX = X, startTime = Time;
    PickOnTrace(FileName, X, Time, amplitude, Trace, Sample, Image, WorkImage, Count, List, ChangeMode, RemoveMode);
    SortPicks(false, Count, List);
    amplitude = startAmplitude;
    Sample = startSample;
    Trace = startTrace;
    X = startX;
    Time = startTime;
  }

  bool inside = false;
  const int32_t updateEvery = std::max(Delay, 1) * Step;
  for (int32_t g = Trace + 1; g <= Profile.NumberOfTraces && FollowerMayGoOn(); ++g) {
    if (!file.Read(g)) break;
    const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
    // The stop rules wait until one trace has been followed inside the image, so the first trace
    // after the start cannot end the walk by them.
    if (inside) {
      const bool stop = (PickUi.AutoStop && IsConstructionChange(CurrentTraceHeader.Marker)) ||
                        (PickUi.AutoStop && ensemble != previousEnsemble) ||
                        (PickUi.LastPickStop && g == lastPickTrace);
      if (stop) {
        // A stop rule also raises the cancel flag, so Stopped comes back true together with
        // Completed false.
        Flags.CancelFlag = true;
        Completed = false;
        break;
      }
    }
    previousEnsemble = ensemble;
    double x = DistanceOfReadTrace(g), time = 0;
    int32_t sample = Sample;
    float value = 0;
    // Runs on every trace, not only on those that get a pick, so Window limits the move between
    // direct neighbours whatever Step is.
    FindPhaseExtremum(false, value, time, polarity, sample, Window, TraceData);
    Sample = sample;
    if (!PointInsideImage(Image, kFollowerSlot, float(time), float(x))) break;
    inside = true;
    if (g % Step == 0) {
      int32_t trace = g;
      int32_t pickSample = Profile.TimeIncrement > 0 ? SampleOfTime(time) : 0;
      PickOnTrace(FileName, x, time, value, trace, pickSample, Image, WorkImage, Count, List, ChangeMode, RemoveMode);
      Trace = trace;
      // The next search starts from the sample handed back by the pick. The lower limit of 1
      // covers the 0 used when there is no time increment.
      Sample = std::max(pickSample, 1);
      X = x;
      Time = time;
    }
    // With Delay 5 and Step 2 this happens on every tenth trace. A cancel made in these events is
    // seen by the loop condition before the next trace is read.
    if (g % updateEvery == 0) {
      services.Pause(PickUi.PhaseFollowerDelay);
      services.BringToFront();
      services.ProcessEvents();
      services.Pause(PickUi.PhaseFollowerDelay);
    }
  }
  Stopped = Flags.CancelFlag;
  file.Close();
}
