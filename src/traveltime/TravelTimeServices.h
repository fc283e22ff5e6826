#pragma once
// What the travel-time analysis window needs of the folders above and beside
// it, installed at start-up: the main window's launcher button and its global settings.
class TravelTimeServices {
 public:
  virtual ~TravelTimeServices() = default;
  // The window closed: the main window raises its launcher button.
  virtual void ReleaseLauncherButton() {}
  virtual void ShowGlobalSettings() {}
};

TravelTimeServices& CurrentTravelTimeServices();
// nullptr restores the default; returns the one installed before.
TravelTimeServices* SetTravelTimeServices(TravelTimeServices* services);
