/*
 * Selects the traces that serve as z, x and y components from a recording's list line, then
 * rotates the loaded triple and writes it as three records. ReadMultiComponentList has to succeed
 * first: it clears the trace buffers and sets the numbers, angles, azimuth offset and tilt that
 * RotateAndWriteComponents indexes and computes with. The buffers are therefore to be filled
 * between the two calls. Both work on the shared profile sample count, and failure comes back
 * through a flag.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "import/ImportComponents.h"
#include "import/ImportText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr double kAngleTolerance = 0.00001;

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The components of one list line; false when z, x or y is missing.
bool ChooseComponents(TComponentSelection& S) {
  int32_t best = 0;
  for (int32_t i = 1; i <= S.Count; ++i) {
    const double a = S.Angles[size_t(i)];
    // An angle of -90 or lower marks z and stays out of the search for x; a later one replaces an
    // earlier.
    if (a + 90 <= kAngleTolerance) {
      S.Z = i;
      continue;
    }
    // With offset 10, the angles 80 and 170 give 90 and 0, so the second becomes x. On a tie the
    // earlier component stays. X must enter as 0, which stands for none chosen yet.
    const int32_t w = std::abs(RoundToInt(a + S.AzimuthOffset) % 180);
    if (S.X == 0 || w < best) {
      S.X = i;
      best = w;
    }
  }
  if (S.Z == 0 || S.X == 0) return false;
  const double xAngle = S.Angles[size_t(S.X)];
  for (int32_t i = 1; i <= S.Count; ++i) {
    if (i == S.Z) continue;
    // The azimuth offset is left out because it would cancel in the difference. The first
    // component at a right angle to x wins.
    const double d = S.Angles[size_t(i)] - xAngle;
    if (std::fabs(d - 90) <= kAngleTolerance || std::fabs(d + 90) <= kAngleTolerance) {
      S.Y = i;
      return true;
    }
  }
  return false;
}

}  // namespace

void ReadMultiComponentList(TComponentSelection& S, bool& Error) {
  const size_t n = size_t(Profile.NumberOfSamples) + 1;
  std::fill(S.XTrace.begin(), S.XTrace.begin() + n, 0.0f);
  std::fill(S.YTrace.begin(), S.YTrace.begin() + n, 0.0f);
  std::fill(S.ZTrace.begin(), S.ZTrace.begin() + n, 0.0f);
  Error = false;
  S.X = S.Y = S.Z = 0;
  const std::string& listName = Import.MultiComponentFileName;
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(listName)), std::ios::binary);
  if (!in.is_open()) {
    ShowErrorAbort("error during assigning multicomponent file " + listName);
    Error = true;
    return;
  }
  const std::string& wanted = Import.FileNameList[size_t(Import.ImportFileIndex)];
  std::string line;
  while (ReadTextFileLine(in, line)) {
    if (IsBlank(line)) continue;
    std::string name;
    bool lineError = false;
    // Lines are parsed before their name is compared, so a malformed line ahead of the wanted one
    // also ends the search with an error.
    ParseMultiComponentLine(line, name, S.AzimuthOffset, lineError, S.Angles, S.Count, S.Tilt);
    if (lineError) {
      ShowErrorAbort("error during reading multicomponent file " + listName);
      Error = true;
      return;
    }
    if (name != wanted) continue;
    if (ChooseComponents(S)) return;
    // The first line with the recording's name decides; a later duplicate is not tried.
    break;
  }
  // No line names the recording, or its line lacks a component.
  ShowErrorAbort("error during reading multicomponent file " + listName);
  Error = true;
}

void RotateAndWriteComponents(TComponentSelection& S, RecordFile& Output, const std::string& OutputName,
                              int32_t RecordSize, int32_t& Counter, bool& Failed) {
  constexpr double kRad = std::numbers::pi / 180;
  const double a = (S.Angles[size_t(S.X)] + S.AzimuthOffset) * kRad;
  const double b = (S.AzimuthOffset + S.Angles[size_t(S.Y)]) * kRad;
  const double t = S.Tilt * kRad;
  for (int32_t i = 1; i <= Profile.NumberOfSamples; ++i) {
    // All three samples are copied first, since the next lines overwrite them in place.
    const double x = S.XTrace[size_t(i)], y = S.YTrace[size_t(i)], z = S.ZTrace[size_t(i)];
    S.XTrace[size_t(i)] = float(std::cos(a) * x + std::sin(a) * y + std::sin(t) * z);
    S.YTrace[size_t(i)] = float(std::cos(b) * x + std::sin(b) * y + std::sin(t) * z);
    S.ZTrace[size_t(i)] = float(std::cos(t) * z + std::sin(t) * (y + z));
  }
  const FilterArray* traces[3] = {&S.XTrace, &S.YTrace, &S.ZTrace};
  for (int32_t k = 1; k <= 3; ++k) {
    // Counting from 0, records 0, 1 and 2 form ensemble 1 and record 3 opens ensemble 2. The
    // counter has already advanced when a write fails.
    const int32_t c = Counter++;
    CurrentTraceHeader.EnsembleNumber = c / 3 + 1;
    CurrentTraceHeader.FieldRecordNumber = k;
    WriteTraceRecord(Output, *traces[k - 1], CurrentTraceHeader, Profile.NumberOfSamples, OutputName, RecordSize,
                     Failed);
    if (Failed) return;
  }
}
