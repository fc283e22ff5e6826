/*
 * Makes the names of new raw and processed data files from the current profile, finds the
 * processing numbers in use and reads a profile's header into a line slot. MakeNewRawDataNames and
 * MakeNewProcDataNames choose a manual or automatic form by Profile.FileNameSpecification, hold it
 * to 8 to 76 characters, check it and store a header and data pair in Files. Names built with a
 * coordinate can also set Profile.ShotPosition. The opening functions derive the header name from
 * the data name, call ReadParameterFile and work on the global Profile and Slots.
 */
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

// Pads with "_" to `shortest` characters or cuts to `longest`.
std::string PadOrCut(std::string name, size_t shortest, size_t longest) {
  // Lengths are counted in characters, not bytes, so a cut does not split a UTF-8 character. "AB"
  // with a shortest length of 8 becomes "AB______".
  const size_t length = Utf8Length(name);
  if (length < shortest) name.append(shortest - length, '_');
  else if (length > longest) name = Utf8Left(name, longest);
  return name;
}

// At least two digits: 7 gives "07", 123 stays "123".
std::string LineNumberText() {
  std::string text = FormatInt(Profile.LineNumber);
  if (text.size() == 1) text.insert(0, 1, '0');
  return text;
}

std::string AxisLetter(const std::string& axis) { return UpperCaseAscii(axis.substr(0, 1)); }

double AxisStart(const std::string& axis) {
  const std::string letter = AxisLetter(axis);
  if (letter == "X") return Profile.StartX;
  if (letter == "Y") return Profile.StartY;
  if (letter == "Z") return Profile.StartZ;
  return 0;
}

// Profile data types 1, 2, 5 and 6 keep their ShotPosition; the others take the start on the
// direction axis.
void SetShotPositionFromDirectionAxis() {
  const int32_t type = Profile.ProfileDataType;
  if (type == 1 || type == 2 || type == 5 || type == 6) return;
  Profile.ShotPosition = float(AxisStart(Profile.ProfileDirectionAxis));
}

// A start coordinate that is not a number would never leave the scaling loops.
template <typename T>
T FiniteOr(T c, T limit) {
  // Not a number becomes 0, and an infinite start becomes the limit with its sign kept.
  if (std::isnan(c)) return 0;
  if (std::isinf(c)) return std::copysign(limit, c);
  return c;
}

// Expects a value without sign, as the zeros go in front of the text. Longer numbers are not cut.
std::string ZeroPadded(int64_t magnitude, size_t width) {
  std::string digits = FormatInt(magnitude);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Six characters: the constant-axis start scaled into 1 .. 999,999, with a
// leading "-" for negative values of fewer than six digits.
std::string CoordinateField(float factor) {
  // With factor 1, a start of 12 gives "000012", -12 gives "-00012", 0.05 is raised to 5 and gives
  // "000005", and 2500000 is lowered to "250000". Different starts can thus share one field.
  float c = FiniteOr(float(AxisStart(Profile.ProfileConstantAxis)) * factor, 999999.0f);
  const bool negative = c < 0;
  while (std::fabs(c) >= 1000000) c = float(double(c) * 0.1);
  while (c != 0 && std::fabs(c) < 1) c = float(double(c) * 10);
  const std::string digits = FormatInt(std::abs(int64_t(RoundToInt(c))));
  // Six digits fill the field and leave no room for the sign, so -250000 also gives "250000".
  if (digits.size() >= 6) return digits;
  if (negative) return "-" + std::string(5 - digits.size(), '0') + digits;
  return std::string(6 - digits.size(), '0') + digits;
}

// The name of the file, not of the folder a list gave with it.
std::string OriginalBaseName() {
  const std::string& entry = Files.ProfileBaseName;
  const size_t slash = entry.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? entry : entry.substr(slash + 1);
  // Cuts at the first point, so "LINE.1.DAT" gives "LINE"; a name without a point is kept whole.
  return base.substr(0, base.find('.'));
}

}  // namespace

bool AcceptNewName(const std::string& name) {
  if (IsSafeNewFileName(name)) return true;
  ShowErrorAbort(UnsafeNewFileNameMessage(name));
  return false;
}

// The last character but one decides: "X.DAT" has an A there and gives "X.PAR", "X.00T" gives
// "X.00R". Names under three characters come back unchanged.
std::string HeaderFileNameFromDataName(const std::string& DataFileName) {
  const size_t n = DataFileName.size();
  if (n < 3) return DataFileName;
  const char c = DataFileName[n - 2];
  if (c == 'A' || c == 'a') return DataFileName.substr(0, n - 3) + "PAR";
  return DataFileName.substr(0, n - 1) + "R";
}

void BuildAutomaticFileName(std::string& Name) {
  float c = FiniteOr(float(AxisStart(Profile.ProfileConstantAxis)) * Profile.FileNameFactor, 9999.0f);
  const bool negative = c < 0;
  while (std::fabs(c) >= 10000) c = float(double(c) * 0.1);
  while (c != 0 && std::fabs(c) < 1) c = float(double(c) * 10);
  // A value such as 9999.7 passes the loop but would round to 10000, one digit too many.
  if (std::fabs(c) > 9999) c = std::copysign(9999.0f, c);
  const int64_t n = RoundToInt(c);
  Name = AxisLetter(Profile.ProfileConstantAxis) + (negative ? "N" : "P") + ZeroPadded(std::abs(n), 4) +
         LineNumberText();
  Name = PadOrCut(Name, 8, 76);
  SetShotPositionFromDirectionAxis();
}

