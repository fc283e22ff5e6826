#pragma once
// The program-wide state of the tomography runs: the x offset of large data
// coordinates, the unit factor of the current run, the surface rows of the
// start raster, the files chosen by the last "load data" and the lines the
// runs leave for the modelling window's report memo.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kTopRowColumns = 32000;  // raster columns 1..32000

struct TomographyState {
  double TomographyXOffset = 0;     // a whole multiple of 1,000,000
  float TomographyUnitFactor = 1;   // F of the running 2D run
  std::vector<int32_t> TopRow = std::vector<int32_t>(kTopRowColumns + 1, 0);  // [1..32000]
  std::vector<std::string> SelectedDataFiles;  // of the last "load data" dialog
  std::vector<std::string> Memo1;              // report memo of the modelling window
  bool Memo1Visible = false;
  // The batch run answers the confidence name itself.
  bool BatchRunning = false;
};

extern TomographyState Tomography;

constexpr char kDummyTomographyFileName[] = "DUMMY.TOM";

void ResetTomographyState();
