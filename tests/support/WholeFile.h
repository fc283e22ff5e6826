#pragma once
// A file read whole in one call. The tests compile unoptimised, where reading
// through stream iterators byte by byte takes seconds for a file of megabytes.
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

}  // namespace vtest
