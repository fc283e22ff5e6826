#pragma once
// The shot record behind a travel time, and the printed travel-time plot.
#include <QRect>
#include <string>

#include "platform/PrintDevice.h"
#include "traveltime/TravelTimePlot.h"

// Where the shot records are searched: the project's raw data headers
// ("*.par") or processed data headers (the filter with a last "T" made "R").
struct TShotRecordSearch {
  std::string Folder;  // <project>/rohdata or <project>/procdata
  std::string Mask;
  bool Raw = true;
};
TShotRecordSearch ShotRecordSearch(bool Raw, const std::string& SeisFileFilter);
// The data file of the first header (in directory order) whose shot position
// and lateral offset equal ShotX and ShotY within 1e-10; "" when none does.
// The header read last stays in the current-profile state.
std::string FindShotRecord(const TShotRecordSearch& Search, double ShotX, double ShotY);
// PickList := the travel times of the shot at ShotPosition, ShotOffset.
void CollectShotPicks();

// The name the travel-time print is published under.
inline constexpr const char* kTravelTimePrintName = "traveltimes";

// Prints the window's travel times, unzoomed, on Device with the print
// settings; false when the device or the layout failed (reported). DataArea:
// where the plot's data area went on the page, in device pixels.
bool PrintTravelTimePlot(PrintDevice& Device, const TTravelTimePlotControls& Controls, QRect* DataArea = nullptr);
