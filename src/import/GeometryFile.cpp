/*
 * Sets where a profile lies, from text lines or by a fixed step from line to line.
 * CheckGeometryFileNames goes through the geometry file and makes sure that the chosen files are
 * listed; ReadGeometryFile then places one input according to the mode. Both parse lines through
 * ParseAndNoteComment, which also writes comments into the shared Profile. Multi-component lines
 * use the same token rule, and packed RADAN dates are decoded here too.
 */
#include <cstdio>
#include <fstream>
#include <unordered_set>

#include "import/GeometryFile.h"
#include "core/TextRoutines.h"
#include "import/AxisRanges.h"
#include "import/ImportText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// The token rule shared by every line format: separators skipped, the run up
// to the next separator, "0" appended to a token ending in a point.
class Tokens {
 public:
  explicit Tokens(const std::string& line) : line_(line) {}
  bool Next(std::string& token) {
    while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
    if (pos_ >= line_.size()) return false;
    const size_t start = pos_;
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
    token = line_.substr(start, pos_ - start);
    // Applies to names as well as numbers: "5." becomes "5.0" and "LINE1." becomes "LINE1.0".
    if (token.back() == '.') token += '0';
    return true;
  }
  bool NextNumber(double& value) {
    std::string token;
    return Next(token) && TryParsePlainReal(token, value);
  }
  // Starts at the separator that ended the last token, so the text keeps its leading blank.
  std::string Rest() const { return pos_ < line_.size() ? line_.substr(pos_) : std::string(); }

 private:
  // A reference, not a copy: the line must outlive the Tokens object.
  const std::string& line_;
  size_t pos_ = 0;
};

// Takes a single letter in either case and returns it as a capital; axis stays untouched when the
// token is refused.
bool AxisToken(Tokens& tokens, char& axis) {
  std::string token;
  if (!tokens.Next(token) || token.size() != 1) return false;
  char c = token[0];
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (c != 'X' && c != 'Y' && c != 'Z') return false;
  axis = c;
  return true;
}

void SetFirstChar(std::string& text, char c) {
  if (text.empty())
    text = std::string(1, c);
  else
    text[0] = c;
}

void ShiftAxis(char letter, float delta) {
  const AxisRange r = RangeOfAxis(letter);
  // A letter without a range shifts nothing. Otherwise both ends move by the same amount, which
  // keeps the length.
  if (!r.start) return;
  *r.start += double(delta);
  *r.end += double(delta);
}

struct GeometryLine {
  std::string fileName, manualName;
  char direction = 'X', constant = 'Y';
  double directionStart = 0, directionEnd = 0, constantStart = 0, constantEnd = 0;
  bool error = true;
};

// Parses a line as every reader of the geometry file does: the comment of
// the line, when there is one, becomes the header comment at once.
GeometryLine ParseAndNoteComment(const std::string& line) {
  GeometryLine g;
  ParseGeometryLine(line, g.fileName, g.direction, g.error, Profile.CommentText[1], g.manualName, g.constantEnd,
                    g.constantStart, g.directionEnd, g.directionStart, g.constant);
  const std::string& comment = Profile.CommentText[1];
  if (!comment.empty()) {
    // Cuts the comment into six pieces of 20 characters: 45 characters fill two pieces, put 5 in
    // the third and empty the other three.
    for (size_t k = 1; k <= 6; ++k) {
      const size_t from = Utf8Left(comment, (k - 1) * 20).size();
      Profile.HeaderComments[k] = Utf8Left(comment, k * 20).substr(from);
    }
  }
  return g;
}

