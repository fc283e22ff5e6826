/*
 * Runs the automatic search over a list of data files and saves the picks of each one. Names and
 * questions are settled before anything is changed; then each file in turn becomes the current
 * profile, is searched and is written out. The work goes through the global Files, Profile and
 * Picks, so the last file's profile and picks stay current afterwards.
 */
#include <QImage>

#include "core/FileNameRoutines.h"
#include "core/RunOutputs.h"
#include "picking/AutoPick.h"
#include "picking/AutoPickServices.h"
#include "picking/PhaseSearch.h"
#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

std::vector<std::string> RunAutoPickBatch(const std::vector<std::string>& DataFiles,
                                          const TAutoPickParameters& Parameters) {
  std::vector<std::string> failed;
  // An empty result also stands for a batch that did not start: fewer than two files, a refused
  // naming or a question answered with no.
  if (DataFiles.size() < 2) return failed;
  const auto baseOf = [](const std::string& file) {
    std::string name;
    ExtractFileNameUpper(file, name);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
  };
  // Two labels of one profile would share its pick file: the later one gets
  // a name of its own, or the batch does not start.
  std::vector<int> naming;
  // The name built here for n must match the base built in the loop from naming[i], or the checked
  // path and the written one would differ.
  const auto outputsOf = [&](size_t i, int n) {
    const std::string base = baseOf(DataFiles[i]);
    return std::vector<std::string>{PickFilePath(n == 0 ? base : ApartBaseName(base, DataFiles[i], n), false)};
  };
  if (!DecideRunOutputs(DataFiles, outputsOf, naming)) return failed;
  if (!AskYesNo("all already picksfiles with the profile filename will be deleted - okay?")) return failed;
  if (Picks.PickListChanged && Picks.PickCount > 0 &&
      !AskYesNo("the actual picks have been changed and not saved - discard them?"))
    return failed;
  AutoPickWindowServices& window = CurrentAutoPickWindowServices();
  QImage scratchImage, scratchWork;
  for (size_t i = 0; i < DataFiles.size(); ++i) {
    const std::string& file = DataFiles[i];
    // Count and list are emptied together, so the search starts with N0 = 0 and no pick of the
    // previous file carries over.
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
    Picks.PickList.Picks.shrink_to_fit();
    // Must precede LoadCurrentProfile, which takes no file name.
    Files.DataFileNames[1] = file;
    std::string name;
    ExtractFileNameUpper(file, name);
    const std::string base = naming[i] == 0 ? baseOf(file) : ApartBaseName(baseOf(file), file, naming[i]);
    window.LoadCurrentProfile();
    QImage* image = window.ViewImage();
    QImage* work = window.ViewWorkImage();
    // If either view image is missing, both are replaced, so the search has valid references to
    // pass on.
    if (!image || !work) {
      image = &scratchImage;
      work = &scratchWork;
    }
    // The result is not needed: when nothing was found the count is 0, and the file is still
    // passed to SavePickFile.
    AutoPickPhase(0, Files.DataFileNames[1], Parameters, *image, *work, 1, Picks.PickCount, Picks.PickList);
    window.RepaintView();
    if (Picks.PickCount > 0)
      CorrectPicksOnData(Files.DataFileNames[1], *image, *work, 1, 1, Picks.PickCount, Picks.PickCount,
                         Picks.PickList, false, false, GlobalSettings.PickUseCode, Picks.CurrentPickCode,
                         kCoordinatesFromHeaders, 5, false, 0, 0, 0);
    // Filled after the search and the correction, when the profile is loaded and the number of
    // picks is final.
    TPickFileHeader& h = Picks.PickList.Header;
    h.SRDistance = Profile.SourceReceiverDistance;
    h.GlobalCode.clear();
    h.PickDistanceUnit = Utf8Left(Profile.DistanceDimension, 20);
    h.PickTimeUnit = Utf8Left(Profile.TimeDimension, 20);
    h.DataFileName = Utf8Left(name, 20);
    h.ListColor = Picks.PickColor;
    h.NumberOfPicks = Picks.PickCount;
    h.Reserved113 = 0;
    bool error = false;
    SavePickFile(Picks.PickCount, Picks.PickList, error, base);
    if (error) failed.push_back(file);
  }
  if (!failed.empty()) {
    std::string text = "pick files not written for:";
    for (const std::string& f : failed) text += "\n" + f;
    ShowWarning(text);
  }
  return failed;
}
