#pragma once
// Damaged copies of one file of a reader's fixture (cut short, counts set to
// 0, -1 or huge, reals set to NaN or infinite, text emptied or replaced by
// junk), and the check of what a conversion of one left in the raw-data
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/ReaderFaults.h"

namespace mutation {

namespace fs = std::filesystem;

struct Mutation {
  std::string name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

// The file cut to each size; a negative size counts from the end.
inline std::vector<Mutation> Truncations(std::initializer_list<int64_t> sizes) {
  std::vector<Mutation> out;
  for (int64_t size : sizes)
    out.push_back({"cut to " + std::to_string(size), [size](std::vector<uint8_t>& b) {
                     const int64_t keep = size < 0 ? int64_t(b.size()) + size : size;
                     b.resize(size_t(std::clamp<int64_t>(keep, 0, int64_t(b.size()))));
                   }});
  return out;
}

inline void PutInteger(std::vector<uint8_t>& b, size_t at, int width, int64_t value, bool bigEndian) {
  if (b.size() < at + size_t(width)) b.resize(at + size_t(width), 0);
  for (int k = 0; k < width; ++k) {
    const uint8_t byte = uint8_t(uint64_t(value) >> (8 * k));
    b[at + size_t(bigEndian ? width - 1 - k : k)] = byte;
  }
}

// A count of Width bytes at At set to 0, -1 and the largest positive value.
inline std::vector<Mutation> Counts(const std::string& field, size_t at, int width, bool bigEndian = false) {
  const int64_t largest = width >= 8 ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (8 * width - 1)) - 1;
  std::vector<Mutation> out;
  for (int64_t v : {int64_t(0), int64_t(-1), largest})
    out.push_back({field + " = " + std::to_string(v),
                   [=](std::vector<uint8_t>& b) { PutInteger(b, at, width, v, bigEndian); }});
  return out;
}

// A little-endian float (Width 4) or double (8) at At set to NaN, both
// infinities and a value past any range.
inline std::vector<Mutation> Reals(const std::string& field, size_t at, int width) {
  const double huge = width == 4 ? double(std::numeric_limits<float>::max()) : 1e300;
  std::vector<Mutation> out;
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), huge})
    out.push_back({field + " = " + std::to_string(v), [=](std::vector<uint8_t>& b) {
                     if (width == 4)
                       PutInteger(b, at, 4, std::bit_cast<uint32_t>(float(v)), false);
                     else
                       PutInteger(b, at, 8, int64_t(std::bit_cast<uint64_t>(v)), false);
                   }});
  return out;
}

// The first From of the file replaced by each of the texts.
inline std::vector<Mutation> Replacements(const std::string& field, const std::string& from,
                                          std::initializer_list<std::string> texts) {
  std::vector<Mutation> out;
  for (const std::string& to : texts)
    out.push_back({field + " \"" + to + "\"", [from, to](std::vector<uint8_t>& b) {
                     std::string s(b.begin(), b.end());
                     const size_t at = s.find(from);
                     ASSERT_NE(at, std::string::npos) << "the fixture holds " << from;
                     s.replace(at, from.size(), to);
                     b.assign(s.begin(), s.end());
                   }});
  return out;
}

// A text field of Width characters at At set to each of the texts (padded
// with blanks).
inline std::vector<Mutation> Fields(const std::string& field, size_t at, size_t width,
                                    std::initializer_list<const char*> texts) {
  std::vector<Mutation> out;
  for (const char* text : texts)
    out.push_back({field + " \"" + text + "\"", [=, t = std::string(text)](std::vector<uint8_t>& b) {
                     std::string padded = t;
                     padded.resize(width, ' ');
                     if (b.size() < at + width) b.resize(at + width, ' ');
                     std::memcpy(b.data() + at, padded.data(), width);
                   }});
  return out;
}

// The whole file: empty, a thousand empty lines, letters without a digit,
// and bytes that are no text.
inline std::vector<Mutation> JunkTexts() {
  auto whole = [](const std::string& name, std::string content) {
    return Mutation{name, [content](std::vector<uint8_t>& b) { b.assign(content.begin(), content.end()); }};
  };
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "line of words, no digits; here\r\n";
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += char(uint8_t((i * 131 + 7) % 251));
  return {whole("empty", ""), whole("1000 empty lines", std::string(1000, '\n')), whole("letters", letters),
          whole("binary bytes", bytes)};
}

inline std::vector<Mutation> Join(std::initializer_list<std::vector<Mutation>> parts) {
  std::vector<Mutation> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What a conversion left in Folder, as vtest::InspectProfileFolder finds
// it; false with its problems when a profile is not whole.
using Leftovers = vtest::FolderProfiles;

inline ::testing::AssertionResult ProfilesAreWhole(const fs::path& folder, Leftovers& left) {
  left = vtest::InspectProfileFolder(folder);
  if (left.problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& problem : left.problems) failure << problem << "; ";
  return failure;
}

}  // namespace mutation
