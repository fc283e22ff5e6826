/*
 * Forwards the interface's pick and line-velocity calls to free functions of the same names, and
 * sets up the 3D cube form before it draws tomography rays. The single service object has no data
 * of its own and lives until the program ends, so installing or removing it only changes the
 * pointer given to SetRayRunServices.
 */
#include <string>

#include "shell/RayRunServicesImpl.h"
#include "modelling/RayRunServices.h"
#include "state/CubeViewState.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "traveltime/TravelTimeCore.h"
#include "velocity/AdaptationVelocity.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace {

class ShellRayRunServices : public RayRunServices {
 public:
  void FindMaxForwardReverseTimes(const TPickList& picks, int32_t count, float& maxForward,
                                  float& maxReverse) override {
    // The global routine also reports indices and shots that this interface has no place for; they
    // are dropped here.
    int32_t forwardIndex = 0, reverseIndex = 0, forwardShot = 0, reverseShot = 0;
    ::FindMaxForwardReverseTimes(picks, count, maxForward, maxReverse, forwardIndex, reverseIndex, forwardShot,
                                 reverseShot);
  }
  // Without the leading :: the name would resolve to this member, and the call would never return.
  void GetReceiverSpan(const TPickList& picks, int32_t count, float& x0, float& y0, float& start) override {
    ::GetReceiverSpan(picks, count, x0, y0, start);
  }
  void ResamplePicksEquidistant(TPickList& picks, TPickList& scratch, int32_t& count, float step) override {
    ::ResamplePicksEquidistant(picks, scratch, count, step);
  }
  void CheckForwardReversePicks(TPickList& picks, int32_t& count) override { ::CheckForwardReversePicks(picks, count); }
  void ComputeLineVelocity(float& length, float& velocity, float x, float t, float x0, float t0) override {
    ::ComputeLineVelocity(length, velocity, x, t, x0, t0);
  }
  void PlotTomographyRaysInto3DCube(const std::string& dataFile, bool showRayColors) override {
    CubeView.Cube3DPlotKind = 6;
    TCube3DForm* form = ShowCube3DForm(nullptr);
    // The colour range is the ray panel's "min.vel:"/"max.vel:".
    const TTomographyParameters& t = ModelRecords.TomographyParameters;
    form->TomographyVelocityMin = t.RayMinVelocity;
    form->TomographyVelocityMax = t.RayMaxVelocity;
    // Without a current model this is false; with one, wave type 9 gives false and 10 gives true.
    form->SeismicModel = LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType >= 10;
    std::string file = dataFile;
    form->PlotTomographyRaysInto3DCube(file, showRayColors);
  }
};

ShellRayRunServices shellRayRunServices;

}  // namespace

void InstallRayRunServices(bool on) { SetRayRunServices(on ? &shellRayRunServices : nullptr); }
