/*
 * Brings requests from other windows into the point view. Each of the three ways in first sets
 * CubeView.Cube3DPlotKind, then gets the form from ShowCube3DForm and has it plot, so the kind is
 * already in place when the form opens. For the pick save dialog a service object is put in front
 * of the installed one; it serves the point view calls itself and passes the others on.
 */
#include "volume3d/pointview/PointViewServices.h"

#include "picking/PickSaveServices.h"
#include "state/CubeViewState.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointViewData.h"

namespace {

// previous_ is not owned. While it is null, the queries are answered by the base class.
class PointViewPickSave : public PickSaveServices {
 public:
  bool ThreeComponentAnglesAvailable() const override {
    return previous_ ? previous_->ThreeComponentAnglesAvailable() : PickSaveServices::ThreeComponentAnglesAvailable();
  }
  void ThreeComponentAngle(const std::string& DataFileName, int32_t Trace, int32_t Sample, double& Angle) override {
    if (previous_) previous_->ThreeComponentAngle(DataFileName, Trace, Sample, Angle);
    else PickSaveServices::ThreeComponentAngle(DataFileName, Trace, Sample, Angle);
  }
  void ShowVelocityDepthChart(int32_t Count) override {
    if (previous_) previous_->ShowVelocityDepthChart(Count);
    else PickSaveServices::ShowVelocityDepthChart(Count);
  }
  bool BoreholeLineShown() const override {
    return previous_ ? previous_->BoreholeLineShown() : PickSaveServices::BoreholeLineShown();
  }
  void ShowBoreholeView() override {
    if (previous_) previous_->ShowBoreholeView();
    else PickSaveServices::ShowBoreholeView();
  }
  void CloseBoreholeView() override {
    if (previous_) previous_->CloseBoreholeView();
  }
  void ShowMigrationIn3DPointView(const std::string& AxisFile, const std::string& ResultFile) override {
    CubeView.Cube3DPlotKind = 5;
    TCube3DForm* form = ShowCube3DForm(nullptr);
    form->PlotXYZCoordinatesOfBoreholeANDGNMigData(AxisFile, ResultFile);
  }
  void Close3DPointView() override { CloseCube3DForm(); }

  PickSaveServices* previous_ = nullptr;
};

}  // namespace

void InstallPointViewForPickSave(bool Install) {
  static PointViewPickSave pointView;
  if (!Install) {
    // Taken out as it was put in: it must not go on handing calls to
    // services that end after it (a window's, a composition's).
    if (&CurrentPickSaveServices() == &pointView) SetPickSaveServices(pointView.previous_);
    pointView.previous_ = nullptr;
    return;
  }
  // A second installation gets pointView itself back. Storing that as previous_ would make each
  // forwarded call end in itself without limit, so the first predecessor is kept.
  PickSaveServices* previous = SetPickSaveServices(&pointView);
  if (previous != &pointView) pointView.previous_ = previous;
}

TCube3DForm* ShowSourcesAndReceiversInPointView(const std::string& DataFile) {
  CubeView.Cube3DPlotKind = 4;
  TCube3DForm* form = ShowCube3DForm(nullptr);
  std::string file = DataFile;
  form->PlotXYZCoordinatesOfSourceAndReceiverInto3DCube(file);
  return form;
}

TCube3DForm* ShowCombinedPicksInPointView(QWidget* Owner, const TPointViewAxis& X, const TPointViewAxis& Y,
                                          const TPointViewAxis& Time) {
  CubeView.Cube3DPlotKind = 3;
  TCube3DForm* form = ShowCube3DForm(Owner);
  TPointViewGrid grid;
  // With a count of 0 on one axis there is no grid; the form is still opened and returned, but no
  // picks are plotted.
  if (PointViewGridOf(X, Y, Time, grid)) form->PlotCombinedPicksInto3DCube(grid);
  return form;
}
