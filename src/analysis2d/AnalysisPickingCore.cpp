/*
 * Carries out the 2D window's picking requests with the routines of the picking folder, working on
 * the shared lists in Picks: PickList with PickCount for the current picks, PickList3 with
 * PickCount3 for the secondary ones. Those routines read the panel from global state, so a method
 * that is given settings copies them there before it calls the routine that needs them. Images are
 * wrapped so that a missing picture or working copy still gives the routine something to refer to.
 * Edits of the current picks are recorded in PickListChanged, which ChangedSinceLoadOrSave
 * reports.
 */
#include <vector>

#include "analysis2d/AnalysisPickingCore.h"
#include "picking/AutoPickEntry.h"
#include "picking/PickSaveEntry.h"
#include "picking/PhaseFollower.h"
#include "picking/PhaseSearch.h"
#include "picking/PickDrawing.h"
#include "picking/PickEditing.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "picking/PickListOperations.h"
#include "picking/PickTraceAccess.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"

namespace {

// Returns a reference into the shared state, so whatever a caller changes through it is changed
// for the whole program.
TPickList& ListOf(TPickListKind List) {
  return List == TPickListKind::Current ? Picks.PickList : Picks.PickList3;
}
// The count is stored apart from the vector it belongs to; code that replaces or empties one has
// to update the other, as Clear and RestoreUndoCopy do.
int32_t& CountOf(TPickListKind List) {
  return List == TPickListKind::Current ? Picks.PickCount : Picks.PickCount3;
}
// The result bounds 1-based indexes and iterator ranges into the list, so it must not exceed the
// number of records in the vector.
int32_t Held(TPickListKind List) { return PicksHeld(CountOf(List), ListOf(List)); }

// Only the current list has a change flag; edits of the secondary list are not recorded, which is
// why SetPick asks for the list first.
void MarkCurrentChanged() { Picks.PickListChanged = true; }

// The routines read the panel from the pick state, not from the window.
void ApplySettings(const TPickToolSettings& s) {
  // The values stay in the global structures after the call, so a later routine that gets no
  // settings works with the last ones applied. ContinuousPick is not among them; AddPick hands it
  // on as an argument.
  Picks.CurrentPickCode = s.CurrentPickCode;
  Picks.PickVelocity = s.PickVelocity;
  PickUi.PickEveryNth = s.PickEveryNth;
  PickUi.PhaseFollowerMaxDiff = s.PhaseFollowerMaxDiff;
  GlobalSettings.PickUseCode = s.PickUseCode;
  PickUi.PickUseLayerShowColorsBox = s.PickUseLayerShowColors;
  PickUi.PickColorPanelColor = s.ActiveColor;
  GlobalSettings.InactivePicksColor = s.InactiveColor;
  GlobalSettings.SecondPicksColor = s.SecondaryColor;
  PickUi.DifferencePick = s.DifferencePick;
  PickUi.PickAutoCorrect = s.PickAutoCorrect;
  PickUi.CorrectPicks = s.CorrectPicks;
  PickUi.ChangePickPosition = s.ChangePickPosition;
  PickUi.ShowPickCode = s.ShowPickCode;
  PickUi.PickCodeTransparent = s.PickCodeTransparent;
  PickUi.SecPicksUseLayerShowColors = s.SecPicksUseLayerShowColors;
  PickUi.SpeedCMPProcessing = s.CmpDisplay;
}

// The images the routines draw into. Without a working copy a restore
// keeps the picture as it is.
struct LineImages {
  // Image and Work refer to the caller's pictures where given. With a picture but no working copy,
  // spareWork starts as a copy of that picture. With no picture, drawing goes into an empty spare
  // and is lost with this object.
  explicit LineImages(const TPickImages& images)
      : spareImage(),
        spareWork(images.Work || !images.Image ? QImage() : *images.Image),
        Image(images.Image ? *images.Image : spareImage),
        Work(images.Work ? *images.Work : spareWork),
        Slot(images.Slot) {}
  // The spares must be declared before the references: members are initialised in declaration
  // order, and the references may bind to them. A copy of this struct would still refer to the
  // spares of the first one, so it is kept as a local.
  QImage spareImage, spareWork;
  QImage& Image;
  QImage& Work;
  int Slot;
};

}  // namespace

int AnalysisPickingCore::Count(TPickListKind List) const { return Held(List); }

