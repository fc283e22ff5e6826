#pragma once
// What the travel-time analysis window needs of the folders above and beside
// it, installed at start-up: the main window's launcher button and the line
// velocity of the velocity subsystem.
#include <functional>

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

// Length and apparent velocity (in the velocity unit shown to the user) of a
// line from (X1, T1) to (X2, T2). Without a hook the velocity read-out stays empty.
using TravelTimeLineVelocityHook =
    std::function<void(float& Length, float& Velocity, double X1, double T1, double X2, double T2)>;
void SetTravelTimeLineVelocityHook(TravelTimeLineVelocityHook hook);
// False when no hook is installed.
bool TravelTimeLineVelocity(float& Length, float& Velocity, double X1, double T1, double X2, double T2);
