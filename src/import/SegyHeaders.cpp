/*
 * Turns the text and numeric headers at the start of a SEG-Y file into profile settings, and finds
 * the byte order on the way. Control enters at ReadSegyFileHeaders, which reads the text first and
 * the numbers next, because each read starts where the last one ended. Results go partly to the
 * output parameters and partly to the shared Import and Profile states. A failed first pass has
 * already written to both, and the second pass overwrites the numeric values.
 */
#include <array>

#include "import/SegyHeaders.h"
#include "import/HeaderText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

// Row = high hexadecimal digit of the EBCDIC byte, column = low digit.
constexpr std::array<uint8_t, 256> kEbcdicTable = {
    0x00, 0x01, 0x02, 0x03, 0x9C, 0x09, 0x86, 0x7F, 0x97, 0x8D, 0x8E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,  //
    0x10, 0x11, 0x12, 0x13, 0x9D, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8F, 0x1C, 0x1D, 0x1E, 0x1F,  //
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0A, 0x17, 0x1B, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x05, 0x06, 0x07,  //
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9A, 0x9B, 0x14, 0x15, 0x9E, 0x1A,  //
    0x20, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xD5, 0x2E, 0x3C, 0x28, 0x2B, 0x7C,  //
    0x26, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0x5E,  //
    0x2D, 0x2F, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xE5, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,  //
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,  //
    0xC3, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,  //
    0xCA, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,  //
    0xD1, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xD2, 0xD3, 0xD4, 0x5B, 0xD6, 0xD7,  //
    0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0x5D, 0xE6, 0xE7,  //
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,  //
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3,  //
    0x5C, 0x9F, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9,  //
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

constexpr int kTextLines = 40;
constexpr int kTextLineBytes = 80;
// Lies above the 65,000 samples a profile can hold, so counts in between are accepted and cut.
// Only a count derived from the sweep length can reach it, as the header's own field ends at
// 65,535.
constexpr int32_t kMaxPlausibleSamples = 160000;

uint16_t Word(const uint8_t* b, bool bigEndian) {
  return bigEndian ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[0] | b[1] << 8);
}

}  // namespace

// A code added here also needs its width in SampleBytes and a branch in DecodeOneByOne.
bool IsKnownSegySampleFormat(int32_t Code) { return Code == 1 || Code == 2 || Code == 3 || Code == 5 || Code == 8; }

// With the option on, a stored 100 arrives as 0.1 and becomes 0.1 ns, 100 ps, 0.1 µs or 0.0001 ms:
// it counts picoseconds in ns and ps profiles, nanoseconds in µs and ms ones.
double SegyTimeUnitFactor() {
  const std::string& unit = Profile.TimeDimension;
  const bool ps = Import.TimeIncrementInPs;
  if (unit == "ns" && !ps) return 1e6;
  if (unit == "\xC2\xB5s" && !ps) return 1000;  // "µs"
  if (unit == "ps") return 1000;
  if (unit == "ms" && ps) return 0.001;
  return 1;
}

void ConvertEbcdic(uint8_t* Buffer, int32_t Length) {
  for (int32_t i = 0; i < Length; ++i) Buffer[i] = kEbcdicTable[Buffer[i]];
}

void ReadSegyTextHeader(std::string& LastLine, RecordFile& File, bool& IncrementFound) {
  IncrementFound = false;
  static const std::string kPhrase = "TRACE INTERVAL";
  for (int line = 0; line < kTextLines; ++line) {
    uint8_t bytes[kTextLineBytes];
    // The end of the file ends the text; nothing is converted twice.
    if (!File.ReadBlock(bytes, kTextLineBytes)) break;
    ConvertEbcdic(bytes, kTextLineBytes);
    std::string text(reinterpret_cast<const char*>(bytes), kTextLineBytes);
    // Upper case lets the phrase match in any spelling; LastLine gets it too.
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    LastLine = Cp1252ToUtf8(text);
    const size_t at = text.find(kPhrase);
    // The loop goes on after a match, since the numeric header is read from behind the 40th line.
    // A later valid match replaces an earlier one.
    if (!Import.ReadTraceInc || at == std::string::npos) continue;
    // From the 15th character after the phrase's start: its number, after
    // the blank that follows it. A text that is no plain number gives none.
    const size_t from = at + kPhrase.size() + 1;
    // A phrase at index 66 fills the line to its end and makes from 81, where substr would throw
    // on 80 characters.
    const std::string value = from < text.size() ? text.substr(from) : std::string();
    double increment = 0;
    if (!value.empty() && TryParseReal(value, increment)) {
      Profile.TraceIncrement = float(increment);
      Import.ImportTraceIncrementMissing = false;
      IncrementFound = true;
    }
  }
}

