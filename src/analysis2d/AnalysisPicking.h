#pragma once
// What the 2D window asks of the picking subsystem: the pick lists, the
// editing at a pressed point, the phase follower, pick files, drawing and the
// list operations of the pick panel. The program's composition installs the
// picking subsystem's; without it (the window tested alone) the window keeps
// its pick tool disabled.
#include <QImage>
#include <cstdint>
#include <string>

#include "state/DisplaySettings.h"
#include "state/PickUiState.h"

// The current picks of the primary line, or the secondary (comparison) picks.
enum class TPickListKind { Current, Secondary };
// The edit action of a press: the tool bar's "set", "change" and "remove".
enum class TPickEditAction { Set, Change, Remove };

// A pick as the window sees it.
struct TWindowPick {
  int32_t TraceNumber = 0;
  double Distance = 0, Time = 0;
  int32_t Code = 0;
};

// The pick panel's values that new and edited picks take.
struct TPickToolSettings {
  int32_t CurrentPickCode = 0;
  int32_t PickEveryNth = 1;
  int32_t PhaseFollowerMaxDiff = 5;
  float PickVelocity = 0;
  bool PickUseCode = false, PickUseLayerShowColors = false;
  // Colour of the active picks (the "color" button) and of the others.
  TColorValue ActiveColor = 0, InactiveColor = 0, SecondaryColor = 0;
  // The pick mode and the boxes that picks are set, corrected and drawn by.
  bool ContinuousPick = false, DifferencePick = false;
  bool PickAutoCorrect = false;  // "auto cor."
  int32_t CorrectPicks = 0;      // item of the correction box
  bool ChangePickPosition = false, ShowPickCode = false, PickCodeTransparent = false;
  bool SecPicksUseLayerShowColors = false;
  bool CmpDisplay = false;  // the CMP button is down
};

// The picture of a line and its working copy, the picture without picks that
// a redraw of all picks starts from. Drawing goes into the picture; without a
// working copy nothing is restored.
struct TPickImages {
  QImage* Image = nullptr;
  QImage* Work = nullptr;
  int Slot = 1;
};

// A press (or a continuous-picking move) at a trace and sample of a line.
struct TAddPickRequest {
  int32_t TraceNumber = 0, SampleNumber = 0;
  double Distance = 0, Time = 0;
  float Amplitude = 0;
  TPickEditAction Action = TPickEditAction::Set;
  bool Cmp = false;         // traces looked up through the CMP sort numbers
  bool Continuous = false;  // the button is held: the traces since the last position are filled
};

struct TFollowPhaseRequest {
  std::string DataFileName;
  double StartDistance = 0, StartTime = 0;
  // The pressed trace and sample, or the last followed ones when the
  // follower goes on (FromClick false).
  int32_t StartTrace = 0, StartSample = 0;
  bool FromClick = true;
  int PlotDelay = 2;
  TPickEditAction Action = TPickEditAction::Set;
  int PhaseFollowerDelay = 0;
  bool AutoStop = false, AutoStart = false, LastPickStop = false;
  // Last trace shown on image 1: the follower stops there.
  int32_t LastShownTrace = 0;
};
struct TFollowPhaseResult {
  bool EndedWithoutAutoStop = false;  // no stop marker, marker change or last pick stopped it
  bool StopRequested = false;
  int32_t LastTrace = 0, LastSample = 0;
  double LastDistance = 0, LastTime = 0;
};

// Reading a pick file into a list.
struct TLoadPickRequest {
  std::string FileName;
  int Format = 1;                // 1 pick data, 2 two columns, 3 tomography, 6 columns, 7 differences, 8 free
  bool NewList = true;           // false appends
  bool IntoSaveDialog = false;   // the name goes into the pick save dialog
  bool CheckAgainstProfile = false;
};

class AnalysisPicking {
 public:
  virtual ~AnalysisPicking() = default;
  // False until the picking subsystem is part of the program.
  virtual bool Available() const { return false; }

  // The lists (indices 1-based).
  virtual int Count(TPickListKind /*List*/) const { return 0; }
  virtual TWindowPick Pick(TPickListKind /*List*/, int /*Index*/) const { return {}; }
  virtual void SetPick(TPickListKind /*List*/, int /*Index*/, const TWindowPick& /*Pick*/) {}
  virtual void Clear(TPickListKind /*List*/) {}
  virtual int32_t LayerNumber(TPickListKind /*List*/) const { return 0; }
  virtual void SetListColor(TPickListKind /*List*/, TColorValue /*Color*/) {}
  // True when the current picks changed since they were last loaded or saved.
  virtual bool ChangedSinceLoadOrSave() const { return false; }
  // The panel as it is now, for the calls that take no settings.
  virtual void TakeToolSettings(const TPickToolSettings& /*Settings*/) {}