void BuildAutomaticLongFileName(std::string& Name) {
  double c = FiniteOr(AxisStart(Profile.ProfileConstantAxis) * double(Profile.FileNameFactor), 999999999.0);
  const bool negative = c < 0;
  while (std::fabs(c) >= 10000000) c *= 0.1;
  c *= 100;
  // 9999999.999 passes the loop, but times 100 it would round to ten digits; the limit keeps nine.
  if (std::fabs(c) > 999999999) c = std::copysign(999999999.0, c);
  std::string digits = ZeroPadded(std::abs(RoundToInt64(c)), 9);
  InsertCharAfter(digits, '_', 7);
  Name = AxisLetter(Profile.ProfileConstantAxis) + (negative ? "N" : "P") + digits + LineNumberText();
  Name = PadOrCut(Name, 8, 76);
  SetShotPositionFromDirectionAxis();
}

// Each form reserves room for what it appends, so the name stays within 76 characters: 74 + 2 for
// the line number, 70 + 6 for the coordinate, 68 + 6 + 2 for both.
void ComposeManualFileName(std::string& Name, bool AppendLineNumber, bool WithCoordinate, float Factor) {
  if (!AppendLineNumber && !WithCoordinate) {
    Name = UpperCaseAscii(PadOrCut(Name, 8, 76));
  } else if (AppendLineNumber && !WithCoordinate) {
    if (Utf8Length(Name) < 6) {
      Name = PadOrCut(Name, 6, 6);
    } else {
      Name = PadOrCut(Name, 0, 74);
      if (Utf8Length(Name) < 74) Name += '_';
    }
    Name = UpperCaseAscii(Name) + LineNumberText().substr(0, 2);
  } else if (!AppendLineNumber) {
    Name = UpperCaseAscii(PadOrCut(Name, 2, 70)) + CoordinateField(Factor);
  } else {
    Name = UpperCaseAscii(PadOrCut(Name, 2, 68)) + CoordinateField(Factor) + LineNumberText();
  }
  // With both parts, a line number of three digits can exceed the room reserved for it; this cuts
  // the end.
  Name = PadOrCut(Name, 8, 76);
  if (WithCoordinate) SetShotPositionFromDirectionAxis();
}

// The "manual/automatic2" mode adds the line number whatever AppendLineNumber says, and the
// automatic names contain it anyway. An unknown mode falls through to the short automatic name.
bool MakeNewRawDataNames(bool AppendLineNumber, float Factor) {
  const std::string& mode = Profile.FileNameSpecification;
  std::string name;
  if (mode == "manual input" || mode == "manual/automatic1") {
    name = Files.TimeSliceBaseName;
    ComposeManualFileName(name, AppendLineNumber, mode == "manual/automatic1", Factor);
  } else if (mode == "manual/automatic2") {
    name = Files.TimeSliceBaseName;
    ComposeManualFileName(name, true, true, Factor);
  } else if (mode == "original name") {
    name = OriginalBaseName();
    ComposeManualFileName(name, AppendLineNumber, false, Factor);
    if (!Files.TimeSliceBaseName.empty()) name = Files.TimeSliceBaseName + name;
  } else if (mode == "automatic long name") {
    BuildAutomaticLongFileName(name);
  } else {
    BuildAutomaticFileName(name);
  }
  // The prefix of the original-name mode is added after composing, so the length has to be limited
  // again.
  name = PadOrCut(name, 8, 76);
  if (!AcceptNewName(name)) {
    // Both names are emptied so that a refused name does not leave the previous pair in use.
    Files.NewHeaderFileName.clear();
    Files.NewDataFileName.clear();
    return false;
  }
  Files.NewHeaderFileName = Dirs.RawDataDirectory + "/" + name + ".PAR";
  Files.NewDataFileName = Dirs.RawDataDirectory + "/" + name + ".DAT";
  return true;
}

// Differs from the raw names: "manual/automatic1" leaves out the line number, and "original name"
// and "automatic long name" get the short automatic form.
bool MakeNewProcDataNames(bool AppendLineNumber, float Factor) {
  const std::string& mode = Profile.FileNameSpecification;
  std::string name;
  if (mode == "manual input") {
    name = Files.TimeSliceBaseName;
    ComposeManualFileName(name, AppendLineNumber, false, Factor);
  } else if (mode == "manual/automatic1") {
    name = Files.TimeSliceBaseName;
    ComposeManualFileName(name, false, true, Factor);
  } else if (mode == "manual/automatic2") {
    name = Files.TimeSliceBaseName;
    ComposeManualFileName(name, true, true, Factor);
  } else {
    BuildAutomaticFileName(name);
    // T replaces the axis letter: "YP001203" becomes "TP001203".
    if (!name.empty()) name[0] = 'T';
  }
  name = PadOrCut(name, 8, 76);
  if (!AcceptNewName(name)) {
    Files.NewProcessedHeaderFileName.clear();
    Files.NewProcessedDataFileName.clear();
    return false;
  }
  const std::string stem = Dirs.ProjectDirectory + "/PROCDATA/" + name;
  Files.NewProcessedHeaderFileName = stem + ".00R";
  Files.NewProcessedDataFileName = stem + ".00T";
  return true;
}

