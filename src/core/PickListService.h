#pragma once
// The repairs of the current pick list that core dialogs ask of the picking
// subsystem, which installs its implementation at start-up.
class PickListService {
 public:
  virtual ~PickListService() = default;
  // Trace number of every pick from its distance.
  virtual void UpdatePickTraceNumbers() = 0;
  // Distance of every pick from its trace number.
  virtual void UpdatePickDistances() = 0;
};

// nullptr while no picking subsystem is installed.
PickListService* CurrentPickListService();
PickListService* SetPickListService(PickListService* service);
