#pragma once
// Formats with a fixed header of binary or text fields read once per file:
// NICOLET (format code 13), RADSYS (24), GEOSCANNERS_GSF (45) and VIY (46).
#include <array>
#include <cstdint>
#include <memory>

#include "import/ImportConversion.h"

// What the NICOLET header hands to the trace loop.
struct TNicoletHeader {
  int64_t DataOffset = 0;
  double AmplitudeOffset = 0, AmplitudeFactor = 1;
  int32_t FileSamples = 0;
};
// The 21 text fields of the 1,084-byte header from the start of File; a
// field that does not convert whole is converted from the characters before
// the first one that fails.
bool ReadNicoletHeader(RecordFile& File, TNicoletHeader& Header);

// GEOSCANNERS_GSF: the channel tables of the header.
struct TGsfHeader {
  bool SecondForm = true;
  int32_t Channels = 1;
  bool Coordinates = false;
  int32_t Samples = 0;          // samples per trace as stored
  int64_t TraceLimit = 0, DataOffset = 0;
  std::array<float, kMaxImportChannels + 1> TimeRange{}, Start{}, Increment{};
  std::array<int32_t, kMaxImportChannels + 1> ChannelSamples{};
};
bool ReadGsfHeader(TImportConversion& C, TGsfHeader& Header);

std::unique_ptr<ImportFormatReader> MakeFixedHeaderReader();
