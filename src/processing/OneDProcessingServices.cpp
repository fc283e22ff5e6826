/*
 * Gives the step dialog its access to velocity files and to the other windows. The velocity
 * functions wrap calls that report trouble through an error argument, a flag or an empty file, and
 * turn each into a plain true or false. The windows are reached through one replaceable host
 * pointer, which falls back to a default host.
 */
#include <filesystem>

#include "processing/OneDProcessingServices.h"
#include "core/AdaptationFiles.h"
#include "core/HeaderRecord.h"
#include "platform/FileLinks.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/VelocityDataFile.h"
#include "processing/VelocityFileView.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/VelocityModelState.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModels.h"
#include "velocity/VelocityTraces.h"

void OneDProcessingHost::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

bool ReadStepVelocityModelList(const std::string& FileName) {
  bool error = false;
  Read2DModelFile(VelocityModels.VelocityModelFileList, VelocityModels.VelocityModelFileCount, FileName, error);
  return !error;
}

bool LoadStepAdaptationFile(const std::string& FileName) {
  bool error = false;
  float xWeight = 1;
  ::LoadAdaptationFile(FileName, error, xWeight, true);
  return !error;
}

bool ResampleStepVelocityFile(const std::string& Source, const std::string& Target) {
  std::error_code ec;
  // Through a link the file it leads to goes; the link stays for the new one.
  const std::filesystem::path file = FileBehindLinks(FromStoredName(Target), ec);
  // The old raster has to go first, or the size check below could accept it after a failed
  // resampling. A target that does not exist yet is no error here.
  if (!ec) std::filesystem::remove(file, ec);
  const ProfileState& p = Profile;
  ResampleVelocityFileToProfile(Source, Target, p.NumberOfTraces, p.ProfileStart, p.StartTime, p.TraceIncrement,
                                p.TimeIncrement, p.NumberOfSamples, p.TimeDimension);
  // An unreadable source leaves an empty raster; that stops the step instead of migrating with nothing.
  const auto size = std::filesystem::file_size(FromStoredName(Target), ec);
  // A missing file sets ec and an empty one has size 0; both are reported under the source's name.
  if (ec || size == 0) {
    ShowErrorAbort("error during opening file " + Source);
    return false;
  }
  return true;
}

bool GenerateStepVelocityFile(const std::string& Target, int Kind, int Flag) {
  // The finite-difference migration continues with interval velocities.
  const bool average = CurrentStep.CurStepName != "FD-migration";
  ::GenerateVelocityFile(Target, Kind, true, true, average);
  // The stop is read from the shared CancelFlag, and a cancelled file is not shown.
  if (Flags.CancelFlag) return false;
  if (Flag != 0) ShowStepVelocityFile(1, Target);
  return true;
}

void ShowStepVelocityFile(int Kind, const std::string& FileName) {
  ::ShowVelocityFile(Kind, FileName);
}

namespace {
OneDProcessingHost defaultHost;
OneDProcessingHost* host = &defaultHost;
}  // namespace

OneDProcessingHost& CurrentOneDProcessingHost() { return *host; }

OneDProcessingHost* SetOneDProcessingHost(OneDProcessingHost* Host) {
  // The default host is returned as nullptr, so passing the result back later restores the earlier
  // state exactly. The host is not owned and has to live as long as it is installed.
  OneDProcessingHost* previous = host == &defaultHost ? nullptr : host;
  host = Host ? Host : &defaultHost;
  return previous;
}