// Marks Used[n] for each file base.NNT in PROCDATA, where base belongs to the data file of slot 1;
// "LINE1.07T" sets Used[7]. With no such file or no project folder all entries stay false.
void GetUsedProcessingNumbers(std::array<bool, 100>& Used) {
  Used.fill(false);
  auto baseOf = [](const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return UpperCaseAscii(base.substr(0, base.find('.')));
  };
  if (Files.DataFileNames[1].empty()) return;
  std::string base = baseOf(Files.DataFileNames[1]);
  // Set before the f-k replacement below, so it keeps the name of the file actually in slot 1.
  Files.VelocityFileName = base;
  // The f-k scratch file stands for the profile it was made from.
  if (base == "DUMMYFK" && !Files.SavedInputDataFileName.empty()) base = baseOf(Files.SavedInputDataFileName);
  if (Dirs.ProjectDirectory.empty()) return;

  const std::filesystem::path folder = ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "/PROCDATA"));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = UpperCaseAscii(it->path().filename().string());
    // The exact length, base plus ".NNT", comes first; it ensures that the two digit positions
    // read below exist.
    if (entry.size() != base.size() + 4 || entry.compare(0, base.size() + 1, base + ".") != 0 ||
        entry.back() != 'T')
      continue;
    const char tens = entry[entry.size() - 3], ones = entry[entry.size() - 2];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') continue;
    Used[size_t((tens - '0') * 10 + (ones - '0'))] = true;
  }
}

namespace {

// The samples of a 2D-Walsh spectrum are coefficients: no unit of time is
// missing there.
bool SampleAxisCountsCoefficients() {
  // Unused entries have NameLength 0 and are skipped before their name is compared.
  for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow)
    if (e.NameLength != 0 && e.Name() == "2D-Walsh spectrum") return true;
  return false;
}

}  // namespace

// Failed is set at the start and cleared in the last line, so every early return reports failure.
void OpenProfileHeader(bool& Failed, const std::string& DataFileName, int Slot) {
  Failed = true;
  if (DataFileName.empty()) return;
  // The slot indexes the plot ranges below.
  if (Slot < 1 || Slot > kLineSlots) return;
  // Written as a negation so that a scale that is not a number is replaced as well.
  if (!(Plot.PlotXScale > 0)) Plot.PlotXScale = 1;
  if (!(Plot.PlotYScale > 0)) Plot.PlotYScale = 1;

  // A refused profile does not become the current one: what is asked or
  // shown of the current profile afterwards is of the one before.
  const ProfileState before = Profile;
  // Just Profile is put back; Files.HeaderFileName and the plot scales keep what was set here.
  const auto refuse = [&] { Profile = before; };
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  // No name is passed, so Files.HeaderFileName has to be set beforehand; errors come back through
  // Flags.
  ReadParameterFile(Slot, 1, 0);
  if (Flags.ParameterFileReadError) return refuse();

  // "traceincrement <= 0", "timeincrement <= 0", and whatever else keeps the
  // header from describing its trace file.
  if (!CheckOpenedProfile(DataFileName)) return refuse();
  if (Profile.TimeDimension.empty() && !SampleAxisCountsCoefficients())
    ShowWarning("time dimension not set - please change within edit fileheader");

  // More than 1e9 traces or samples cannot be plotted; a range that is not a
  // number cannot either.
  const double traces = (double(Slots.PlotXMax[Slot]) - Profile.ProfileStart) / double(Profile.TraceIncrement);
  const double samples = (double(Slots.PlotYMax[Slot]) - Profile.StartTime) / double(Profile.TimeIncrement);
  if (!(traces <= 1e9) || !(samples <= 1e9)) return refuse();

  ShowWholePlotRangeOfSlot(Slot);
  Failed = false;
}

void ShowWholePlotRangeOfSlot(int Slot) {
  if (Slot < 1 || Slot > kLineSlots) return;
  Slots.ViewXMin[Slot] = Slots.PlotXMin[Slot];
  Slots.ViewXMax[Slot] = Slots.PlotXMax[Slot];
}

// Lighter than OpenProfileHeader: it makes no header check and does not put the former Profile
// back. After a read error the file names already point to the new file, while the view range
// stays as it was.
bool MakeLineOfSlotAgain(int Slot, const std::string& DataFileName) {
  if (Slot < 1 || Slot > kLineSlots || DataFileName.empty()) return false;
  Files.DataFileNames[size_t(Slot)] = DataFileName;
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
  if (Flags.ParameterFileReadError) return false;
  ShowWholePlotRangeOfSlot(Slot);
  return true;
}