// Call it only for a line whose error is false: the range pointers are used without a null test
// and rely on AxisToken having held both letters to X, Y or Z. If both letters are the same, the
// constant range is written last and wins.
void ApplyGeometryLine(const GeometryLine& g) {
  SetFirstChar(Profile.ProfileDirectionAxis, g.direction);
  SetFirstChar(Profile.ProfileConstantAxis, g.constant);
  const AxisRange d = RangeOfAxis(g.direction), c = RangeOfAxis(g.constant);
  *d.start = g.directionStart;
  *d.end = g.directionEnd;
  *c.start = g.constantStart;
  *c.end = g.constantEnd;
  // A line without a manual name keeps the current ManualFileName, which then also serves as
  // TimeSliceBaseName.
  if (Profile.FileNameSpecification == "manual input") {
    if (!g.manualName.empty()) Profile.ManualFileName = Utf8Left(g.manualName, 20);
    Files.TimeSliceBaseName = Profile.ManualFileName;
  }
}

bool IsBlankLine(const std::string& line) {
  for (char c : line)
    if (!IsSeparator(c)) return false;
  return true;
}

std::ifstream OpenText(const std::string& name) {
  return std::ifstream(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
}

}  // namespace

// The line "A.DT X Y 0 50 2 2 NAME1 wet ground" gives a profile along X from 0 to 50 at Y = 2, the
// manual name NAME1 and the comment " wet ground".
void ParseGeometryLine(const std::string& Line, std::string& FileName, char& DirectionAxis, bool& Error,
                       std::string& Comment, std::string& ManualName, double& ConstantEnd, double& ConstantStart,
                       double& DirectionEnd, double& DirectionStart, char& ConstantAxis) {
  // Set first, so each early return below reports a failure; outputs parsed up to that point keep
  // their new values.
  Error = true;
  ManualName.clear();
  Tokens tokens(Line);
  std::string token;
  if (!tokens.Next(token)) return;
  FileName = Utf8Left(token, 80);
  if (!AxisToken(tokens, DirectionAxis) || !AxisToken(tokens, ConstantAxis)) return;
  if (!tokens.NextNumber(DirectionStart) || !tokens.NextNumber(DirectionEnd) || !tokens.NextNumber(ConstantStart) ||
      !tokens.NextNumber(ConstantEnd))
    return;
  // The line is valid once the four numbers are read; the manual name and the comment are
  // optional.
  Error = false;
  if (!tokens.Next(ManualName)) return;
  const std::string rest = tokens.Rest();
  if (!rest.empty()) Comment = rest;
}

void ParseMultiComponentLine(const std::string& Line, std::string& FileName, double& FirstValue, bool& Error,
                             std::array<double, kMaxComponentAngles + 1>& Angles, int32_t& Count,
                             double& SecondValue) {
  // A blank line is no error and leaves the other outputs alone; from the first token on, the line
  // must be complete.
  Error = false;
  Tokens tokens(Line);
  std::string token;
  if (!tokens.Next(token)) return;
  Error = true;
  FileName = Utf8Left(token, 80);
  // The line "A.DT 1 2 3 0 45 90" gives the values 1 and 2, a count of 3 and the angles 0, 45 and
  // 90 at indexes 1 to 3. The upper limit on the count keeps the loop within the table.
  if (!tokens.NextNumber(FirstValue) || !tokens.NextNumber(SecondValue) || !tokens.Next(token) ||
      !TryParseInt(token, Count) || Count > kMaxComponentAngles)
    return;
  for (int32_t i = 1; i <= Count; ++i)
    if (!tokens.NextNumber(Angles[size_t(i)])) return;
  Error = false;
}