  // The undo copy: taken at a press, put back by "undo", freed with the window.
  virtual void KeepUndoCopy() {}
  virtual void RestoreUndoCopy() {}
  virtual void FreeUndoCopy() {}

  // Editing at a point, drawn on line 1.
  virtual void AddPick(const TAddPickRequest& /*Request*/, const TPickToolSettings& /*Settings*/,
                       const TPickImages& /*Images*/) {}
  // Lets the message loop run while it follows; stops at Flags.CancelFlag.
  virtual TFollowPhaseResult FollowPhase(const TFollowPhaseRequest& /*Request*/, const TPickToolSettings& /*Settings*/,
                                         const TPickImages& /*Images*/) {
    return {};
  }
  // Index of the pick nearest to a distance and time (0: none).
  virtual int FindNearestPick(double /*Distance*/, double /*Time*/, const TPickToolSettings& /*Settings*/) const {
    return 0;
  }

  // False (the reader has told the user) when the file could not be read.
  virtual bool LoadPickFile(TPickListKind /*List*/, const TLoadPickRequest& /*Request*/) { return false; }
  // Picks First..Last of a list into a line's picture and its working copy.
  virtual void DrawPicks(TPickListKind /*List*/, bool /*AsSecondary*/, int /*First*/, int /*Last*/,
                         const TPickToolSettings& /*Settings*/, const TPickImages& /*Images*/) {}
  // The current picks on the traces of one component of a shot sorted by
  // components (trace t is component (t - 1) mod ComponentCount), moved by
  // DistanceShift to where that component's image draws its traces.
  virtual void DrawComponentPicks(int /*Component*/, int /*ComponentCount*/, double /*DistanceShift*/,
                                  const TPickToolSettings& /*Settings*/, const TPickImages& /*Images*/) {}
  // The current picks inside the two cursor bands, which the mouse move has
  // just restored from the working copy.
  virtual void DrawPicksInCursorBands(const TPickBand& /*Row*/, const TPickBand& /*Column*/,
                                      const TPickToolSettings& /*Settings*/, const TPickImages& /*Images*/) {}
  // Picks on the traces strictly between picks Earlier and Later whose number
  // is divisible by Step; KeepLaterLast moves pick Later behind them.
  virtual void InterpolatePicksBetween(const std::string& /*DataFileName*/, int /*Step*/, bool /*KeepLaterLast*/,
                                       int /*Later*/, int /*Earlier*/, const TPickToolSettings& /*Settings*/,
                                       const TPickImages& /*Images*/) {}

  // List commands of the pick panel.
  virtual void SortPicks(TPickListKind /*List*/) {}
  virtual void SortPicksByCode() {}
  virtual void RemoveDoublePicks(const TPickToolSettings& /*Settings*/) {}
  virtual void RemoveNonDoublePicks() {}
  virtual void FlipPicksInX(const std::string& /*DataFileName*/, const TPickToolSettings& /*Settings*/,
                            const TPickImages& /*Images*/) {}
  virtual void SetAllPickCodes(int32_t /*Code*/) {}
  virtual void ChangePickCode(int32_t /*OldCode*/, int32_t /*NewCode*/, bool /*PickUseCode*/) {}
  // Modes 0..5 of the correction box, 10 picks at markers, -2 perpendicular picks.
  virtual void CorrectPicksOnData(const std::string& /*DataFileName*/, int /*Mode*/,
                                  const TPickToolSettings& /*Settings*/, const TPickImages& /*Images*/) {}
  virtual void CorrectPicksForSecondaryPicks(const TPickToolSettings& /*Settings*/, const TPickImages& /*Images*/) {}

  // The pick save dialog and the automatic picker.
  virtual bool PickSaveAvailable() const { return false; }
  virtual void ShowPickSave(TColorValue /*PickColor*/) {}
  // "automatic save" is ticked in the pick save dialog.
  virtual bool AutoSaveOffered() const { return false; }
  // Saves with the automatic name in each automatic format that is ticked.
  virtual void AutoSaveCurrentPicks() {}
  virtual bool AutoPickAvailable() const { return false; }
  virtual void ShowAutoPick(bool /*Show*/) {}
  // The dragged search area (AutoPickParameters) changed: the dialog shows it.
  virtual void AutoPickAreaChanged() {}
  virtual void AutoPickSlopeChanged() {}
  virtual void DestroyAutoPick() {}
};

AnalysisPicking& CurrentAnalysisPicking();
// nullptr restores the default; returns the one installed before.
AnalysisPicking* SetAnalysisPicking(AnalysisPicking* Picking);
