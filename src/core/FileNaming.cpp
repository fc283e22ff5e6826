#include "core/FileNaming.h"

std::string HeaderFileNameFromDataName(const std::string& DataFileName) {
  const size_t n = DataFileName.size();
  if (n < 3) return DataFileName;
  const char c = DataFileName[n - 2];
  if (c == 'A' || c == 'a') return DataFileName.substr(0, n - 3) + "PAR";
  return DataFileName.substr(0, n - 1) + "R";
}
