#pragma once
// What the pick save dialog and its exports ask of windows that other
// subsystems build: the three-component analysis of the 2D window, the chart
// window, the borehole view and the 3D point view, installed by the program's
// composition. Without them the dialog keeps "angles" disabled, and what
// needs one of the windows throws.
#include <cstdint>
#include <string>

class PickSaveServices {
 public:
  virtual ~PickSaveServices() = default;

  // The polarisation angle (degrees) at Sample of trace Trace of DataFileName.
  virtual bool ThreeComponentAnglesAvailable() const { return false; }
  virtual void ThreeComponentAngle(const std::string& DataFileName, int32_t Trace, int32_t Sample, double& Angle);

  // The chart window with the crosshole export's apparent velocities
  // (TraceData3) over the shot depths (TraceData4) of picks 1..Count.
  virtual void ShowVelocityDepthChart(int32_t Count);

  // The 2D window's borehole line is shown (its "Borehole1" item is checked).
  virtual bool BoreholeLineShown() const { return false; }
  // The borehole view with the migration result, opened from the save.
  virtual void ShowBoreholeView();
  virtual void CloseBoreholeView() {}

  // The 3D point view with the borehole axis file and a migration result.
  virtual void ShowMigrationIn3DPointView(const std::string& AxisFile, const std::string& ResultFile);
  virtual void Close3DPointView() {}
};

PickSaveServices& CurrentPickSaveServices();
// Returns the one installed before (nullptr: none).
PickSaveServices* SetPickSaveServices(PickSaveServices* Services);
