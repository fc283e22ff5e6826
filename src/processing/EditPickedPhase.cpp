/*
 * Turns the picks stored for a profile into a curve of time against trace. PreparePickedPhaseCurve
 * loads the pick file into the shared pick list, smooths a copy if asked and fills the edit-value
 * table. PickedPhaseTraceTimes is called later in the run and goes back to the pick list when
 * there are more picks than kMaxEditValues, so the list must stay unchanged between the two calls.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "processing/EditPickedPhase.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "picking/PickDrawing.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "picking/PickListOperations.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kFilePickFormat = 1;  // the binary pick file

// Running mean of the pick times over Window picks, the window shrinking at
// the ends; Residual keeps time - mean + StartTime.
void SmoothPickTimes(TPickList& List, int32_t Count, int32_t Window, bool Residual) {
  // prefix[i] is the sum of the first i times, so the mean of a window of whatever width takes one
  // subtraction. Slot 0 holds 0 for windows that begin at pick 1.
  std::vector<double> prefix(size_t(Count) + 1, 0.0);
  for (int32_t i = 1; i <= Count; ++i) prefix[size_t(i)] = prefix[size_t(i - 1)] + List.Pick(i).Time;
  const int32_t half = std::max(Window, 1) / 2;
  std::vector<double> smoothed(size_t(Count) + 1, 0.0);
  for (int32_t i = 1; i <= Count; ++i) {
    // A Window of 5 gives half = 2: pick 10 averages picks 8 to 12, pick 1 averages 1 to 3 as
    // (prefix[3] - prefix[0]) / 3. A Window of 4 has the same half and so also spans five picks.
    const int32_t lo = std::max(1, i - half), hi = std::min(Count, i + half);
    const double mean = (prefix[size_t(hi)] - prefix[size_t(lo - 1)]) / double(hi - lo + 1);
    smoothed[size_t(i)] = Residual ? List.Pick(i).Time - mean + Profile.StartTime : mean;
  }
  for (int32_t i = 1; i <= Count; ++i) List.Pick(i).Time = smoothed[size_t(i)];
}

}  // namespace

bool PreparePickedPhaseCurve(const std::string& InputName) {
  // Without a folder in the name find_last_of returns npos, and npos + 1 wraps to 0, which keeps
  // the whole name.
  std::string base = InputName.substr(InputName.find_last_of("\\/") + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  std::string name = Dirs.ProjectDirectory + "/LINEDATA/" + UpperCaseAscii(base) + ".PCK";
  if (!std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(name))))
    name = name.substr(0, name.size() - 4) + ".TRV";
  bool error = false;
  LoadPickFile(Picks.PickCount, Picks.PickList, error, name, true, false, false, kFilePickFormat, true);
  if (error) return false;
  const int32_t count = std::clamp<int32_t>(Picks.PickCount, 0, int32_t(Picks.PickList.Picks.size()));
  if (count > kMaxEditValues) SortPicks(true, count, Picks.PickList);
  const CurrentStepState& st = CurrentStep;
  if (st.CurStepParam1 != 0 && count >= 2) {
    // The smoothing works on a scratch copy; the profile's picks stay.
    TPickList smoothed = Picks.PickList;
    // CurStepValue2 is a distance and is turned into a number of picks by the mean spacing. 101
    // picks over a distance of 50 are 0.5 apart, so a value of 5 gives a window of 10. Picks that
    // all share one distance have spacing 0 and get a window of 1.
    const double spacing =
        std::fabs(smoothed.Pick(count).Distance - smoothed.Pick(1).Distance) / double(count - 1);
    const int32_t window = spacing > 0 ? RoundToInt(std::clamp(double(st.CurStepValue2) / spacing, 1.0, 1e9)) : 1;
    SmoothPickTimes(smoothed, count, window, st.CurStepParam1 == 1);
    PicksToEditValues(count, smoothed, false);
    // The thinned table cannot carry every pick: the run reads the smoothed
    // picks from the pick list instead.
    if (count > kMaxEditValues) Picks.PickList = std::move(smoothed);
  } else {
    PicksToEditValues(count, Picks.PickList, false);
  }
  return true;
}

std::vector<std::pair<int32_t, double>> PickedPhaseTraceTimes() {
  std::vector<std::pair<int32_t, double>> curve;
  const int32_t count = std::clamp<int32_t>(Picks.PickCount, 0, int32_t(Picks.PickList.Picks.size()));
  // An empty result tells the caller to take the curve from the edit-value table.
  if (count <= kMaxEditValues) return curve;
  const ProfileState& p = Profile;
  curve.reserve(size_t(count));
  for (int32_t i = 1; i <= count; ++i) {
    const TPickRecord& pick = Picks.PickList.Pick(i);
    // With ProfileStart 10 and TraceIncrement 0.5 a pick at distance 12 belongs to trace 4 + 1 =
    // 5. A zero increment puts the picks on trace 1.
    const int32_t trace =
        p.TraceIncrement != 0 ? RoundToPixel((pick.Distance - p.ProfileStart) / double(p.TraceIncrement)) + 1 : 1;
    curve.emplace_back(trace, pick.Time);
  }
  // The stable sort leaves picks that fall on the same trace in their pick-list order.
  std::stable_sort(curve.begin(), curve.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return curve;
}
