#pragma once
// What the program sets once at start: the face, the module flags and the
// title it runs under.
#include <cstdint>
#include <string>

enum class StartFace { Full, Lumox2D, Crosshole };

struct StartupStateData {
  bool Module2DAvailable = true, ModuleCMPAvailable = true, Module3DAvailable = true,
       ModuleModellingAvailable = true, ModuleTravelTimeAvailable = true;
  bool FirstActivationPending = true;
  int32_t MaxTracesPerFile = 1048576;
  // The help of the running face ("VorlenW.CHM" or "Vorlen2DLumox.CHM").
  std::string HelpFile;
  // The application title: the face's title, with "_" for a second copy.
  std::string ApplicationTitle;
};

extern StartupStateData Startup;

void ResetStartupState();
