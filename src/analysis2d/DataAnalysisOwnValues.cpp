// The 2D window's own values of the shared profile and display variables.
#include "analysis2d/DataAnalysisWindow.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/SharedValuesHolder.h"

struct TDataAnalysis::OwnValues {
  ProfileState profile;
  DisplaySettings plot;
  // The slots' ranges, views and margins: the 3D window draws its cuts
  // through slot 1.
  LineSlotState lineSlots;
  bool kept = false;
};

void TDataAnalysis::RegisterOwnValues() {
  own_ = std::make_shared<OwnValues>();
  OwnValues& own = *own_;
  RegisterValuesHolder(
      TValuesHolder::DataAnalysis,
      [&own] {
        own.profile = Profile;
        own.plot = Plot;
        own.lineSlots = Slots;
        own.kept = true;
      },
      [&own] {
        if (!own.kept) return;
        Profile = own.profile;
        CopyWindowDisplayValues(Plot, own.plot);
        Slots = own.lineSlots;
      });
}

void TDataAnalysis::ReleaseOwnValues() {
  RegisterValuesHolder(TValuesHolder::DataAnalysis, {}, {});
  if (SharedValuesHolder() == TValuesHolder::DataAnalysis) HandBackSharedValues(TValuesHolder::None);
}

void TDataAnalysis::ClaimOwnValues() { ClaimSharedValues(TValuesHolder::DataAnalysis); }
