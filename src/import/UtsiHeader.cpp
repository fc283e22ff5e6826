/*
 * Steps through length-prefixed strings in file order and moves selected ones into the global
 * Profile and Import. Each read starts where the previous one ended, so unused strings must still
 * be read and the order of calls must stay. The later strings are optional: the nested end-of-file
 * tests keep the defaults when the file stops early.
 */
#include "import/UtsiHeader.h"

#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "import/HeaderText.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

// The next string as stored, blanks and tabs removed; empty at the end of the
// file.
std::string NextString(RecordFile& File) {
  uint8_t length = 0;
  if (!File.ReadBlock(&length, 1)) return {};
  std::string text(length, '\0');
  // A string cut short by the end of the file counts as empty, not as a fragment.
  if (length > 0 && !File.ReadBlock(text.data(), length)) text.clear();
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
  return text;
}

void SkipStrings(RecordFile& File, int count) {
  for (int i = 0; i < count; ++i) NextString(File);
}

}  // namespace

bool ReadUtsiHeader(RecordFile& File) {
  ProfileState& p = Profile;
  Import.ImportBitsPerSample = 16;
  SkipStrings(File, 3);
  const std::string s4 = NextString(File), s5 = NextString(File), s6 = NextString(File);
  int32_t next = 1;
  AddHeaderCommentPieces(s4 + " " + s5 + " " + s6, next, false);

  uint8_t range[2] = {};
  File.ReadBlock(range, 2);
  // Only the second byte counts: 4 gives (4 + 1) * 20 = 100. A non-empty s8 replaces this below.
  p.TimeRange = float((int32_t(range[1]) + 1) * 20);
  uint8_t skipped[3];
  File.ReadBlock(skipped, 3);
  p.SourceReceiverDistance = 0;

  int32_t samples = 256;
  if (!File.AtEnd()) {
    SkipStrings(File, 1);
    const std::string s8 = NextString(File);
    if (!s8.empty()) p.TimeRange = float(NumberOrZero(s8));
    SkipStrings(File, 3);
    const std::string s12 = NextString(File);
    if (Import.ImportReadTraceIncrement) {
      double millimetres = 0;
      NumberOfDecimalChars(s12, millimetres);
      // With 1 unit per metre, 50 mm become 0.05.
      float perMeter = 1;
      DistanceUnitsPerMeter(perMeter);
      // Millimetres to the profile's unit.
      p.TraceIncrement = float(millimetres * double(perMeter) / 1000.0);
      if (p.TraceIncrement > 0) Import.ImportTraceIncrementMissing = false;
    }
    SkipStrings(File, 1);
    p.SourceReceiverDistance = float(NumberOrZero(NextString(File)));
    SkipStrings(File, 1);
    const std::string s16 = NextString(File);
    if (Import.SavedImportReadStartTime) p.StartTime = -NumberOrZero(s16);
    if (!File.AtEnd()) {
      SkipStrings(File, 1);
      const std::string s18 = NextString(File);
      if (!s18.empty()) {
        samples = IntegerOrZero(s18);
        // 0 falls back to 256, while a negative count stays and is refused below.
        if (samples == 0) samples = 256;
      }
      if (!File.AtEnd()) {
        SkipStrings(File, 1);
        const std::string s20 = NextString(File);
        if (!s20.empty()) Import.ImportBitsPerSample = IntegerOrZero(s20);
      }
    }
  }
  // Tested before the narrowing to 16 bits and before the division by the count.
  if (samples < 1 || samples > kMaxSamples) return RefuseHeaderValues();
  p.NumberOfSamples = uint16_t(samples);
  p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
  return true;
}
