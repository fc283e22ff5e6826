/*
 * Pairs each usable NMEA sentence of a GPS file with a trace number and collects the fixes in
 * tables indexed by trace, which are written to the profile in one step at the end. The format
 * decides where the number comes from: the next marked trace, the next line of a companion file, a
 * block header, a field in front of the sentence or the line after it. A trace number of 0 means
 * "no trace" all through the loop, and each check that rejects a fix works by setting it to 0.
 */
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/GpsMarkerFiles.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "core/GpsNmea.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whole number of a text, 0 when it does not convert.
int32_t NumberOrZero(std::string_view text) {
  int32_t n = 0;
  return ParseWholeNumber(text, n) ? n : 0;
}

std::string_view SecondField(std::string_view line, std::vector<std::string_view>& fields) {
  SplitFields(line, FieldSeparators::CommaBlanks, fields);
  return FieldAt(fields, 2);
}

// The trace number of a block header line: format 1 "T..." lines give their
// second field without its first character, format 3 "$GSSIS" lines their
// second field.
int32_t BlockTraceNumber(std::string_view line, int32_t format, std::vector<std::string_view>& fields) {
  std::string_view second = SecondField(line, fields);
  // A second field "#25" gives 25 here, as its first character is dropped; format 3 converts the
  // field as it stands.
  if (format == kGpsPulseEkko) second = second.empty() ? second : second.substr(1);
  return NumberOrZero(second);
}

// The trace-number file of the IDS and RAMAC formats: the GPS file name with
// its last three characters replaced by "gpt".
std::string TraceNumberFileName(const std::string& gpsFileName) {
  return gpsFileName.size() >= 3 ? gpsFileName.substr(0, gpsFileName.size() - 3) + "gpt" : gpsFileName + "gpt";
}

// Joins all digits of the line before converting, so "Trace 12" gives 12, but "1 2" gives 12 as
// well. A line without digits, or with too many for 32 bits, gives 0, which means no trace.
int32_t DigitsOf(std::string_view line) {
  std::string digits;
  for (char c : line)
    if (c >= '0' && c <= '9') digits += c;
  return NumberOrZero(digits);
}

}  // namespace

