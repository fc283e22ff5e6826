// The window's own values of the shared profile and display variables.
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

void TakeAmplitudeScales(T3DOwnValues& v) {
  const DisplaySettings& d = Plot;
  v.PlotScale = d.PlotScale;
  v.AmplitudeZeroLevel = d.AmplitudeZeroLevel;
  v.PlotScaleNormalized = d.PlotScaleNormalized;
  v.WiggleScale = d.WiggleScale;
  v.WiggleScaleNorm = d.WiggleScaleNorm;
}

T3DOwnValues TakeShared() {
  T3DOwnValues v;
  v.Profile = Profile;
  const DisplaySettings& d = Plot;
  v.XAxisCaption = d.XAxisCaption;
  v.YAxisCaption = d.YAxisCaption;
  v.DepthAxisCaption = d.DepthAxisCaption;
  v.MediumVelocity = d.MediumVelocity;
  TakeAmplitudeScales(v);
  return v;
}

void PutShared(const T3DOwnValues& v) {
  Profile = v.Profile;
  DisplaySettings& d = Plot;
  d.XAxisCaption = v.XAxisCaption;
  d.YAxisCaption = v.YAxisCaption;
  d.DepthAxisCaption = v.DepthAxisCaption;
  d.MediumVelocity = v.MediumVelocity;
  d.PlotScale = v.PlotScale;
  d.AmplitudeZeroLevel = v.AmplitudeZeroLevel;
  d.PlotScaleNormalized = v.PlotScaleNormalized;
  d.WiggleScale = v.WiggleScale;
  d.WiggleScaleNorm = v.WiggleScaleNorm;
}

}  // namespace

TVor3DAnalysis::OwnValuesScope::OwnValuesScope(TVor3DAnalysis& Window, bool SwapBack)
    : window_(Window), outer_(Window.ownDepth_++ == 0), swapBack_(SwapBack) {
  if (!outer_) return;
  if (swapBack_) others_ = TakeShared();
  if (window_.ownKept_) PutShared(window_.own_);
}

TVor3DAnalysis::OwnValuesScope::~OwnValuesScope() {
  --window_.ownDepth_;
  if (!outer_) return;
  window_.own_ = TakeShared();
  window_.ownKept_ = true;
  if (swapBack_) PutShared(others_);
}

void TVor3DAnalysis::KeepAmplitudeScalesAsOwn() {
  if (ownKept_) TakeAmplitudeScales(own_);
}
