/*
 * Stores the 18 view and cut integers as text and reads them back, line n belonging to values[n]
 * with index 0 unused, and the reader leaves the entries beyond its returned count as the caller
 * had them.
 */
#include <filesystem>
#include <cmath>
#include <fstream>

#include "volume3d/data/CubeParameterFile.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "state/ProfileState.h"

std::string CubeParameterFilePath() {
  return (std::filesystem::path(Dirs.ProjectDirectory) / kCubeParameterFileName).string();
}

bool WriteCubeParameterFile(const std::string& path, const TCubeParameters& values) {
  // A file that cannot be created is passed over; one that fails on the way is told.
  ReplacingFile out;
  if (!out.Open(path)) return false;
  for (int i = 1; i <= kCubeParameterLines; ++i) out.WriteLine(std::to_string(values[size_t(i)]));
  return out.Finish();
}

int ReadCubeParameterFile(const std::string& path, TCubeParameters& values) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::string line;
  int n = 0;
  while (n < kCubeParameterLines && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) break;
    double v = 0;
    // The range is tested before the cast, which would be undefined for a double outside int32_t;
    // lines such as 12.5 or 3000000000 end the reading.
    if (!ParseFileNumber(std::string_view(line).substr(start), v) || v != std::trunc(v) || std::abs(v) > 2147483647.0)
      break;
    values[size_t(++n)] = int32_t(v);
  }
  return n;
}
