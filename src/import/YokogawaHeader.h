#pragma once
// The ".HDR" text header of YOKOGAWA waveform recordings (named entries, one
// column of 15 characters per trace of a group), and the search for the
// external gain in the ".WVF" data file.
#include <array>
#include <cstdint>
#include <istream>
#include <string>

#include "core/TraceFile.h"

constexpr int32_t kYokogawaVerticalEntries = 16;

// VerticalScales and VerticalOffsets, entries [1..16].
struct YokogawaVerticalTables {
  std::array<float, kYokogawaVerticalEntries + 1> VerticalScales{};
  std::array<float, kYokogawaVerticalEntries + 1> VerticalOffsets{};
};

// The dialog's box "swap bytes" as this format uses it: the header's byte
// order ticks ("Big") or unticks ("Little") it.
struct YokogawaOptions {
  bool SwapBytes = false;
};

void ReadYokogawaHeader(std::istream& HeaderFile, int32_t& BlockSize, int32_t& DataOffset, int32_t& TraceTotal,
                        YokogawaVerticalTables& VerticalTables, YokogawaOptions& Options);
// Searches File from its position for Text; Position := the position just
// after it, 0 when it is not found.
void FindTextInFile(RecordFile& File, const std::string& Text, int64_t& Position);
