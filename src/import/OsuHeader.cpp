#include <string>

#include "import/OsuHeader.h"
#include "import/HeaderText.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr int64_t kOsuDataStart = 1024;
constexpr int kOsuFields = 13;
constexpr int kOsuSamples = 500;

// The characters up to and including the next ";" (never past the header).
std::string NextField(RecordFile& File) {
  std::string field;
  char c = 0;
  while (File.PositionBytes() < kOsuDataStart && File.ReadBlock(&c, 1)) {
    field.push_back(c);
    if (c == ';') break;
  }
  return field;
}

// Item n (from 1) of a comma-separated text.
std::string Item(const std::string& text, int n) {
  size_t from = 0;
  for (int i = 1; i < n; ++i) {
    from = text.find(',', from);
    if (from == std::string::npos) return {};
    ++from;
  }
  return text.substr(from, text.find(',', from) - from);
}

// Whether the item holds characters of a decimal number, which it is then
// read as.
bool HasDecimalChars(const std::string& text) { return text.find_first_of("0123456789.,+-") != std::string::npos; }

}  // namespace

std::string ReadOsuHeader(RecordFile& File, float& SampleFactor) {
  SampleFactor = 16;
  Profile.TimeIncrement = 1;
  std::string field;
  for (int i = 0; i < kOsuFields; ++i) field = NextField(File);
  // Read with their exponents: "5e-9" of its decimal characters alone is 59.
  const std::string a = Item(field, 3), b = Item(field, 4);
  const bool useA = HasDecimalChars(a) && Import.SavedImportSwapBytes, useB = HasDecimalChars(b);
  double va = 0, vb = 0;
  if (useA && !NumberOfDecimalChars(a, va)) return "field 13 item 3 (" + WithoutOuterBlanks(a) + ")";
  if (useB && !NumberOfDecimalChars(b, vb)) return "field 13 item 4 (" + WithoutOuterBlanks(b) + ")";
  if (useA) {
    // 1 / (0.256 / (A x 10)) without its division by zero for A = 0.
    const double factor = va * 10.0 / 0.256;
    SampleFactor = factor > 0 ? float(factor) : 16.0f;
  }
  if (useB) Profile.TimeRange = float(vb * 20.0 * 1e9);
  Profile.NumberOfSamples = kOsuSamples;
  Profile.TimeIncrement = Profile.TimeRange / float(kOsuSamples);
  File.SeekBytes(kOsuDataStart);
  return {};
}
