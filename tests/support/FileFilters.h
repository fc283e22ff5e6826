#pragma once
// Whether a file dialog offered a filter shows a file: the name against the
// patterns of the filter's entry `index` (1-based), as the dialog matches them.
#include <string>

#include "platform/FileChooser.h"

inline bool MatchesFileFilter(const std::string& fileName, const std::string& filter, int index) {
  const std::vector<FileFilterEntry> entries = ParseFileFilter(filter);
  if (index < 1 || index > int(entries.size())) return false;
  for (const std::string& p : entries[size_t(index - 1)].Patterns)
    if (MatchesFilterPattern(fileName, p)) return true;
  return false;
}
