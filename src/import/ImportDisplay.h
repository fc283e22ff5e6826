#pragma once
// The windows that show a finished conversion (ImportDisplayTarget 0 the 2D
// window, 1 the 3D window), installed by the window that starts it; a
// conversion without a window shows nothing.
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
  virtual void LoadImportedProfile() = 0;
  // The 3D window loads FileName.
  virtual void LoadImported3DFile(const std::string& FileName) = 0;
  // A "MALA RD6" import has begun grid line LineNumber of Component (1 the
  // lines along Y, 2 along X) with TracesPerLine traces; the 3D scan window
  // shows it when it is open, and the line distance Text at the first line.
  virtual void ShowScanAssemblyLine(int32_t /*Component*/, int32_t /*TracesPerLine*/, int32_t /*LineNumber*/) {}
  virtual void ShowScanAssemblyLineIncrement(const std::string& /*Text*/) {}
};

ImportDisplayServices& CurrentImportDisplayServices();
// Returns the services installed before (nullptr: none).
ImportDisplayServices* SetImportDisplayServices(ImportDisplayServices* services);