void CheckGeometryFileNames(bool& Error, const std::string& GeometryFileName) {
  Error = false;
  std::ifstream in = OpenText(GeometryFileName);
  if (!in.is_open()) {
    Error = true;
    return;
  }
  std::unordered_set<std::string> names;
  std::string line;
  // ReadGeometryFile stops at the same line limit, so a name found here is also within its reach.
  for (int32_t read = 0; read < kGeometryFileLineLimit && ReadTextFileLine(in, line); ++read) {
    if (IsBlankLine(line)) continue;
    const GeometryLine g = ParseAndNoteComment(line);
    // One malformed line refuses the whole file, even if it names a file nobody chose.
    if (g.error) {
      ShowErrorAbort("error during reading geometry file " + GeometryFileName);
      Error = true;
      return;
    }
    names.insert(UpperCaseAscii(g.fileName));
  }
  for (int32_t i = 1; i <= Import.FileNameListCount && i <= kFileNameListCapacity; ++i) {
    if (!names.count(UpperCaseAscii(Import.FileNameList[size_t(i)]))) {
      Error = true;
      ShowErrorAbort("at least one choosen file not found within the geometry file - please check");
      return;
    }
  }
}

void ReadGeometryFile(const std::string& Mode, const std::string& GeometryFileName, const std::string& InputFileName,
                      const std::string& Line, bool& Error, float& LineDistanceRef) {
  Error = false;
  if (Mode == "parallel lines" || Mode == "multichannel") {
    // Adds to the current position, so it counts on one call per line: a start of 2 with a
    // distance of 0.5 becomes 2.5, then 3.
    ShiftAxis(FirstLetter(Profile.ProfileConstantAxis), LineDistanceRef);
  } else if (Mode == "inline lines") {
    const char direction = FirstLetter(Profile.ProfileDirectionAxis);
    if (Import.MoveReceivers) ShiftAxis(direction, LineDistanceRef);
    // Shots move in Z only, and the data type decides which end: StartZ for types 1 and 6, EndZ
    // for type 5.
    if (Import.MoveShots && direction != 'Z') {
      const int32_t type = Profile.ProfileDataType;
      if (type == 1 || type == 6)
        Profile.StartZ += double(LineDistanceRef);
      else if (type == 5)
        Profile.EndZ += double(LineDistanceRef);
    }
    // The number stops rising at 100, since 99 is the last value that is increased.
    if (Profile.LineNumber <= 99 && Profile.FileNameSpecification != "original name") ++Profile.LineNumber;
    Import.ImportNextLineNumber = Profile.LineNumber;
  } else if (Mode == "geometry filelist") {
    const GeometryLine g = ParseAndNoteComment(Line);
    Error = g.error;
    if (!g.error) ApplyGeometryLine(g);
  } else if (Mode == "geometry file") {
    std::ifstream in = OpenText(GeometryFileName);
    if (!in.is_open()) {
      Error = true;
      ShowErrorAbort("error during opening geometry file" + GeometryFileName);
      return;
    }
    // Names are matched without regard to letter case, as the check before
    // the run matched them.
    const std::string wanted = UpperCaseAscii(InputFileName);
    std::string line;
    for (int32_t read = 0; read < kGeometryFileLineLimit && ReadTextFileLine(in, line); ++read) {
      // A malformed line before the match does not end the search. The first matching line wins
      // and leaves Error false.
      const GeometryLine g = ParseAndNoteComment(line);
      Error = g.error;
      if (!g.error && UpperCaseAscii(g.fileName) == wanted) {
        ApplyGeometryLine(g);
        return;
      }
    }
  }
}

// The four bytes form a little-endian word with, from the top, 7 bits of years since 1980, 4 of
// month, 5 of day, 5 of hour, 6 of minute and 5 of seconds halved. The bytes 8F 52 6F 30 make
// 0x306F528F, which gives 2004-03-15 10:20:30. Odd seconds cannot occur, and fields are not
// checked, so a month of 0 is printed as 00.
void DecodeRadanDate(const uint8_t PackedDate[4]) {
  const uint32_t w = uint32_t(PackedDate[0]) | uint32_t(PackedDate[1]) << 8 | uint32_t(PackedDate[2]) << 16 |
                     uint32_t(PackedDate[3]) << 24;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (w >> 25) + 1980, (w >> 21) & 15,
                (w >> 16) & 31, (w >> 11) & 31, (w >> 5) & 63, (w & 31) * 2);
  Profile.DateOfAcquisition = text;
}
