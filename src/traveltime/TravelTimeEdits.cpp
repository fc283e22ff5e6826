/*
 * Changes the window's travel-time picks in place, addressing them from 1 to the held count. The
 * topography command checks the line, takes the undo copy, reads x-z pairs into two lists running
 * outward from x = 0 and moves shots and receivers along them. The projection turns positions into
 * signed distances from one origin receiver and can log the old coordinates to a file on the way.
 * The remaining edits shift times or remove the y offset. Only the topography command takes the
 * undo copy itself, so callers of the others must take it beforehand.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "traveltime/TravelTimeEdits.h"
#include "core/NumericBasics.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeCore.h"

namespace {

// Points per list; the unused [0] makes size() one larger than the number of points, hence the <=
// in the reader. Further points are dropped.
constexpr int32_t kTopographyCapacity = 65000;

TPickList& Set() { return TravelTime.Sets[kTravelTimes]; }
int32_t Held() { return PicksHeld(TravelTime.Counts[kTravelTimes], Set()); }

// The start distance is kept in double: positions of long lines need it.
double EditDouble(const std::string& text) {
  double v = 0;
  try {
    TextToDouble(text, v);
  } catch (...) {
    v = 0;
  }
  return v;
}

// The first two items of a line, split at tabs, blanks, commas and semicolons.
bool FirstTwoNumbers(const std::string& line, double& a, double& b) {
  // Runs of separators count as one because empty items are not stored, and a third column is
  // ignored: "3; 4; 9" gives 3 and 4.
  std::vector<std::string> items;
  std::string item;
  for (char ch : line) {
    if (ch == '\t' || ch == ' ' || ch == ',' || ch == ';') {
      if (!item.empty()) items.push_back(item), item.clear();
      if (items.size() == 2) break;
    } else {
      item += ch;
    }
  }
  if (!item.empty() && items.size() < 2) items.push_back(item);
  return items.size() == 2 && TryParseReal(items[0], a) && TryParseReal(items[1], b);
}

// Walks a list from x = 0 along the ground to the length |x|.
void PlaceOnList(const std::vector<double>& P, const std::vector<double>& Z, double& x, double& z, double sign) {
  // [0] is unused, so n is the number of points; with none, x and z stay as they are.
  const int32_t n = int32_t(P.size()) - 1;
  if (n < 1) return;
  const double ax = std::fabs(x);
  int32_t i = 1;
  double L = 0, Lp = 0;
  // Afterwards L is the ground length from point 1 to point i and Lp the length to the point
  // before. A step is taken only while L < ax, so when ax < L holds below, L - Lp is above zero
  // even with repeated points.
  while (L < ax && i < n) {
    Lp = L;
    L += std::hypot(P[size_t(i + 1)] - P[size_t(i)], Z[size_t(i + 1)] - Z[size_t(i)]);
    ++i;
  }
  if (ax == L) {
    x = P[size_t(i)];
    z = Z[size_t(i)];
  } else if (ax < L) {
    // Interpolates back from point i: with points (0, 0) and (3, 4), x = 2.5 gives L = 5 and r =
    // 0.5, hence x = 1.5 and z = 2.
    const double r = (L - ax) / (L - Lp);
    x = P[size_t(i)] + (P[size_t(i - 1)] - P[size_t(i)]) * r;
    z = Z[size_t(i)] + (Z[size_t(i - 1)] - Z[size_t(i)]) * r;
  } else {
    // Beyond the last point the ground goes on level, outward in the direction of sign.
    x = P[size_t(n)] + sign * (ax - L);
    z = Z[size_t(n)];
  }
}

double SignOf(double v) { return v >= 0 ? 1 : -1; }

}  // namespace

void SortTopographyPairs(std::vector<double>& X, std::vector<double>& Z, bool Ascending) {
  std::vector<std::pair<double, double>> v;
  for (size_t i = 1; i < X.size(); ++i) v.emplace_back(X[i], Z[i]);
  // Pairs with equal x keep their file order, so a vertical step is walked in the order it was
  // written.
  std::stable_sort(v.begin(), v.end(), [Ascending](const auto& a, const auto& b) {
    return Ascending ? a.first < b.first : a.first > b.first;
  });
  for (size_t i = 0; i < v.size(); ++i) X[i + 1] = v[i].first, Z[i + 1] = v[i].second;
}

void TakeTravelTimeUndoCopy() {
  const int32_t n = Held();
  TPickList& undo = TravelTime.Sets[kUndoTravelTimes];
  // Replaces the undo list by the held picks, so nothing of a longer earlier copy remains; the
  // header of the undo set is not touched.
  undo.Picks.assign(Set().Picks.begin(), Set().Picks.begin() + n);
  TravelTime.Counts[kUndoTravelTimes] = n;
}

bool ReadXZTopographyFile(const std::string& Name, bool Convert, float RefLevel, TXZTopography& T) {
  T = TXZTopography{};
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(Name)), std::ios::binary);
  if (!in) {
    ShowErrorAbort("error during opening ascii-file " + Name);
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // Lets files with CR or CR LF line ends split at '\n' as well; the empty lines this creates hold
  // no numbers and are skipped.
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    double x = 0, z = 0;
    if (!FirstTwoNumbers(line, x, z)) continue;
    // Snapped to exactly 0 so that the point passes both tests below and can start the right and
    // the left list.
    if (std::fabs(x) <= 1e-20) x = 0, T.HasZero = true;
    // An altitude becomes a depth below the reference: level 100 and altitude 92 give 8.
    if (Convert) z = RefLevel - z;
    if (x >= 0 && int32_t(T.RightX.size()) <= kTopographyCapacity) T.RightX.push_back(x), T.RightZ.push_back(z);
    if (x <= 0 && int32_t(T.LeftX.size()) <= kTopographyCapacity) T.LeftX.push_back(x), T.LeftZ.push_back(z);
  }
  SortTopographyPairs(T.RightX, T.RightZ, true);
  SortTopographyPairs(T.LeftX, T.LeftZ, false);
  return true;
}

void PlaceOnRightTopography(const TXZTopography& T, double& X, double& Z) { PlaceOnList(T.RightX, T.RightZ, X, Z, 1); }

void PlaceOnLeftTopography(const TXZTopography& T, double& X, double& Z) { PlaceOnList(T.LeftX, T.LeftZ, X, Z, -1); }

bool ApplyXZTopography(bool ConvertAltitudes, const std::string& RefLevelText) {
  const int32_t n = Held();
  if (n < 1) {
    ShowErrorAbort("no traveltimes loaded");
    return false;
  }
  const float ref = ConvertAltitudes ? TravelTimeEditNumber(RefLevelText) : 0;
  const double y0 = Set().Pick(1).ShotY;
  for (int32_t l = 1; l <= n; ++l) {
    if (std::fabs(Set().Pick(l).ReceiverY - y0) > 1e-6) {
      ShowErrorAbort("all traveltimes must be strictly orientated in x-direction");
      return false;
    }
  }
  FileDialogRequest request;
  request.Title = "apply ASCII x-z topography on actual traveltime data";
  request.InitialFolder = Dirs.ProjectDirectory + "/ascii/";
  request.Filter = "ascii(*.*)|*.*";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  // No pick has been changed up to here, and the two failures below still leave the travel times
  // as they were.
  TakeTravelTimeUndoCopy();
  TXZTopography topography;
  if (!ReadXZTopographyFile(chosen.Files.front(), ConvertAltitudes, ref, topography)) return false;
  // Ground lengths are measured from the first point of a list, which must lie at x = 0 for them
  // to be distances from there.
  if (!topography.HasZero) {
    ShowErrorAbort("xz topography must have a value at x=0");
    return false;
  }
  for (int32_t l = 1; l <= n; ++l) {
    // The old x is a length along the ground, the new one a horizontal position; a second run
    // would take the result for a length again.
    TPickRecord& p = Set().Pick(l);
    if (p.ShotX >= 0)
      PlaceOnRightTopography(topography, p.ShotX, p.ShotZ);
    else
      PlaceOnLeftTopography(topography, p.ShotX, p.ShotZ);
    if (p.ReceiverX >= 0)
      PlaceOnRightTopography(topography, p.ReceiverX, p.ReceiverZ);
    else
      PlaceOnLeftTopography(topography, p.ReceiverX, p.ReceiverZ);
  }
  return true;
}

bool ProjectTravelTimesOnX(const TProjectOnXControls& C) {
  const int32_t n = Held();
  if (n < 1) return true;
  const double s0 = EditDouble(C.StartDistanceText);
  ReplacingFile dst;
  if (C.CreateDSTFile) {
    // Shot geometry files of the line live in the project's ASCII folder.
    const bool plain = C.DSTFileName.find_first_of("/\\") == std::string::npos &&
                       C.DSTFileName.find("..") == std::string::npos;
    const auto folder = ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory) / "ASCII");
    const auto file = folder / (C.DSTFileName + ".DST");
    // Without its file the projection would lose the coordinates it replaces.
    if (!plain || !dst.Open(file.string())) {
      ShowErrorAbort("error during opening file " + file.string());
      return false;
    }
  }
  TPickList& set = Set();
  // The origin receiver; ties keep the first travel time.
  int32_t o = 1;
  for (int32_t l = 2; l <= n; ++l) {
    const TPickRecord &p = set.Pick(l), &q = set.Pick(o);
    if ((C.Origin == kOriginMinX && p.ReceiverX < q.ReceiverX) ||
        (C.Origin == kOriginMinY && p.ReceiverY < q.ReceiverY) ||
        (C.Origin == kOriginMaxX && p.ReceiverX > q.ReceiverX) ||
        (C.Origin == kOriginMaxY && p.ReceiverY > q.ReceiverY))
      o = l;
  }
  // Copied as values because the loop below overwrites the origin pick too.
  const double ox = set.Pick(o).ReceiverX, oy = set.Pick(o).ReceiverY;
  const double dX = SignOf(set.Pick(n).ReceiverX - set.Pick(1).ReceiverX);
  const double dY = SignOf(set.Pick(n).ReceiverY - set.Pick(1).ReceiverY);
  // The side of the origin, as a factor for the distance. With kOriginMaxX distances grow toward
  // smaller x: origin 100 and start distance 10 put a receiver at 40 on 70 and a shot at 103 on 7.
  const auto sideOf = [&](double x, double y, bool shot) -> double {
    switch (C.Origin) {
      case kOriginMinX: return SignOf(x - ox);
      case kOriginMinY: return SignOf(y - oy);
      case kOriginMaxX: return SignOf(ox - x);
      case kOriginMaxY: return SignOf(oy - y);
      default: return shot && SignOf(x - ox) != dX && SignOf(y - oy) != dY ? -1 : 1;
    }
  };
  const int w = GlobalSettings.PickPlaces, dp = GlobalSettings.PickDecimalPlaces;
  for (int32_t l = 1; l <= n; ++l) {
    TPickRecord& p = set.Pick(l);
    // Both distances are computed before p is changed, and the file line needs the old coordinates
    // as well.
    const double dr = sideOf(p.ReceiverX, p.ReceiverY, false) * std::hypot(p.ReceiverX - ox, p.ReceiverY - oy) + s0;
    const double ds = sideOf(p.ShotX, p.ShotY, true) * std::hypot(p.ShotX - ox, p.ShotY - oy) + s0;
    if (dst.IsOpen()) {
      std::string line = std::to_string(l);
      if (line.size() < 6) line.insert(0, 6 - line.size(), ' ');
      for (double v : {dr, p.ShotX, p.ShotY, p.ReceiverX, p.ReceiverY, p.ShotZ, p.ReceiverZ}) line += FormatFixed(v, w, dp);
      dst.WriteLine(line);
    }
    p.ReceiverX = dr;
    p.ReceiverY = 0;
    p.ShotX = ds;
    p.ShotY = 0;
  }
  // The picks are projected by now, so a false from Finish comes with changed travel times.
  return !dst.IsOpen() || dst.Finish();
}

void MoveShotTimes(float Shift, int32_t FirstShot, int32_t LastShot) {
  const int32_t n = Held();
  for (int32_t l = 1; l <= n; ++l) {
    TPickRecord& p = Set().Pick(l);
    // Both bounds belong to the range; FirstShot above LastShot changes nothing.
    if (p.Tag >= FirstShot && p.Tag <= LastShot) p.Time += Shift;
  }
}

void CorrectLateralOffset() {
  const int32_t n = Held();
  for (int32_t l = 1; l <= n; ++l) {
    TPickRecord& p = Set().Pick(l);
    // Needs both y values, so it comes before they are zeroed. Shot (10, 0) and receiver (7, 4)
    // give d = 5 and a new receiver x of 5, on the same side of the shot.
    const double d = std::hypot(p.ReceiverX - p.ShotX, p.ReceiverY - p.ShotY);
    p.ReceiverX = p.ReceiverX - p.ShotX >= 0 ? p.ShotX + d : p.ShotX - d;
    p.ReceiverY = 0;
    p.ShotY = 0;
  }
}