TWindowPick AnalysisPickingCore::Pick(TPickListKind List, int Index) const {
  // Indexes are 1-based. With three picks held, 0 and 4 both return a default pick whose fields
  // are all zero, so a caller can't tell it from a stored pick of zeros.
  if (Index < 1 || Index > Held(List)) return {};
  const TPickRecord& p = ListOf(List).Pick(Index);
  return TWindowPick{p.TraceNumber, p.Distance, p.Time, p.Code};
}

void AnalysisPickingCore::SetPick(TPickListKind List, int Index, const TWindowPick& Pick) {
  // An index out of range is ignored and leaves the change flag alone. Otherwise only the four
  // fields the window knows are overwritten in the stored record.
  if (Index < 1 || Index > Held(List)) return;
  TPickRecord& p = ListOf(List).Pick(Index);
  p.TraceNumber = Pick.TraceNumber;
  p.Distance = Pick.Distance;
  p.Time = Pick.Time;
  p.Code = Pick.Code;
  if (List == TPickListKind::Current) MarkCurrentChanged();
}

void AnalysisPickingCore::Clear(TPickListKind List) {
  CountOf(List) = 0;
  // clear() alone keeps the vector's capacity; shrink_to_fit asks for that memory back. The header
  // is left as it is, so layer number and list colour outlast the picks.
  ListOf(List).Picks.clear();
  ListOf(List).Picks.shrink_to_fit();
  // An emptied list counts as unchanged, so there is nothing left to save.
  if (List == TPickListKind::Current) Picks.PickListChanged = false;
}

int32_t AnalysisPickingCore::LayerNumber(TPickListKind List) const { return ListOf(List).Header.LayerNumber; }

void AnalysisPickingCore::SetListColor(TPickListKind List, TColorValue Color) {
  ListOf(List).Header.ListColor = Color;
}

bool AnalysisPickingCore::ChangedSinceLoadOrSave() const { return Picks.PickListChanged; }

void AnalysisPickingCore::TakeToolSettings(const TPickToolSettings& Settings) { ApplySettings(Settings); }

// ------------------------------------------------------------ undo copy

void AnalysisPickingCore::KeepUndoCopy() {
  // Only the held picks are copied, not records the vector may have beyond them. There is a single
  // undo level: each call overwrites the copy before it.
  const int32_t n = Held(TPickListKind::Current);
  Picks.UndoPickList.Header = Picks.PickList.Header;
  Picks.UndoPickList.Picks.assign(Picks.PickList.Picks.begin(), Picks.PickList.Picks.begin() + n);
  Picks.UndoPickCount = n;
}

void AnalysisPickingCore::RestoreUndoCopy() {
  // The copy is kept, so a second undo restores the same state again. KeepUndoCopy has to come
  // first: after FreeUndoCopy the copy counts 0 picks, and restoring it would empty the current
  // list.
  const int32_t n = PicksHeld(Picks.UndoPickCount, Picks.UndoPickList);
  Picks.PickList.Header = Picks.UndoPickList.Header;
  Picks.PickList.Picks.assign(Picks.UndoPickList.Picks.begin(), Picks.UndoPickList.Picks.begin() + n);
  Picks.PickCount = n;
  // Set even if the restored picks equal the saved ones, because the contents are not compared.
  MarkCurrentChanged();
}

void AnalysisPickingCore::FreeUndoCopy() {
  Picks.UndoPickCount = 0;
  Picks.UndoPickList.Picks.clear();
  Picks.UndoPickList.Picks.shrink_to_fit();
}

// ------------------------------------------------------------- editing

void AnalysisPickingCore::AddPick(const TAddPickRequest& Request, const TPickToolSettings& Settings,
                                  const TPickImages& Images) {
  ApplySettings(Settings);
  LineImages images(Images);
  double x = Request.Distance, time = Request.Time;
  float amplitude = Request.Amplitude;
  int32_t trace = Request.TraceNumber, sample = Request.SampleNumber;
  // Taken before the edit so that the count afterwards shows whether a pick was added or removed.
  const int32_t before = Held(TPickListKind::Current);
  // The one action becomes three flags, which this routine takes in the order set, remove, change;
  // FollowPhase below takes them as change, remove, set. The CMP lookup is used if either the
  // request or the panel asks for it.
  const TPickEditAction action = Request.Action;
  ::AddPick(false, Files.DataFileNames[1], x, time, amplitude, trace, sample, images.Image, images.Work, images.Slot,
            Picks.PickCount, Picks.PickList, action == TPickEditAction::Set, action == TPickEditAction::Remove,
            action == TPickEditAction::Change, Request.Continuous, false, Settings.ContinuousPick,
            Request.Cmp || Settings.CmpDisplay);
  // A change can alter a pick without altering the count, so it is marked regardless. For set and
  // remove the count decides: going from 12 to 13 marks the list, while a remove that leaves 12
  // does not.
  if (action == TPickEditAction::Change || Picks.PickCount != before) MarkCurrentChanged();
}

