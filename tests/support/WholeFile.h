#pragma once
// A file read whole in one call. The tests compile unoptimised, where reading
// through stream iterators byte by byte takes seconds for a file of megabytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vtest {

template <class Bytes = std::string>
Bytes ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Bytes out;
  if (!in) return out;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) {
    // Not seekable (or empty): read what there is.
    in.clear();
    in.seekg(0);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  in.seekg(0);
  out.resize(size_t(size));
  in.read(reinterpret_cast<char*>(out.data()), size);
  out.resize(size_t(in.gcount()));
  return out;
}

// The byte ranges ("168..178 492..500") in which two files' bytes differ,
// for a failure to name; "none" when they are equal.
inline std::string DifferingRanges(const std::string& A, const std::string& B) {
  std::string ranges;
  const size_t n = std::max(A.size(), B.size());
  const auto same = [&](size_t i) { return i < A.size() && i < B.size() && A[i] == B[i]; };
  for (size_t i = 0; i < n;) {
    if (same(i)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !same(j)) ++j;
    ranges += (ranges.empty() ? "" : " ") + std::to_string(i) + ".." + std::to_string(j);
    i = j;
  }
  return ranges.empty() ? "none" : ranges;
}

// The little-endian value of a header's bytes at Offset (0 where the bytes
// end before it), and a value put there.
template <class T>
T ValueAt(const std::string& Bytes, size_t Offset) {
  T v{};
  if (Offset + sizeof v <= Bytes.size()) std::memcpy(&v, Bytes.data() + Offset, sizeof v);
  return v;
}
inline double RealAt(const std::string& Bytes, size_t Offset) { return ValueAt<double>(Bytes, Offset); }
template <class T>
void PutValue(std::string& Bytes, size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
inline void PutReal(std::string& Bytes, size_t Offset, double Value) { PutValue(Bytes, Offset, Value); }

}  // namespace vtest
