#pragma once
// The conversion sequences of ImportCombineMode, and the format codes of the
// conversions started from the command line.
#include <cstdint>
#include <initializer_list>

#include "state/ImportState.h"

inline constexpr char kNoSequence[] = "no";
inline constexpr char kCombineLines[] = "combine lines/shots";
inline constexpr char kParallelLines[] = "parallel lines";
inline constexpr char kInlineLines[] = "inline lines";
inline constexpr char kSeveralLines[] = "several lines";
inline constexpr char kGeometryFile[] = "geometry file";
inline constexpr char kGeometryFilelist[] = "geometry filelist";
inline constexpr char k3DFileEquidistant[] = "3D-file equidistant";
inline constexpr char kMultichannel[] = "multichannel";
inline constexpr char kMultiComponents[] = "multi components";

inline bool IsMode(std::initializer_list<const char*> modes) {
  for (const char* m : modes)
    if (Import.ImportCombineMode == m) return true;
  return false;
}
// One output line per input file.
inline bool PerFileMode() {
  return IsMode({kSeveralLines, kParallelLines, kMultichannel, kInlineLines, kGeometryFile, kGeometryFilelist});
}
// One output line for all input files, which must have one sample count.
inline bool JoinedMode() { return IsMode({kCombineLines, kMultiComponents}); }

// Conversions of a file named on the command line whose report is not shown
// and whose edited headers may be kept.
inline bool IsDirectReportCode(int32_t code) { return code == 1 || code == 5 || code == 8 || code == 19; }