TFollowPhaseResult AnalysisPickingCore::FollowPhase(const TFollowPhaseRequest& Request,
                                                    const TPickToolSettings& Settings, const TPickImages& Images) {
  ApplySettings(Settings);
  // These options are part of the request, not of the panel settings, so ApplySettings does not
  // cover them.
  PickUi.AutoStart = Request.AutoStart;
  PickUi.AutoStop = Request.AutoStop;
  PickUi.LastPickStop = Request.LastPickStop;
  PickUi.PhaseFollowerDelay = Request.PhaseFollowerDelay;
  // The window calls with its follow button down; the window's events that
  // release the button while the follower runs take this back.
  PickUi.PhaseFollowerActive = true;
  LineImages images(Images);
  // Position, trace and sample are working copies that the follower moves along; what they hold
  // afterwards is returned as the last position, from which the window can go on with FromClick
  // false.
  double x = Request.StartDistance, time = Request.StartTime;
  // Trace and sample count from 1, so 0 means not given. StartTrace 40 is used as it is, while
  // StartTrace 0 with distance 12.5 takes the trace expected at 12.5. The sample is derived from
  // the time in the same way.
  int32_t trace = Request.StartTrace > 0 ? Request.StartTrace : ExpectedTraceOfDistance(x);
  int32_t sample = Request.StartSample > 0 ? Request.StartSample : SampleOfTime(time);
  int32_t window = Settings.PhaseFollowerMaxDiff, step = Settings.PickEveryNth;
  // Starts as true, so EndedWithoutAutoStop is reported unless the follower clears it.
  bool completed = true, stopped = false;
  const TPickEditAction action = Request.Action;
  ::FollowPhase(Request.DataFileName, x, time, Request.FromClick, completed, stopped, Request.PlotDelay,
                action == TPickEditAction::Change, action == TPickEditAction::Remove, action == TPickEditAction::Set,
                window, step, Picks.PickList, Picks.PickCount, images.Image, images.Work, sample, trace);
  // Marked without comparing counts, since following in change mode can alter picks while their
  // number stays the same.
  MarkCurrentChanged();
  TFollowPhaseResult result;
  result.EndedWithoutAutoStop = completed;
  result.StopRequested = stopped;
  result.LastTrace = trace;
  result.LastSample = sample;
  result.LastDistance = x;
  result.LastTime = time;
  return result;
}

int AnalysisPickingCore::FindNearestPick(double Distance, double Time, const TPickToolSettings& Settings) const {
  // Although the method is const, this writes the shared panel state; only the picker object
  // itself stays unchanged.
  ApplySettings(Settings);
  // The index starts at 0, the value the window reads as no pick found. The count is a copy, so
  // the search cannot alter PickCount. The routine takes time before distance, the reverse of this
  // method's order.
  int32_t index = 0, count = Picks.PickCount;
  ::FindNearestPick(1, false, false, 1, index, Picks.PickList, count, Time, Distance);
  return index;
}

void AnalysisPickingCore::InterpolatePicksBetween(const std::string& DataFileName, int Step, bool KeepLaterLast,
                                                  int Later, int Earlier, const TPickToolSettings& Settings,
                                                  const TPickImages& Images) {
  ApplySettings(Settings);
  LineImages images(Images);
  // The routine expects the earlier pick before the later one, the opposite of this method's
  // parameters. The list is marked only if the number of picks differs afterwards.
  const int32_t before = Held(TPickListKind::Current);
  ::InterpolatePicksBetween(DataFileName, images.Image, images.Work, images.Slot, Earlier, Later, Picks.PickCount,
                            Picks.PickList, true, KeepLaterLast, Step);
  if (Picks.PickCount != before) MarkCurrentChanged();
}

// ---------------------------------------------------------- files, drawing

bool AnalysisPickingCore::LoadPickFile(TPickListKind List, const TLoadPickRequest& Request) {
  std::string name = Request.FileName;
  bool error = false;
  const bool dataLoaded = Request.CheckAgainstProfile && !Files.DataFileNames[1].empty();
  ::LoadPickFile(CountOf(List), ListOf(List), error, name, Request.NewList, Request.IntoSaveDialog, false,
                 Request.Format, dataLoaded);
  return !error;
}

