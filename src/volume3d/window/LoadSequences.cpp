/*
 * Prepares sets of 2D files for the 3D window and derives file filters and base names.
 * Take2DFileChoice puts a choice into Window3D.TimeSliceFileNames, whose used entries start at 1,
 * and Sort2DFileList reorders that list in place. Sorting by a header value goes through
 * ReadListedFileHeader, which works on the shared Files, Flags and Profile state.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "volume3d/window/LoadSequences.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // toupper is undefined for negative values other than EOF, hence the casts for characters above
  // 127.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool ReadListedFileHeader(int32_t Index, int32_t Mode, bool ShowErrors) {
  if (Index < 1 || Index > kMax2DFilesIn3DWindow) return false;
  const std::string& name = Window3D.TimeSliceFileNames[size_t(Index)];
  if (name.empty()) return false;
  // The names in Files stay on this file after the call, even when the read fails; only the error
  // display flag is restored.
  Files.AuxDataFileName = name;
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(name);
  const bool saved = Flags.ShowParameterFileErrors;
  Flags.ShowParameterFileErrors = ShowErrors;
  ReadParameterFile(1, Mode, 0);
  Flags.ShowParameterFileErrors = saved;
  return !Flags.ParameterFileReadError;
}

void Warn2DFileLimit() {
  ShowWarning("attention - max. number of 2D-files is restricted to " + std::to_string(kMax2DFilesIn3DWindow) +
              " some files have not been loaded");
}

void Take2DFileChoice(std::vector<std::string> Names, int32_t SortItem) {
  Interpretation3DState& w = Window3D;
  // Sorted before the cut to the limit, so the alphabetically first names are kept, not the first
  // chosen.
  std::stable_sort(Names.begin(), Names.end(), LessIgnoringCase);
  if (Names.size() > size_t(kMax2DFilesIn3DWindow)) {
    Warn2DFileLimit();
    Names.resize(size_t(kMax2DFilesIn3DWindow));
  }
  w.Selected2DFileCount = int32_t(Names.size());
  // Clears the whole list first, so a shorter choice leaves no names from an earlier one behind
  // it.
  for (auto& n : w.TimeSliceFileNames) n.clear();
  for (size_t i = 0; i < Names.size(); ++i) w.TimeSliceFileNames[i + 1] = Names[i];
  if (SortItem == 1) Sort2DFileList(SortItem);
}

void Sort2DFileList(int32_t SortItem) {
  Interpretation3DState& w = Window3D;
  const int32_t n = std::clamp(w.Selected2DFileCount, 0, kMax2DFilesIn3DWindow);
  std::vector<std::string> names(w.TimeSliceFileNames.begin() + 1, w.TimeSliceFileNames.begin() + 1 + n);
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  if (SortItem == 1 || SortItem == 2) {
    std::vector<float> keys(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
      ReadListedFileHeader(i, 1);
      keys[size_t(i - 1)] = SortItem == 1 ? float(Profile.LinePosition) : float(Profile.ProfileStart);
    }
    // Starts again from the list order, dropping the sort by name, because keys[i - 1] belongs to
    // list entry i.
    names.assign(w.TimeSliceFileNames.begin() + 1, w.TimeSliceFileNames.begin() + 1 + n);
    // Selection by exchange: this order decides where equal keys end up.
    for (int32_t i = 0; i + 1 < n; ++i)
      for (int32_t j = i + 1; j < n; ++j)
        if (keys[size_t(j)] < keys[size_t(i)]) {
          // Key and name move together. Keys 5, 5, 3 for a, b, c end as c, b, a, where a stable
          // sort would give c, a, b.
          std::swap(keys[size_t(i)], keys[size_t(j)]);
          std::swap(names[size_t(i)], names[size_t(j)]);
        }
  }
  for (int32_t i = 0; i < n; ++i) w.TimeSliceFileNames[size_t(i + 1)] = names[size_t(i)];
}

std::string ProcDataNameFilter(bool Confirmed, const std::string& Mask) {
  if (Confirmed && !Mask.empty()) return "procdata - filter |" + Mask;
  return "procdata(*.??t)|*.??t";
}

std::string BaseNameBeforeFirstDot(const std::string& FileName) {
  std::string name = FileName;
  // The folder goes first, since a dot in it would otherwise end the name: "a.b/line1.2.00t" gives
  // "line1". A name starting with a dot gives an empty result.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
