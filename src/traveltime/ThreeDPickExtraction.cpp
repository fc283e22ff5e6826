/*
 * Reads 3D picks of eight values each into rows, converts rows to and from editable text cells,
 * and extracts those along one line into the 2D travel-time set. The extraction replaces the picks
 * in TravelTime and swaps the axes for a line along Y, so the resulting profile runs along X
 * either way.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include "traveltime/ThreeDPickExtraction.h"
#include "core/TextRoutines.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/TravelTimeState.h"

namespace {

// The file is read in binary mode, so a carriage return may remain at the end of a line and must
// count as blank.
bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

// Zero counts as positive, which decides on which side a shot exactly on the line falls.
double SignOf(double v) { return v >= 0 ? 1 : -1; }

}  // namespace

// Reading stops at the first blank line or unusable record, yet the result is true with the rows
// read so far. If the file cannot be opened, Rows is left as it was.
bool ReadThreeDPickFile(const std::string& Name, std::vector<TExtractRow>& Rows) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(Name)), std::ios::binary);
  if (Name.empty() || !in) {
    ShowErrorAbort("error during opening 3D-pick file " + Name);
    return false;
  }
  Rows.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (Blank(line)) break;
    std::vector<std::string> values = Tokens(line);
    // A record may go on over the next lines.
    while (values.size() < 8 && std::getline(in, line)) {
      const auto more = Tokens(line);
      values.insert(values.end(), more.begin(), more.end());
    }
    if (values.size() < 8) break;
    double v[8];
    bool ok = true;
    for (int k = 0; k < 8 && ok; ++k) ok = TryParseReal(values[size_t(k)], v[k]);
    // The code must be a whole number within the 32-bit range; this is tested before the cast,
    // which is undefined for larger values.
    if (!ok || std::fabs(v[1]) > 2147483647.0 || v[1] != std::trunc(v[1])) break;
    Rows.push_back({v[0], int32_t(v[1]), v[2], v[3], v[4], v[5], v[6], v[7]});
  }
  return true;
}

std::vector<std::string> ExtractRowCells(const TExtractRow& r) {
  std::vector<std::string> cells{FormatGeneral(r.Time, 12), std::to_string(r.Code)};
  for (double v : {r.ShotX, r.ShotY, r.ShotZ, r.ReceiverX, r.ReceiverY, r.ReceiverZ})
    cells.push_back(FormatGeneral(v, 12));
  return cells;
}

// Missing or unreadable cells become 0. The code is rounded to a whole number, or set to 0 when
// too large.
TExtractRow ExtractRowFromCells(const std::vector<std::string>& Cells) {
  double v[8] = {};
  for (size_t k = 0; k < 8 && k < Cells.size(); ++k) {
    if (TryParseReal(Cells[k], v[k])) continue;
    // A value typed with the configured decimal separator.
    try {
      v[k] = TextToFloatOrZero(Cells[k]);
    } catch (...) {
      v[k] = 0;
    }
  }
  const double code = std::nearbyint(v[1]);
  return {v[0], std::fabs(code) < 2147483647.0 ? int32_t(code) : 0, v[2], v[3], v[4], v[5], v[6], v[7]};
}

int32_t ExtractTwoDTravelTimes(const std::vector<TExtractRow>& Rows, float L, float Dv, bool YDirection) {
  TPickList& set = TravelTime.Sets[kTravelTimes];
  int32_t& count = TravelTime.Counts[kTravelTimes];
  count = 0;
  set.Picks.clear();
  if (set.Header.PickDistanceUnit.empty()) set.Header.PickDistanceUnit = GlobalSettings.ModDefDistDimChoice;
  if (set.Header.PickTimeUnit.empty()) set.Header.PickTimeUnit = "ms";
  for (const TExtractRow& r : Rows) {
    const double a = YDirection ? r.ShotX : r.ShotY;
    const double b = YDirection ? r.ReceiverX : r.ReceiverY;
    // Dv sets both reach and side. With L = 100 and Dv = 5, shots from 100 to 105 qualify; with Dv
    // = -5, those from 95 up to but not including 100. Receivers must lie on the line itself.
    if (!(std::fabs(a - L) <= std::fabs(Dv) && SignOf(a - L) == SignOf(Dv) && std::fabs(b - L) <= 1e-10)) continue;
    // A full list keeps what it holds: overwriting its last pick would lose a
    // travel time without a word.
    if (count >= kMaxPicks) {
      ShowWarning("maximum number of traveltimes (" + std::to_string(kMaxPicks) +
                  ") reached - further traveltimes are not extracted");
      break;
    }
    TPickRecord p;
    // For a line along Y the coordinates change places, so ShotX and ReceiverX hold the position
    // along the profile and Distance can take ReceiverX.
    p.ShotX = YDirection ? r.ShotY : r.ShotX;
    p.ShotY = YDirection ? r.ShotX : r.ShotY;
    p.ShotZ = r.ShotZ;
    p.ReceiverX = YDirection ? r.ReceiverY : r.ReceiverX;
    p.ReceiverY = YDirection ? r.ReceiverX : r.ReceiverY;
    p.ReceiverZ = r.ReceiverZ;
    p.Distance = p.ReceiverX;
    p.Time = r.Time;
    p.Code = r.Code;
    AppendPick(count, set, p);
  }
  return count;
}
