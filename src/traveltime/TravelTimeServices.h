#pragma once
// What the travel-time analysis window needs of the folders above and beside
// it, installed by the program's composition: the main window's launcher
// button, the modelling window, the 3D point view and the line choice.
#include <string>

class QWidget;
struct TTimeTermPointGrid;

// The start model's settings for the modelling window's controls.
struct TModellingWindowPresets {
  std::string WaveTypeText;  // "electromagnetic" or "seismic(elastic)"
  bool Topography = false, Altitude = false;
  std::string AltitudeReferenceText;
};

class TravelTimeServices {
 public:
  virtual ~TravelTimeServices() = default;
  // The window closed: the main window raises its launcher button.
  virtual void ReleaseLauncherButton() {}
  // Creates the modelling window when absent (owner: Owner), fills the
  // controls from Presets when given, and shows it; the window reacts to
  // GlobalSettings.ModellingStartRequest when it is shown and resets it.
  virtual void ShowModellingWindow(QWidget* Owner, const TModellingWindowPresets* Presets);
  // The 3D point view draws the points of PickList2 in the grid given
  // (plot kind 3).
  virtual void ShowCubePointView(QWidget* Owner, const TTimeTermPointGrid& Grid);
  // The interactive line choice in its "show pick xy-projection" mode on PickList.
  virtual void ShowPickXYProjection(QWidget* Owner);
};

TravelTimeServices& CurrentTravelTimeServices();
// Returns the one installed before (nullptr: none). Without one the window
// releases no launcher, and its commands that need one throw.
TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services);
