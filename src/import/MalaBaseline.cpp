/*
 * Reads a list of lines crossing a baseline from a file the user picks, and matches it by name,
 * ignoring case, to the chosen import files. Entries are first collected block by block; then each
 * chosen file gets its distance and, when meandering, its flip, and the angles of flipped files
 * are compared with a reference. Names, distances and flips are counted from 1, element 0 being a
 * placeholder. PlaceLineOnBaseline is the arithmetic that shifts one line by such a distance.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "import/MalaBaseline.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

struct Entry {
  std::string name;
  float distance = 0;
  float angle = 0;
};

// The run of number characters at the end of the line after its last colon,
// blanks removed; false when there is none.
bool LineValue(const std::string& line, float& value) {
  // "x: 12.5" gives 12.5, while "x: 12.5 m" gives false because the run must reach the line's end.
  // On false the value is left alone, so a caller's default survives.
  const size_t colon = line.rfind(':');
  const size_t from = colon == std::string::npos ? 0 : colon + 1;
  size_t begin = line.size();
  auto numberChar = [](char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
  };
  while (begin > from && numberChar(line[begin - 1])) --begin;
  std::string run = line.substr(begin);
  RemoveBlanksAndTabs(run);
  double v = 0;
  if (run.empty() || !TryParsePlainReal(run, v)) return false;
  value = float(v);
  return true;
}

float ValueOrZero(const std::string& line) {
  float v = 0;
  return LineValue(line, v) ? v : 0.0f;
}

bool SameName(const std::string& a, const std::string& b) { return UpperCaseAscii(a) == UpperCaseAscii(b); }

}  // namespace

void ReadMalaBaseline(bool& Error, std::vector<std::string>& EntryNames, std::vector<bool>& FlippedFiles,
                      bool Meandering, float& BaselinePosition, int32_t& EntryCount, std::vector<float>& EntryAngles,
                      std::vector<float>& FileDistances) {
  // Stays true on the early returns below, so a cancelled dialog counts as an error. The profile's
  // start and end are set even then.
  Error = true;
  double lineStart = 0, lineEnd = 0;
  GetProfileDirectionRange(lineStart, lineEnd);
  Profile.ProfileStart = lineStart;
  Profile.ProfileEnd = lineEnd;
  const int32_t files = std::clamp(Import.FileNameListCount, 0, kFileNameListCapacity);
  EntryNames.assign(size_t(kBaselineEntryLimit) + 1, std::string());
  EntryAngles.assign(size_t(kBaselineAngleTable) + 1, 0.0f);
  FlippedFiles.assign(size_t(files) + 1, false);
  FileDistances.assign(size_t(files) + 1, 0.0f);
  EntryCount = 0;

  FileDialogRequest request;
  request.Filter = "baseline datafile|*.obm";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string& fileName = chosen.Files.front();
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(fileName)), std::ios::binary);
  // After a yes the stream is still closed: the loop below reads no entry, and each chosen file
  // counts as not found.
  if (!in.is_open() && !AskYesNo("error during assigning baselinefile " + fileName)) return;

  Error = false;
  std::string line;
  auto next = [&](std::string& text) {
    // Cleared first, so that nothing of the previous line is left when the file has ended.
    text.clear();
    return ReadHeaderLine(in, text);
  };
  // The seventh line holds the entry count of the first block.
  for (int i = 0; i < 7; ++i) next(line);
  float blockCount = ValueOrZero(line);
  double typed = 0;
  BaselinePosition = TryParseReal(Import.MinMarkerEdit, typed) ? float(typed) : 0.0f;

  const std::string extension = Import.ImportFormat == "MALA RD7" ? ".rd7" : ".rd3";
  const std::string firstFile = files >= 1 ? Import.FileNameList[1] : std::string();
  std::vector<Entry> entries(1);
  int32_t firstEntry = 0;
  int32_t counter = 0;
  while (in.peek() != std::char_traits<char>::eof() && EntryCount < kBaselineEntryLimit) {
    ++counter;
    // The counter is not set back between blocks, so a count is compared with the entries since
    // the start of the file. After a count of 10, entry 11 first reads five lines, the fifth of
    // which gives the next count.
    if (float(counter) > blockCount) {
      for (int i = 0; i < 5; ++i) next(line);
      blockCount = ValueOrZero(line);
    }
    Entry e;
    next(line);
    // Cut while a character is still one byte; cutting the UTF-8 text could split one.
    e.name = Cp1252ToUtf8(line.substr(0, 80)) + extension;
    e.angle = BaselinePosition;
    std::string distanceLine;
    next(distanceLine);
    const bool hasDistance = LineValue(distanceLine, e.distance);
    // An entry is a name, a distance, an angle and one line that is dropped. One without a
    // distance is still kept, with distance 0 and the baseline position as angle, and ends the
    // list.
    if (hasDistance) {
      std::string angleLine;
      next(angleLine);
      LineValue(angleLine, e.angle);
      next(line);
    }
    entries.push_back(e);
    EntryNames[size_t(++EntryCount)] = e.name;
    if (firstEntry == 0 && SameName(e.name, firstFile)) firstEntry = EntryCount;
    if (!hasDistance) break;
  }

  const bool backwards = Profile.ProfileStart > Profile.ProfileEnd;
  float reference = 0;
  // The reference belongs to the first line expected to be flipped. Backwards, files 1, 3, 5 are
  // flipped, so it is the first file's entry; otherwise files 2, 4, 6 are, and the entry that
  // follows it in the baseline file is taken.
  if (Meandering && firstEntry > 0) {
    if (backwards)
      reference = entries[size_t(firstEntry)].angle;
    else if (firstEntry + 1 <= EntryCount)
      reference = entries[size_t(firstEntry) + 1].angle;
  }
  // The entries of each name in file order, so that every chosen file meets
  // its own entries (the last one's distance stands) without a pass over all.
  std::unordered_map<std::string, std::vector<int32_t>> entriesOfName;
  for (int32_t k = 1; k <= EntryCount; ++k) entriesOfName[UpperCaseAscii(entries[size_t(k)].name)].push_back(k);
  bool allFound = true, anglesFit = true;
  for (int32_t r = 1; r <= files; ++r) {
    bool found = false;
    const auto named = entriesOfName.find(UpperCaseAscii(Import.FileNameList[size_t(r)]));
    if (named == entriesOfName.end()) {
      allFound = false;
      continue;
    }
    for (const int32_t k : named->second) {
      found = true;
      FileDistances[size_t(r)] = entries[size_t(k)].distance;
      FlippedFiles[size_t(r)] = Meandering && ((backwards ? r + 1 : r) % 2 == 0);
      // With a reference of 100, an angle of 185 fits and one of 200 does not. Nothing is compared
      // when the first file has no entry.
      if (FlippedFiles[size_t(r)] && firstEntry > 0 && std::fabs(entries[size_t(k)].angle - reference) > 90)
        anglesFit = false;
    }
    if (!found) allFound = false;
  }
  auto cancelOn = [&](const char* question) {
    const PromptAnswer a = AskYesNoCancel(question);
    // Only a no keeps the correction. Error is never cleared here, so the second question cannot
    // undo the first.
    if (a == PromptAnswer::Yes || a == PromptAnswer::Cancel) Error = true;
  };
  if (!allFound)
    cancelOn("at least one choosen datafile not found within the obm baseline file - cancel baseline correction?");
  if (!anglesFit)
    cancelOn(
        "at least one angle within the baseline file does not correspond to the meandering of the files - cancel "
        "baseline correction?");
}

void PlaceLineOnBaseline(double& Start, double& End, float Position, float Distance, bool Flipped, int32_t Traces,
                         double TraceIncrement) {
  // Uses the old End, so it must come before both are overwritten. For a line from 0 to 50,
  // Distance 10 and Position 20, a flipped line has its crossing 40 from the start and moves to
  // -20; an unflipped one moves to 10. With 101 traces 0.5 apart they end at 30 and 60.
  const double fromStart = Flipped ? End - Start - Distance : Distance;
  Start = Start + Position - fromStart;
  End = double(Traces - 1) * TraceIncrement + Start;
}
