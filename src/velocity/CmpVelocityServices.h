#pragma once
// What the CMP velocity analysis window needs of the folders above it,
// installed by the program's composition: the launcher buttons it raises when
// it closes, the global settings, printer set-up and print settings dialogs,
// pick files, the header editor and the up-going wave filter. Without them
// the window raises no launcher and its commands that need one throw.
#include <string>
#include <vector>

// A travel-time pick as the window uses it.
struct TNmoTravelTime {
  double ShotX = 0, ShotY = 0, ReceiverX = 0, ReceiverY = 0, Distance = 0, Time = 0;
  int32_t Code = 0;
};

class CmpVelocityServices {
 public:
  virtual ~CmpVelocityServices() = default;
  // The window closed: the main window's launcher and the 2D window's
  // "velocity analysis" button are raised.
  virtual void ReleaseLaunchers() {}
  virtual void ShowGlobalSettings();
  virtual void ShowPrinterSetup();
  // Pick file FileName read with the filter index of the dialog; false after
  // a message.
  virtual bool LoadTravelTimes(const std::string& FileName, int32_t FilterIndex, std::vector<TNmoTravelTime>& Picks,
                               std::string& DistanceDimension, std::string& TimeDimension);
  // The file-header editor on the gather's header, shown modally; true when
  // the editor saved new values.
  virtual bool EditFileHeader(const std::string& DataFileName);
  // The up-going wave field of a VSP gather (an f-k filter over its traces)
  // into OutputDataFileName; false when not written.
  virtual bool FilterUpgoingWaves(const std::string& GatherFileName, const std::string& OutputDataFileName);
  // The 2D window's "&FileInfo": the file lines above the images are written.
  virtual bool FileInfoShown();
};

CmpVelocityServices& CurrentCmpVelocityServices();
// Returns the one installed before (nullptr: none).
CmpVelocityServices* SetCmpVelocityServices(CmpVelocityServices* services);
