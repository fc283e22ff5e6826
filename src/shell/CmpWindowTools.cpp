#include <filesystem>

#include "shell/CmpWindowTools.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/FileLinks.h"
#include "platform/Paths.h"
#include "geometry/FileHeaderWindow.h"
#include "processing/FKFilterSteps.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

// Slot 1, the current header and the step state belong to the 2D window; the
// CMP window's tools borrow them and put them back.
class KeepTwoDWindowState {
 public:
  ~KeepTwoDWindowState() {
    Profile = profile_;
    Plot = plot_;
    Files = files_;
    CurrentStep = step_;
  }

 private:
  const ProfileState profile_ = Profile;
  const DisplaySettings plot_ = Plot;
  const ProfileFileNames files_ = Files;
  const CurrentStepState step_ = CurrentStep;
};

}  // namespace

bool FilterCmpUpgoingWaves(const std::string& GatherFileName, const std::string& OutputDataFileName) {
  // The flow runs on slot 1 and the step state.
  const KeepTwoDWindowState keep;
  Files.DataFileNames[1] = GatherFileName;
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(GatherFileName);
  ReadParameterFile(1, 1, 0);
  bool ok = !Flags.ParameterFileReadError;
  if (ok) {
    std::error_code ec;
    // Through a link the file it leads to goes; the link stays for the new one.
    const std::filesystem::path file = FileBehindLinks(FromStoredName(OutputDataFileName), ec);
    if (!ec) std::filesystem::remove(file, ec);
    BeginLongOperation();
    StartStatusReport();
    ok = RunLinePartsFKFlow(2, Profile.NumberOfTraces, OutputDataFileName,
                            HeaderFileNameFromDataName(OutputDataFileName));
    EndLongOperation();
    ok = ok && std::filesystem::exists(FromStoredName(OutputDataFileName), ec);
  }
  return ok;
}

bool EditCmpGatherHeader(QWidget* Parent, const std::string& DataFileName) {
  // The editor works on slot 1 and the current header.
  const KeepTwoDWindowState keep;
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
  return saved;
}
