/*
 * Takes the recording geometry and time axis from a header of text lines in fixed places and
 * stores them in the shared Profile. Channel and sample counts are constants, not read from the
 * header. Positions go back to the caller, and also into the profile coordinates when the import
 * asks for it.
 */
#include <string>

#include "import/AbemHeader.h"
#include "import/HeaderText.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kAbemChannels = 24;
constexpr int32_t kAbemSamples = 1000;

// The number at the start of a line (its first word); 0 when there is none.
double LineNumber(const std::string& line) {
  const size_t from = line.find_first_not_of(" \t");
  if (from == std::string::npos) return 0;
  return NumberOrZero(line.substr(from, line.find_first_of(" \t", from) - from));
}

float TimeWindowOfCode(double code) {
  static const float kWindows[] = {25, 50, 100, 200, 500, 1000, 2000, 5000};
  // Codes are whole numbers used as table index: 4 gives 500. A fraction or a value outside 0 to 7
  // falls back to 200.
  if (code == double(int32_t(code)) && code >= 0 && code <= 7) return kWindows[int32_t(code)];
  return 200;
}

}  // namespace

void ReadAbemHeader(std::istream& HeaderFile, float& ShotPos, float& FirstReceiver, int32_t& TraceCountOut,
                    float& LastReceiver) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = p.NominalFrequency = 0;
  p.NumberOfTraces = kAbemChannels;
  TraceCountOut = kAbemChannels;
  p.NumberOfSamples = kAbemSamples;

  std::string line;
  ReadHeaderLine(HeaderFile, line);
  std::string lines[15];
  // A line that cannot be read counts as empty and so as 0, which keeps the later indexes valid in
  // a short header. Entry 0 stays unused.
  for (int i = 1; i <= 14; ++i)
    if (!ReadHeaderLine(HeaderFile, lines[i])) lines[i].clear();
  ShotPos = float(LineNumber(lines[4]));
  FirstReceiver = float(LineNumber(lines[5]));
  LastReceiver = float(LineNumber(lines[6]));
  // Needs the sample count set above: code 4 gives 500 / 1000 = 0.5 per sample.
  p.TimeIncrement = TimeWindowOfCode(LineNumber(lines[10])) / float(p.NumberOfSamples);
  p.StartTime = LineNumber(lines[11]);

  if (Import.ImportReadCoordinates) {
    if (p.ProfileDataType == 1) {
      p.StartZ = ShotPos;
      p.StartX = FirstReceiver;
      p.EndX = LastReceiver;
    } else if (p.ProfileDataType == 5 || p.ProfileDataType == 6) {
      p.StartZ = ShotPos;
      p.StartY = FirstReceiver;
      p.EndY = LastReceiver;
    }
  }
}
