#include "shell/CmpWindowTools.h"

#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/Paths.h"
#include "geometry/FileHeaderWindow.h"
#include "processing/FKFilterSteps.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

bool FilterCmpUpgoingWaves(const std::string& GatherFileName, const std::string& OutputDataFileName) {
  // The flow runs on slot 1 and the step state: both belong to the 2D window.
  const ProfileState profile = Profile;
  const DisplaySettings plot = Plot;
  const ProfileFileNames files = Files;
  const CurrentStepState step = CurrentStep;
  Files.DataFileNames[1] = GatherFileName;
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(GatherFileName);
  ReadParameterFile(1, 1, 0);
  bool ok = !Flags.ParameterFileReadError;
  if (ok) {
    std::error_code ec;
    std::filesystem::remove(FromStoredName(OutputDataFileName), ec);
    BeginLongOperation();
    StartStatusReport();
    ok = RunLinePartsFKFlow(2, Profile.NumberOfTraces, OutputDataFileName,
                            HeaderFileNameFromDataName(OutputDataFileName));
    EndLongOperation();
    ok = ok && std::filesystem::exists(FromStoredName(OutputDataFileName), ec);
  }
  Profile = profile;
  Plot = plot;
  Files = files;
  CurrentStep = step;
  return ok;
}

bool EditCmpGatherHeader(QWidget* Parent, const std::string& DataFileName) {
  // The editor works on slot 1 and the current header.
  const ProfileState profile = Profile;
  const DisplaySettings plot = Plot;
  const ProfileFileNames files = Files;
  Files.DataFileNames[1] = DataFileName;
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(DataFileName);
  ReadParameterFile(1, 1, 0);
  bool saved = false;
  if (!Flags.ParameterFileReadError) {
    HeaderWindows.FileHeaderSaved = false;
    TFileHeader editor(Parent);
    editor.exec();
    saved = HeaderWindows.FileHeaderSaved;
  }
  Profile = profile;
  Plot = plot;
  Files = files;
  return saved;
}
