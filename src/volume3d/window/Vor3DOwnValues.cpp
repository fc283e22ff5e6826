// The window's own values of the shared profile and display variables.
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/SharedValuesHolder.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

T3DOwnValues TakeShared() { return T3DOwnValues{Profile, Plot}; }

void PutShared(const T3DOwnValues& v) {
  Profile = v.Profile;
  CopyWindowDisplayValues(Plot, v.Plot);
}

}  // namespace

TVor3DAnalysis::OwnValuesScope::OwnValuesScope(TVor3DAnalysis& Window, bool SwapBack)
    : window_(Window), outer_(Window.ownDepth_++ == 0), swapBack_(SwapBack) {
  if (!outer_) return;
  // The window whose values these were keeps them before this one's come in.
  othersHolder_ = SharedValuesHolder();
  ClaimSharedValues(TValuesHolder::Interpretation3D);
  if (swapBack_) others_ = TakeShared();
  if (window_.ownKept_) PutShared(window_.own_);
}

TVor3DAnalysis::OwnValuesScope::~OwnValuesScope() {
  --window_.ownDepth_;
  if (!outer_) return;
  window_.own_ = TakeShared();
  window_.ownKept_ = true;
  if (!swapBack_) return;
  PutShared(others_);
  HandBackSharedValues(othersHolder_);
}

void TVor3DAnalysis::KeepPlotOptionsAsOwn() {
  if (ownKept_) CopyWindowDisplayValues(own_.Plot, Plot);
}
