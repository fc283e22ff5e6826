#pragma once
// What the pick save dialog and the pick exports share with the windows around
// them: the GN direction classes and amplitude settings, the borehole track
// file, who opened the dialog, and the result names the views read back.
#include <array>
#include <cstdint>
#include <string>

// Direction classes of the GN migration: class i holds the codes from
// (i - 1) x 25 on.
constexpr int kGNDirectionClasses = 400;
constexpr int kGNCodesPerClass = 25;

struct PickExportState {
  std::array<int32_t, kGNDirectionClasses + 1> GNDirectionAngles{};  // [1..400], degrees
  int32_t GNAmplitudeClassCount = 9;
  float GNReferenceAmplitude = 2048;
  // The class code the GN migration works on (the angle file save leaves the
  // last row's code here).
  int32_t GNMigrationClassCode = 0;
  // The last GN migration result; the 3D point view and the borehole view read it.
  std::string GNMigDataFileName;
  // The borehole track file of the 2D window's borehole line or of the save.
  std::string BoreholeFileName;
  // 1 when the 3D interpretation window opened the pick save dialog, 0 for the 2D window.
  int32_t PicksFrom3DWindow = 0;
  // 1 when the pick save dialog opened the borehole view.
  int32_t BoreholeFromPickSave = 0;
};

extern PickExportState PickExport;

void ResetPickExportState();
