/*
 * Walks the text header line by line, picks the few lines that matter by their number, and leaves
 * the file at the first trace. The LineReader counts each byte into BytesRead, and the flag it
 * returns stops all further reading once the header or the file has ended.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "import/BisonHeader.h"
#include "import/HeaderText.h"
#include "state/ProfileState.h"

namespace {

constexpr int kBisonHeadLines = 25;
constexpr int kBisonTraceLines = 8;
constexpr uint8_t kEndOfText = 3;

// One line byte by byte; after a CR one more byte is taken. False when the
// file ended or two end-of-text bytes in a row end the header.
struct LineReader {
  RecordFile& file;
  int32_t& bytesRead;
  uint8_t previous = 0;

  bool Byte(uint8_t& b) {
    if (!file.ReadBlock(&b, 1)) return false;
    ++bytesRead;
    // The pair may also span a line end, because previous carries over from line to line.
    const bool headerEnd = b == kEndOfText && previous == kEndOfText;
    previous = b;
    return !headerEnd;
  }
  bool Line(std::string& line) {
    line.clear();
    uint8_t b = 0;
    while (true) {
      if (!Byte(b)) return false;
      if (b == '\r') return Byte(b);
      if (b == '\n') return true;
      line.push_back(char(b));
    }
  }
};

}  // namespace

void ReadBisonHeader(int32_t& Mode, int32_t& BytesRead, int32_t& SampleCountOut, RecordFile& File) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = 0;
  BytesRead = 0;
  Mode = 0;
  SampleCountOut = 0;
  LineReader reader{File, BytesRead};
  std::string line;
  bool more = true;
  for (int n = 1; n <= kBisonHeadLines && more; ++n) {
    // A line cut short by the end of the header is still evaluated below before the loop stops.
    more = reader.Line(line);
    switch (n) {
      case 8:
        // The last W, L or F in the line decides; without one the mode stays 0.
        for (char c : line) {
          const char u = char(std::toupper(uint8_t(c)));
          if (u == 'W') Mode = 0;
          else if (u == 'L') Mode = 1;
          else if (u == 'F') Mode = 2;
        }
        break;
      case 15: p.NumberOfTraces = IntegerOrZero(line); break;
      case 17: SampleCountOut = IntegerOrZero(line); break;
      case 18: p.TimeIncrement = float(NumberOrZero(line)); break;
      case 19: p.StartTime = NumberOrZero(line); break;
      default: break;
    }
  }
  // Only the profile's count is limited. SampleCountOut keeps the number as written, because the
  // caller needs it for the length of a trace in the file.
  p.NumberOfSamples = uint16_t(std::clamp(SampleCountOut, 0, kMaxSamples));
  for (int32_t t = 0; t < p.NumberOfTraces && more; ++t)
    for (int k = 0; k < kBisonTraceLines && more; ++k) more = reader.Line(line);
  // If no end has been met yet, two closing bytes still lie ahead of the samples and must be
  // consumed.
  if (more) {
    uint8_t tail[2];
    for (uint8_t& b : tail)
      if (!reader.Byte(b)) break;
  }
}
