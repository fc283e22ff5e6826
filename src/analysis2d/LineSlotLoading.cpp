/*
 * Switches the current profile to a line slot and does the name and path work around opening
 * files. Apart from MakeLineCurrent, which changes the shared Files state and has the header read,
 * the functions work only on their arguments. Both "/" and "\" count as folder separators
 * throughout the path code here.
 */
#include <algorithm>
#include <cctype>

#include "analysis2d/LineSlotLoading.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"

namespace {

size_t LastSeparator(const std::string& name) { return name.find_last_of("\\/"); }

std::string Upper(std::string s) {
  // The cast is needed because toupper is undefined for negative values, which bytes above 127 are
  // where char is signed.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Lower-cases ASCII only, so names in UTF-8 compare byte-wise beyond it.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void MakeLineCurrent(int Slot) {
  if (Slot < 1 || Slot > kLineSlots) return;
  const std::string& data = Files.DataFileNames[size_t(Slot)];
  if (data.empty()) return;
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
}

// From A, B, C, D, choosing C gives C, A, B, D, while a new name E gives E, A, B, C. Entries are
// moved from the back forward, so none is overwritten before it was copied. Entry 0 is not used.
void MoveRecentFileToFront(std::array<std::string, 5>& R, const std::string& FileName) {
  if (FileName == R[1]) return;
  if (FileName != R[2]) {
    if (FileName != R[3]) R[4] = R[3];
    R[3] = R[2];
  }
  R[2] = R[1];
  R[1] = FileName;
}

TChosenFileNames ChosenFileNames(const std::string& FileName) {
  TChosenFileNames n;
  const size_t sep = LastSeparator(FileName);
  n.ScratchText1 = sep == std::string::npos ? FileName : FileName.substr(sep + 1);
  // "line.01.dat" gives "line" and "LINE1" gives "LINE". An empty name is left out because size()
  // - 1 would wrap around.
  const size_t dot = n.ScratchText1.find('.');
  if (dot != std::string::npos) n.VelocityFileName = n.ScratchText1.substr(0, dot);
  else if (!n.ScratchText1.empty()) n.VelocityFileName = n.ScratchText1.substr(0, n.ScratchText1.size() - 1);
  return n;
}

std::vector<std::string> SortedFirstFour(std::vector<std::string> Names) {
  // Being stable, the sort keeps names that differ only in letter case in the order they were
  // given.
  std::stable_sort(Names.begin(), Names.end(),
                   [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  if (Names.size() > 4) Names.resize(4);
  return Names;
}

std::string ProjectOfRecentFile(const std::string& FileName) {
  std::string s = FileName;
  // "/p/ROHDATA/a.dat" becomes "/p/ROHDATA" and then "/p". A name with fewer than two separators
  // gives an empty string.
  for (int i = 0; i < 2; ++i) {
    const size_t sep = LastSeparator(s);
    if (sep == std::string::npos) return std::string();
    s.resize(sep);
  }
  return s;
}

std::string ProjectOfStartFile(const std::string& FileName, bool& IsOwnFolder) {
  std::string parent, folder;
  SplitLastFolder(FileName, parent, folder);
  // Upper case makes the folder test independent of letter case, so "rohdata" is recognised too.
  folder = Upper(folder);
  IsOwnFolder = folder != "ROHDATA" && folder != "PROCDATA";
  if (!IsOwnFolder) return parent;
  const size_t sep = LastSeparator(FileName);
  return sep == std::string::npos ? std::string() : FileName.substr(0, sep);
}

TOpenDialogChoice OpenDialogChoice(TOpenKind Kind, const std::string& ProjectDirectory, bool Confirmed,
                               const std::string& NameFilter) {
  TOpenDialogChoice s;
  if (Kind == TOpenKind::Raw) {
    s.Folder = ProjectDirectory + "/rohdata/";
    s.Filter = "rohdata(*.dat)|*.dat";
    return s;
  }
  s.Folder = ProjectDirectory + "/procdata/";
  // The typed mask counts only if the query was confirmed and not empty; otherwise the standard
  // mask applies.
  if (Kind == TOpenKind::ProcessedWithNameFilter && Confirmed && !NameFilter.empty())
    s.Filter = "procdata - filter |" + NameFilter;
  else
    s.Filter = "procdata(*.??t)|*.??t";
  return s;
}
