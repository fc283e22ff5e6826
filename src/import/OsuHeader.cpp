#include <string>

#include "import/OsuHeader.h"
#include "core/TextRoutines.h"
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

// Item n (from 1) of a comma-separated text, decimal characters only.
std::string Item(const std::string& text, int n) {
  size_t from = 0;
  for (int i = 1; i < n; ++i) {
    from = text.find(',', from);
    if (from == std::string::npos) return {};
    ++from;
  }
  std::string kept;
  KeepDecimalChars(text.substr(from, text.find(',', from) - from), kept);
  return kept;
}

}  // namespace

void ReadOsuHeader(RecordFile& File, float& SampleFactor) {
  SampleFactor = 16;
  Profile.TimeIncrement = 1;
  std::string field;
  for (int i = 0; i < kOsuFields; ++i) field = NextField(File);
  const std::string a = Item(field, 3), b = Item(field, 4);
  if (!a.empty() && Import.SavedImportSwapBytes) {
    // 1 / (0.256 / (A x 10)) without its division by zero for A = 0.
    const double factor = NumberOrZero(a) * 10.0 / 0.256;
    SampleFactor = factor > 0 ? float(factor) : 16.0f;
  }
  if (!b.empty()) Profile.TimeRange = float(NumberOrZero(b) * 20.0 * 1e9);
  Profile.NumberOfSamples = kOsuSamples;
  Profile.TimeIncrement = Profile.TimeRange / float(kOsuSamples);
  File.SeekBytes(kOsuDataStart);
}
