#include <cctype>
#include <utility>
#include <vector>

#include "core/GpsTableFiles.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "core/GpsNmea.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

constexpr size_t kMaxMarkedTraces = 65000;

bool IsNumberChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// The numbers of a line. A field the line needs that is missing or does not
// convert marks the line as not usable; an elevation column may be absent
// (the trace then gets no elevation), but one that is there must convert.
struct LineNumbers {
  bool unusable = false;
  double Real(std::string_view text) {
    double v = 0;
    if (!ParsePointNumber(text, v)) unusable = true;
    return v;
  }
  int32_t Whole(std::string_view text) {
    int32_t v = 0;
    if (!ParseWholeNumber(text, v)) unusable = true;
    return v;
  }
  // A coordinate with one trailing letter (a hemisphere) behind the digits.
  double Coordinate(std::string_view text) {
    if (!text.empty() && !IsNumberChar(text.back())) text.remove_suffix(1);
    return Real(text);
  }
  // An elevation: false when the line has none.
  bool Elevation(std::string_view text, double& value, bool trailingLetter) {
    if (text.empty()) return false;
    value = trailingLetter ? Coordinate(text) : Real(text);
    return true;
  }
};

bool HasNumberChar(std::string_view text) {
  for (char c : text)
    if (IsNumberChar(c)) return true;
  return false;
}

// The two coordinates and the elevation of a UTSI line, from field 4 on; a
// hemisphere field behind a coordinate ("S", "W" negate) is passed over.
void ReadUtsiPosition(const std::vector<std::string_view>& fields, LineNumbers& numbers, double& first,
                      double& second, double& elevation, bool& hasElevation) {
  size_t k = 4;
  auto coordinate = [&](char negative) {
    double v = numbers.Coordinate(FieldAt(fields, k++));
    const std::string_view next = FieldAt(fields, k);
    if (!next.empty() && std::toupper(static_cast<unsigned char>(next.front())) == negative) v = -v;
    if (!HasNumberChar(next)) ++k;
    return v;
  };
  first = coordinate('S');
  second = coordinate('W');
  hasElevation = numbers.Elevation(FieldAt(fields, k), elevation, true);
}

// The bracketed pair of an NWI line from field 5 on: "<y><x>" in ddmm.mmmm.
void ReadNwiPair(std::string_view line, const std::vector<std::string_view>& fields, LineNumbers& numbers,
                 double& first, double& second) {
  std::vector<std::string_view> parts;
  const std::string_view pair = FieldAt(fields, 5);
  const std::string_view rest = pair.empty() ? pair : line.substr(size_t(pair.data() - line.data()));
  std::string cut(rest);
  for (char& c : cut)
    if (c == '<' || c == '>') c = ' ';
  SplitFields(cut, FieldSeparators::Blanks, parts);
  second = NmeaDegreesToDecimal(numbers.Real(FieldAt(parts, 1)));
  first = NmeaDegreesToDecimal(numbers.Real(FieldAt(parts, 2)));
}

}  // namespace

void ImportGpsTableFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName,
                        int32_t TraceDelay, bool LatitudeToY, int32_t TableType, bool NoDegreeConversion) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  std::string text;
  if (!ReadGeometryTextFile(GpsFileName, text)) {
    ShowErrorAbort("error during opening GPS ASCII-file " + ShownName(GpsFileName));
    return;
  }
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);
  TracePositionTables tables;
  if (!tables.Allocate(traces)) return;
  tables.FixesWithoutHeight = true;

  TextLines lines(text);
  std::string_view line;
  int64_t lineNumber = 0;  // of the file, for the message
  auto next = [&] {
    if (!lines.Next(line)) return false;
    ++lineNumber;
    return true;
  };
  std::vector<int32_t> marks;
  if (TableType == kGpsTableCsv) next();
  if (TableType == kGpsTableMarker) {
    next();
    next();
    if (!ListMarkedTraces(DataFileName, false, kMaxMarkedTraces, marks)) return;
  }

  const FieldSeparators separators = TableType == kGpsTableNwi ? FieldSeparators::Blanks : FieldSeparators::CommaBlanks;
  std::vector<std::string_view> fields;
  UnusedLines unused("GPS ASCII-file");
  double previousX = 0, previousY = 0, previousZ = 0;
  for (int64_t counter = 1; next(); ++counter) {
    SplitFields(line, separators, fields);
    if (fields.empty()) continue;
    LineNumbers numbers;
    int32_t n = 0;
    double first = 0, second = 0, elevation = 0, distance = 0;
    bool hasElevation = false;
    if (TableType != kGpsTableCsv) n = numbers.Whole(FieldAt(fields, 1));
    if (TableType == kGpsTableMarker && n >= 1 && size_t(n) <= marks.size()) n = marks[size_t(n - 1)];
    switch (TableType) {
      case kGpsTableUtsi: ReadUtsiPosition(fields, numbers, first, second, elevation, hasElevation); break;
      case kGpsTableWsktrans:
        first = numbers.Real(FieldAt(fields, 2));
        second = numbers.Real(FieldAt(fields, 3));
        hasElevation = numbers.Elevation(FieldAt(fields, 4), elevation, false);
        break;
      case kGpsTableCsv:
        first = numbers.Real(FieldAt(fields, 1));
        second = numbers.Real(FieldAt(fields, 2));
        hasElevation = numbers.Elevation(FieldAt(fields, 3), elevation, false);
        n = numbers.Whole(FieldAt(fields, 4));
        if (!NoDegreeConversion) {
          first = NmeaDegreesToDecimal(first);
          second = NmeaDegreesToDecimal(second);
        }
        break;
      case kGpsTableMarker:
        first = numbers.Real(FieldAt(fields, 2));
        second = numbers.Real(FieldAt(fields, 3));
        // A line without its distance column stands at distance 0.
        if (!FieldAt(fields, 6).empty()) distance = numbers.Real(FieldAt(fields, 6));
        break;
      case kGpsTableNwi: ReadNwiPair(line, fields, numbers, first, second); break;
      default: break;
    }
    if (numbers.unusable) {
      unused.Add(lineNumber);
      continue;
    }
    double x = first, y = second;
    if (LatitudeToY) std::swap(x, y);
    n -= TraceDelay;
    const bool repeated = counter > 1 && x == previousX && y == previousY && elevation == previousZ;
    if (repeated || (x == 0 && y == 0)) n = 0;
    if (tables.Holds(n)) {
      const size_t k = size_t(n);
      tables.Distance[k] = TableType == kGpsTableMarker ? distance : 0.0;
      tables.ShotX[k] = tables.ReceiverX[k] = x;
      tables.ShotY[k] = tables.ReceiverY[k] = y;
      if (TableType != kGpsTableMarker) {
        if (hasElevation) tables.ShotZ[k] = tables.ReceiverZ[k] = elevation;
        tables.MarkerRequest[k] = 1;
      }
    }
    previousX = x, previousY = y, previousZ = elevation;
  }
  text.clear();
  unused.Report(GpsFileName);
  // A rewrite that changes nothing would pass for an update.
  if (!tables.AnyPosition()) {
    RefuseGpsFileWithoutPosition(GpsFileName);
    return;
  }
  WritePositionTables(Failed, DataFileName, tables, true);
}