void AnalysisPickingCore::DrawPicks(TPickListKind List, bool AsSecondary, int First, int Last,
                                    const TPickToolSettings& Settings, const TPickImages& Images) {
  // First and Last are passed on unclipped, so the caller has to give a range that fits the chosen
  // list.
  ApplySettings(Settings);
  LineImages images(Images);
  ::DrawPicks(images.Image, images.Work, images.Slot, CountOf(List), ListOf(List), First, Last, false, false,
              AsSecondary, false);
}

void AnalysisPickingCore::DrawComponentPicks(int Component, int ComponentCount, double DistanceShift,
                                             const TPickToolSettings& Settings, const TPickImages& Images) {
  // The component's picks are collected in a local list, so the shift below moves only what is
  // drawn and the stored distances keep their values.
  TPickList component;
  int32_t count = 0;
  CopyPicksOfComponent(Picks.PickList, component, Picks.PickCount, count, 1, Picks.PickCount, ComponentCount,
                       Component);
  // Leaves before the settings are applied, so a component without picks changes neither the
  // picture nor the shared panel state.
  if (count < 1) return;
  // With a DistanceShift of 20, a pick at distance 30 is drawn at 10.
  for (int32_t j = 1; j <= count; ++j) component.Pick(j).Distance -= DistanceShift;
  ApplySettings(Settings);
  LineImages images(Images);
  ::DrawPicks(images.Image, images.Work, images.Slot, count, component, 1, count, false, false, false, false);
}

void AnalysisPickingCore::DrawPicksInCursorBands(const TPickBand& Row, const TPickBand& Column,
                                                 const TPickToolSettings& Settings, const TPickImages& Images) {
  ApplySettings(Settings);
  // The bands reach the routine through the shared state, as its argument list has no place for
  // them. They must be set before the call, whose last argument, true only here, asks for drawing
  // within the bands.
  PickUi.CursorRowBand = Row;
  PickUi.CursorColumnBand = Column;
  LineImages images(Images);
  ::DrawPicks(images.Image, images.Work, images.Slot, Picks.PickCount, Picks.PickList, 1, Picks.PickCount, false,
              false, false, true);
}

// ------------------------------------------------------------ list commands

void AnalysisPickingCore::SortPicks(TPickListKind List) {
  // Difference picks keep the order they were set in; secondary picks are never such pairs.
  ::SortPicks(List == TPickListKind::Secondary, CountOf(List), ListOf(List));
}

void AnalysisPickingCore::SortPicksByCode() { ::SortPicksByCode(false, Picks.PickCount, Picks.PickList); }

void AnalysisPickingCore::RemoveDoublePicks(const TPickToolSettings& Settings) {
  ApplySettings(Settings);
  // Removing picks shows in the count, so comparing it is enough to tell whether the list was
  // altered.
  const int32_t before = Held(TPickListKind::Current);
  ::RemoveDoublePicks(Picks.PickCount, Picks.PickList, false, 0, Settings.CurrentPickCode);
  if (Picks.PickCount != before) MarkCurrentChanged();
}

void AnalysisPickingCore::RemoveNonDoublePicks() {
  const int32_t before = Held(TPickListKind::Current);
  ::RemoveNonDoublePicks(Picks.PickCount, Picks.PickList);
  if (Picks.PickCount != before) MarkCurrentChanged();
}

void AnalysisPickingCore::FlipPicksInX(const std::string& /*DataFileName*/, const TPickToolSettings& Settings,
                                       const TPickImages& Images) {
  ApplySettings(Settings);
  LineImages images(Images);
  ::FlipPicksInX(images.Image, images.Work, images.Slot, true, Picks.PickList, Picks.PickCount);
  // A flip moves picks without changing their number, so a comparison of counts would miss it;
  // having any pick at all decides instead.
  if (Held(TPickListKind::Current) > 0) MarkCurrentChanged();
}

void AnalysisPickingCore::SetAllPickCodes(int32_t Code) {
  ::SetAllPickCodes(Held(TPickListKind::Current), Picks.PickList, Code);
  // Marked whenever picks are held, even if they all had this code already.
  if (Held(TPickListKind::Current) > 0) MarkCurrentChanged();
}

