/*
 * Declares the picking implementation behind the 2D window's AnalysisPicking interface. The class
 * has no fields of its own, so its methods work on shared pick state, and a second object would
 * see the same lists. The tool settings and pictures a call needs come in as arguments each time.
 * Most list operations name their list with TPickListKind, while the code, double-pick and
 * correction commands take no list argument.
 */
#pragma once
// The 2D window's picking on the picking subsystem: the current picks are
// PickList/PickCount, the secondary ones PickList3/PickCount3, and the pick
// panel's values reach the routines through the pick state they read
// (Picks, PickUi and the pick settings of GlobalSettings).
#include "analysis2d/AnalysisPicking.h"

class AnalysisPickingCore : public AnalysisPicking {
 public:
  // A constant yes, whereas pick saving and automatic picking have availability queries of their
  // own below, so a caller has to ask for those separately.
  bool Available() const override { return true; }

  int Count(TPickListKind List) const override;
  // The pick comes back by value, so a change to it reaches the list only when the caller hands it
  // to SetPick with the same list and index.
  TWindowPick Pick(TPickListKind List, int Index) const override;
  void SetPick(TPickListKind List, int Index, const TWindowPick& Pick) override;
  void Clear(TPickListKind List) override;
  int32_t LayerNumber(TPickListKind List) const override;
  void SetListColor(TPickListKind List, TColorValue Color) override;
  bool ChangedSinceLoadOrSave() const override;
  void TakeToolSettings(const TPickToolSettings& Settings) override;

  void KeepUndoCopy() override;
  void RestoreUndoCopy() override;
  void FreeUndoCopy() override;

  void AddPick(const TAddPickRequest& Request, const TPickToolSettings& Settings,
               const TPickImages& Images) override;
  TFollowPhaseResult FollowPhase(const TFollowPhaseRequest& Request, const TPickToolSettings& Settings,
                                 const TPickImages& Images) override;
  int FindNearestPick(double Distance, double Time, const TPickToolSettings& Settings) const override;

  bool LoadPickFile(TPickListKind List, const TLoadPickRequest& Request) override;
  void DrawPicks(TPickListKind List, bool AsSecondary, int First, int Last, const TPickToolSettings& Settings,
                 const TPickImages& Images) override;
  void DrawComponentPicks(int Component, int ComponentCount, double DistanceShift, const TPickToolSettings& Settings,
                          const TPickImages& Images) override;
  void DrawPicksInCursorBands(const TPickBand& Row, const TPickBand& Column, const TPickToolSettings& Settings,
                              const TPickImages& Images) override;
  // Later stands before Earlier, and both are plain int, so swapped arguments still compile.
  void InterpolatePicksBetween(const std::string& DataFileName, int Step, bool KeepLaterLast, int Later, int Earlier,
                               const TPickToolSettings& Settings, const TPickImages& Images) override;

  void SortPicks(TPickListKind List) override;
  void SortPicksByCode() override;
  void RemoveDoublePicks(const TPickToolSettings& Settings) override;
  void RemoveNonDoublePicks() override;
  void FlipPicksInX(const std::string& DataFileName, const TPickToolSettings& Settings,
                    const TPickImages& Images) override;
  void SetAllPickCodes(int32_t Code) override;
  // OldCode comes first and NewCode second; they share one type, so the compiler does not notice
  // an exchange.
  void ChangePickCode(int32_t OldCode, int32_t NewCode, bool PickUseCode) override;
  void CorrectPicksOnData(const std::string& DataFileName, int Mode, const TPickToolSettings& Settings,
                          const TPickImages& Images) override;
  void CorrectPicksForSecondaryPicks(const TPickToolSettings& Settings, const TPickImages& Images) override;

  bool PickSaveAvailable() const override;
  void ShowPickSave(TColorValue PickColor) override;
  bool AutoSaveOffered() const override;
  void AutoSaveCurrentPicks() override;
  bool AutoPickAvailable() const override;
  void ShowAutoPick(bool Show) override;
  void AutoPickAreaChanged() override;
  void AutoPickSlopeChanged() override;
  void DestroyAutoPick() override;
};
