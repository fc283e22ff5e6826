/*
 * Gives the image windows a host that passes amplitude scaling and line changes on to the 2D
 * window's code.
 */
#include <memory>

#include "analysis2d/AnalysisImageWindow.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "display/SecondaryWindows.h"

namespace {

class AnalysisImageWindowHost : public ImageWindowHost {
 public:
  // Without a 2D window the free function changes the scale.
  void ChangeDisplayAmplitudeScale(float RelativeStep) override {
    if (DataAnalysis) DataAnalysis->ChangeDisplayAmplitudeScale(RelativeStep);
    else ::ChangeDisplayAmplitudeScale(RelativeStep);
  }
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
};

std::unique_ptr<AnalysisImageWindowHost> installedImageHost;

}  // namespace

void InstallAnalysisImageWindow(bool On) {
  if (installedImageHost) {
    // Unregistered before it is destroyed, so no pointer to a deleted host remains.
    SetImageWindowHost(nullptr);
    installedImageHost.reset();
  }
  if (!On) return;
  installedImageHost = std::make_unique<AnalysisImageWindowHost>();
  SetImageWindowHost(installedImageHost.get());
}