void AnalysisPickingCore::ChangePickCode(int32_t OldCode, int32_t NewCode, bool PickUseCode) {
  // Nothing happens while codes are not in use, or when both codes are equal: changing 3 to 3
  // returns without marking the list.
  if (!PickUseCode || OldCode == NewCode) return;
  ::ChangePickCode(Held(TPickListKind::Current), Picks.PickList, OldCode, NewCode);
  if (Held(TPickListKind::Current) > 0) MarkCurrentChanged();
}

void AnalysisPickingCore::CorrectPicksOnData(const std::string& DataFileName, int Mode,
                                             const TPickToolSettings& Settings, const TPickImages& Images) {
  ApplySettings(Settings);
  LineImages images(Images);
  // Corrections can move picks and leave the count as it was, so the test below marks the list if
  // it held picks before or if its count differs now.
  const int32_t before = Held(TPickListKind::Current);
  ::CorrectPicksOnData(DataFileName, images.Image, images.Work, images.Slot, 1, Picks.PickCount, Picks.PickCount,
                       Picks.PickList, true, true, Settings.PickUseCode, Settings.CurrentPickCode, Mode,
                       Settings.PhaseFollowerMaxDiff, false, 0, 0, 0);
  if (before > 0 || Picks.PickCount != before) MarkCurrentChanged();
}

void AnalysisPickingCore::CorrectPicksForSecondaryPicks(const TPickToolSettings& Settings,
                                                        const TPickImages& Images) {
  ApplySettings(Settings);
  LineImages images(Images);
  const int32_t n = Held(TPickListKind::Current);
  if (!Settings.PickUseCode) {
    ::CorrectPicksForSecondaryPicks(images.Image, images.Work, images.Slot, 1, n, Picks.PickCount, Picks.PickCount3,
                                    Picks.PickList, Picks.PickList3, true, true, false);
  } else {
    // With codes only the picks of the current code move: they are moved
    // apart from the others and their times taken back.
    TPickList ofCode;
    // Remembers where each extracted pick came from, as a 1-based position. With codes 1, 2, 1 and
    // current code 1, the positions are 1 and 3 and ofCode holds two picks.
    std::vector<int32_t> positions;
    for (int32_t j = 1; j <= n; ++j) {
      if (Picks.PickList.Pick(j).Code != Settings.CurrentPickCode) continue;
      ofCode.Picks.push_back(Picks.PickList.Pick(j));
      positions.push_back(j);
    }
    int32_t count = int32_t(positions.size());
    ::CorrectPicksForSecondaryPicks(images.Image, images.Work, images.Slot, 1, count, count, Picks.PickCount3, ofCode,
                                    Picks.PickList3, false, false, false);
    // In that example the first corrected time goes to pick 1, the second to pick 3, and pick 2
    // keeps its own. This relies on the correction keeping the order and number of the picks in
    // ofCode. As ofCode is only part of the list, the full list is drawn afterwards.
    for (size_t k = 0; k < positions.size(); ++k) Picks.PickList.Pick(positions[k]).Time = ofCode.Picks[k].Time;
    ::DrawPicks(images.Image, images.Work, images.Slot, Picks.PickCount, Picks.PickList, 1, Picks.PickCount, true,
                false, false, false);
  }
  // Both lists must hold picks: without secondary picks there is nothing to correct the current
  // ones by.
  if (n > 0 && Held(TPickListKind::Secondary) > 0) MarkCurrentChanged();
}

bool AnalysisPickingCore::PickSaveAvailable() const { return PickSaveDialogAvailable(); }

void AnalysisPickingCore::ShowPickSave(TColorValue PickColor) { ShowPickSaveDialog(PickColor); }

bool AnalysisPickingCore::AutoSaveOffered() const { return PickSaveAutomaticSaveTicked(); }

// The leading :: selects the free function. Without it the name would find this method, which
// would call itself without end.
void AnalysisPickingCore::AutoSaveCurrentPicks() { ::AutoSaveCurrentPicks(); }

bool AnalysisPickingCore::AutoPickAvailable() const { return AutoPickDialogAvailable(); }
void AnalysisPickingCore::ShowAutoPick(bool Show) { ShowAutoPickDialog(Show); }
// The dialog gets no values through this call, so the shared search area has to be updated before
// it is made.
void AnalysisPickingCore::AutoPickAreaChanged() { ::AutoPickAreaChanged(); }
void AnalysisPickingCore::AutoPickSlopeChanged() { ::AutoPickSlopeChanged(); }
void AnalysisPickingCore::DestroyAutoPick() { DestroyAutoPickDialog(); }