void ImportGpsMarkerFile(bool& Failed, const std::string& DataFileName, const std::string& GpsFileName,
                         int32_t TraceDelay, bool LatitudeToY, int32_t Format, bool ConsiderBlankLines,
                         bool NoDegreeConversion) {
  // Set first so that every early return below leaves the run failed; only the final write is
  // handed the flag to change it.
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);

  std::string text;
  if (!ReadGeometryTextFile(GpsFileName, text)) {
    ShowErrorAbort("error during opening GPS ASCII-file " + ShownName(GpsFileName));
    return;
  }
  std::string numberText;
  const bool numberFile = (Format == kGpsIds || Format == kGpsRamac) &&
                          ReadGeometryTextFile(TraceNumberFileName(GpsFileName), numberText);
  // Formats 0 and 4 without a trace-number file write no markers.
  const bool markerRequests = !((Format == kGpsIds || Format == kGpsRamac) && !numberFile);

  TracePositionTables tables;
  if (!tables.Allocate(traces)) return;
  tables.FixesWithoutHeight = true;
  // The traces that take the sentences one after the other.
  std::vector<int32_t> marks;
  const bool searchMarks = (Format == kGpsIds && !numberFile) || Format == kGpsMarker;
  if (searchMarks && !ListMarkedTraces(DataFileName, Format == kGpsIds, size_t(traces), marks)) return;
  // Format 2: the traces of each field record number.
  std::unordered_map<int32_t, std::vector<int32_t>> fieldRecords;
  if (Format == kGpsGeode) {
    const bool read = ReadFieldRecordNumbers(DataFileName);
    const std::vector<int32_t>& numbers = TraceLookup.CMPTraceIntValues;
    // Several traces can share one field record number, so each number maps to a list of traces,
    // counted from 1. The shared lookup array is only borrowed for this and is emptied again even
    // when the read failed.
    for (size_t i = 0; read && i < numbers.size(); ++i) fieldRecords[numbers[i]].push_back(int32_t(i + 1));
    TraceLookup.CMPTraceIntValues.clear();
    TraceLookup.CMPTraceIntValues.shrink_to_fit();
    if (!read) return;
  }

  TextLines lines(text);
  TextLines numberLines(numberText);
  std::vector<std::string_view> fields, words;
  std::string_view line;
  std::string quoted;
  const bool blocks = Format == kGpsPulseEkko || Format == kGpsGssi;
  int32_t blockTrace = 0, largestBlock = 0;
  // The header in front of a block names its trace, so the first header is read before the loop.
  // Later ones are met at the end of the preceding block and kept for the next pass.
  if (blocks && lines.Next(line)) {
    blockTrace = BlockTraceNumber(line, Format, words);
    largestBlock = blockTrace;
  }
  if (Format == kGpsPulseEkkoGp2)
    for (int k = 0; k < 6; ++k) lines.Next(line);

  bool ggaSeen = false, firstSentence = true, anyTime = false;
  double previousX = 0, previousY = 0, previousZ = 0, lastGgaTime = 0;
  size_t nextMark = 0;
  int32_t assignedMarks = 0, gpsLines = 0, otherLines = 0;
  // The IDS format stops as soon as either file runs out. With RAMAC the loop goes on to the end
  // of the GPS file, and sentences without a number line get trace 0.
  while (!lines.AtEnd() && !(Format == kGpsIds && numberFile && numberLines.AtEnd())) {
    // One sentence, and for the formats that carry it, its trace number.
    std::string_view sentence;
    int32_t kind = kNmeaOther;
    int32_t n = 0;
    std::string_view blockEnd;
    if (blocks) {
      const std::string_view header = Format == kGpsGssi ? "$GSSIS" : "T";
      bool found = false;
      while (lines.Next(line)) {
        if (StartsWith(line, header)) {
          blockEnd = line;
          break;
        }
        int32_t k = kNmeaOther;
        ClassifyNmeaSentence(line, k, ggaSeen);
        // Only the first GGA sentence of a block is used; the other lines are read up to the next
        // header or the end of the text.
        if (!found && k == kNmeaGga) {
          sentence = line;
          found = true;
        }
      }
      kind = found ? kNmeaGga : kNmeaOther;
      n = blockTrace;
    } else {
      lines.Next(line);
      sentence = line;
      if (Format == kGpsPulseEkkoGp2) {
        SplitFields(line, FieldSeparators::CommaBlanks, words);
        n = NumberOrZero(FieldAt(words, 1));
        TextBetweenChars(line, '"', quoted);
        // sentence is a view into quoted, which is therefore declared outside the loop and must
        // not change until the fix is stored.
        sentence = quoted;
      } else if (Format == kGpsRamac && !numberFile) {
        SplitFields(line, FieldSeparators::CommaBlanks, words);
        n = NumberOrZero(FieldAt(words, 1));
        // words[0] is a view into line, so the pointer difference is its offset. For "25
        // $GPGGA,..." the first field ends at 2, the blank is skipped and the sentence starts at
        // 3.
        size_t rest = words.empty() ? line.size() : size_t(words[0].data() + words[0].size() - line.data());
        while (rest < line.size() && (line[rest] == ',' || line[rest] == ' ' || line[rest] == '\t')) ++rest;
        sentence = line.substr(rest);
      }
      ClassifyNmeaSentence(sentence, kind, ggaSeen);
    }

    if (kind == kNmeaOther) {
      ++otherLines;
      // An unusable line uses up a mark here, so that the sentences after it stay in step with
      // their marks. It is not counted in assignedMarks.
      if (Format == kGpsIds && !numberFile && ConsiderBlankLines && nextMark < marks.size()) ++nextMark;
    } else {
      ++gpsLines;
      if (searchMarks) {
        n = 0;
        if (nextMark < marks.size()) {
          n = marks[nextMark++];
          ++assignedMarks;
        }
      } else if (numberFile) {
        std::string_view numberLine;
        n = numberLines.Next(numberLine) ? DigitsOf(numberLine) : 0;
      }

      double x = kUnsetPosition, y = kUnsetPosition, z = kUnsetPosition;
      bool hasElevation = false;
      if (kind == kNmeaNoPosition) {
        n = 0;
      } else {
        bool error = false;
        NmeaFields(sentence, fields);
        NmeaPosition position;
        ReadNmeaPosition(fields, kind, NoDegreeConversion, true, position, error);
        if (kind == kNmeaGga) {
          double seconds = 0;
          ParseNmeaTime(NmeaField(fields, 2), seconds, error);
          if (!error) lastGgaTime = seconds, anyTime = true;
        }
        x = position.Latitude;
        y = position.Longitude;
        z = position.Elevation;
        hasElevation = position.HasElevation;
        // A fix with any bad field becomes 0, 0, 0, which the nowhere test below turns into "no
        // trace". Its mark or number line is already used up, so the following sentences keep
        // their pairing.
        if (error) {
          x = y = z = 0;
          hasElevation = false;
        }
        if (LatitudeToY) std::swap(x, y);
        if (Format == kGpsGeode) {
          std::string_view recordLine;
          n = lines.Next(recordLine) ? NumberOrZero(SecondField(recordLine, words)) : 0;
        }
      }
      // A sentence that repeats the position before it exactly gives its trace no fix, so of a run
      // of equal positions only the first is stored.
      const bool repeated = !firstSentence && x == previousX && y == previousY && z == previousZ;
      const bool nowhere = std::fabs(x) <= 1e-15 && std::fabs(y) <= 1e-15 && std::fabs(z) <= 1e-15;
      if (repeated || nowhere) n = 0;
      firstSentence = false;
      // With a delay of 3, number 25 becomes 22; with a delay of 30 it falls below 1 and is
      // dropped. The test for n > 0 keeps a negative delay from turning "no trace" into a real
      // number. For the Geode format this shifts the field record number, before the traces are
      // looked up.
      n = n > 0 ? n - TraceDelay : 0;
      if (n < 1) n = 0;

      auto store = [&](int32_t t) {
        if (!tables.Holds(t)) return;
        const size_t k = size_t(t);
        tables.Distance[k] = 0;
        tables.ShotX[k] = tables.ReceiverX[k] = x;
        tables.ShotY[k] = tables.ReceiverY[k] = y;
        tables.TimeCollect[k] = lastGgaTime;
        // Without an altitude the height entries stay as they are, so that the placeholder 0 in z
        // is not stored as a height.
        if (hasElevation) tables.ShotZ[k] = tables.ReceiverZ[k] = z;
        if (markerRequests) tables.MarkerRequest[k] = 1;
      };
      if (n >= 1) {
        if (Format == kGpsGeode) {
          if (const auto found = fieldRecords.find(n); found != fieldRecords.end())
            for (int32_t t : found->second) store(t);
        } else {
          store(n);
        }
      }
      previousX = x, previousY = y, previousZ = z;
    }

    if (blocks && !blockEnd.empty()) {
      blockTrace = BlockTraceNumber(blockEnd, Format, words);
      if (Format == kGpsGssi) {
        // A number below the largest so far voids its block: after 10 and 20, a header with 15
        // gives 0, while a following 30 counts again.
        if (blockTrace < largestBlock) blockTrace = 0;
        largestBlock = std::max(largestBlock, blockTrace);
      }
    }
  }
  text.clear();

  if (Format == kGpsIds && !numberFile) {
    const int32_t unused = int32_t(marks.size() - nextMark);
    // Marks used up by unusable lines are left out of this sum. With 10 marks, 8 sentences and 2
    // blank lines, the option off gives 8 + 2 = 10 against 8 and a warning, and as 8 + 2 lines
    // match the 10 marks the hint follows. With the option on, and both blank lines before the
    // last sentence, it gives 8 + 0 and no warning.
    const int32_t marksCounted = assignedMarks + unused;
    if (marksCounted != gpsLines) {
      ShowWarning("number of gps markers " + FormatInt(marksCounted) + " does not coincide with number of gps lines " +
                  FormatInt(gpsLines) + " within gps-ascii file");
      if (gpsLines + otherLines == marksCounted) ShowInformation("you may try with activated option consider blank lines");
    }
  }
  // A file without a single time (RMC or GLL sentences only) has none to
  // give: its 0 would replace the times the fixes' traces hold.
  if (!anyTime) tables.TimeCollect.assign(tables.TimeCollect.size(), kUnsetPosition);
  // A rewrite that changes nothing would pass for an update.
  if (!tables.AnyPosition()) {
    RefuseGpsFileWithoutPosition(GpsFileName);
    return;
  }
  WritePositionTables(Failed, DataFileName, tables, true);
}