void ReadSegyHeaders(RecordFile& File, bool& Error, bool& SwapOn, bool FirstTry, int32_t& SampleFormat,
                     int32_t& SampleCountOut) {
  Error = false;
  // Zeroed because the fields are evaluated before a failed read is acted on.
  uint8_t header[kSegyFileHeaderBytes] = {};
  const bool complete = File.ReadBlock(header, kSegyFileHeaderBytes);
  // Interval, sample count and sweep length are unsigned in the standard;
  // read signed, counts above 32,767 would turn negative.
  const uint16_t interval = Word(header + 16, SwapOn);
  const uint16_t samples = Word(header + 20, SwapOn);
  // Code 1 read in the wrong order gives 256, which is no known format and so exposes the order.
  const int16_t format = int16_t(Word(header + 24, SwapOn));
  const uint16_t sweep = Word(header + 36, SwapOn);
  const int16_t measurement = int16_t(Word(header + 54, SwapOn));

  Profile.TimeIncrement = float(double(interval) * 0.001);
  int64_t count = samples;
  // Needs the increment still in milliseconds, before the unit factor: sweep 1000 at interval 500
  // gives 1000 / 0.5 = 2000 samples.
  if (Import.UseSweepLengthInsteadSampleNumber && Profile.TimeIncrement > 0)
    count = RoundToInt64(double(sweep) / double(Profile.TimeIncrement));
  if (Import.ManualSampleNumber) count = Profile.NumberOfSamples;
  Profile.TimeIncrement = float(double(Profile.TimeIncrement) * SegyTimeUnitFactor());
  // Stays uncut so that the trace reader steps over whole traces: 70,000 is passed on here while
  // the profile keeps 65,000.
  SampleCountOut = int32_t(count);
  Profile.NumberOfSamples = uint16_t(count > kMaxSamples ? kMaxSamples : count);
  Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
  SampleFormat = format;

  // A header cut short is refused like an absurd one. A sample format the
  // readers do not know is absurd in either byte order, so that a code of 0
  // (the same in both) cannot decide the order.
  const bool absurd = count < 1 || count > kMaxPlausibleSamples || !IsKnownSegySampleFormat(format);
  if (complete && !absurd && (measurement == 1 || measurement == 2))
    SetRecordingDistanceUnit(measurement == 1 ? "METER" : "FOOT");
  // Without "control format" only a short header fails; absurd values pass, but leave the distance
  // unit alone.
  if (complete && !(Import.ImportControlFormat && absurd)) return;
  Error = true;
  if (FirstTry)
    SwapOn = !SwapOn;
  else
    ShowErrorAbort(kSegyCheckMessage);
}

void ReadSegyFileHeaders(RecordFile& File, bool& Error, int32_t& SampleFormat, int32_t& SampleCountOut,
                         std::string& LastLine, bool& IncrementFound) {
  const bool dialogSwap = Import.ImportSwapHeader;
  bool& found = IncrementFound;
  ReadSegyTextHeader(LastLine, File, found);
  // The switch goes in by reference, so a flip here is what the second try reads with.
  ReadSegyHeaders(File, Error, Import.ImportSwapHeader, true, SampleFormat, SampleCountOut);
  if (!Error) return;
  File.SeekBytes(0);
  ReadSegyTextHeader(LastLine, File, found);
  ReadSegyHeaders(File, Error, Import.ImportSwapHeader, false, SampleFormat, SampleCountOut);
  // A refused file leaves the switch as the user set it.
  if (Error) Import.ImportSwapHeader = dialogSwap;
  // ReadSamples takes its order from SavedImportSwapBytes, which changes only when the retry
  // settled on the other order.
  if (Import.ImportSwapHeader != dialogSwap) Import.SavedImportSwapBytes = Import.ImportSwapHeader;
}
