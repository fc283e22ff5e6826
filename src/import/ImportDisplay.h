#pragma once
// The windows that show a finished conversion (ImportDisplayTarget 0 the 2D
// window, 1 the 3D window), installed by the window that starts it. Until one
// is installed, a profile to show is "not available yet".
#include <cstdint>
#include <string>

class ImportDisplayServices {
 public:
  virtual ~ImportDisplayServices() = default;
  // The 2D window's file-information label of Slot shows Text when its
  // "file info" item is checked.
  virtual void ShowFileInformation(int32_t /*Slot*/, const std::string& /*Text*/) {}
  // Lays the 2D window's images out anew (after a switch to two lines).
  virtual void GenerateBoxSizes() {}
  // The 2D window loads and shows NewDataFileName in line slot ImportTargetSlot.
  virtual void LoadImportedProfile();
  // The 3D window loads FileName.
  virtual void LoadImported3DFile(const std::string& FileName);
};

ImportDisplayServices& CurrentImportDisplayServices();
// nullptr restores the default; returns the services installed before.
ImportDisplayServices* SetImportDisplayServices(ImportDisplayServices* services);
