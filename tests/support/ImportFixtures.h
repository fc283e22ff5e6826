#pragma once
// Small recordings written byte by byte for the import tests, and the
// profiles a conversion leaves, read back.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "support/WholeFile.h"

namespace vtest {

// The settings a conversion of the tests starts from: one output line per
// input with automatic names, float samples along x. SetFormatDefaults of
// the import follows.
inline void SetConversionStartSettings(const std::string& format) {
  Import.ImportCombineMode = "no";
  Import.ImportFormat = format;
  Import.ImportDisplayTarget = 2;
  Profile.FileNameSpecification = "automatic name";
  Profile.FileNameFactor = 1;
  Profile.InputValueScaling = 1;
  Profile.DataFormatCode = 3;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.DistanceDimension = "METER";
  Profile.LineNumber = 1;
}

inline void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
}
inline void PutF32(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutI32(b, at, int32_t(u));
}
inline void PutF64(std::vector<uint8_t>& b, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int k = 0; k < 8; ++k) b[at + size_t(k)] = uint8_t(u >> (8 * k));
}

// A GSSI DZT recording: one header block per channel (or one with
// singleHeader), then the scans of all channels in turn.
struct DztRecipe {
  int channels = 1;
  int samples = 64;
  int bits = 16;
  int dataOffset = 1024;  // header block length as the header states it
  int scans = 10;         // per channel
  float scansPerSecond = 64, scansPerMeter = 50, metersPerMark = 0, position = 0, range = 32;
  std::vector<float> rangeGains;  // written into a range-gain block at byte 128
  std::string text;               // written into a text block after the gains
  bool singleHeader = false;
  // Stored value of sample s (from 0) of scan k (from 0) of channel c.
  std::function<int64_t(int k, int c, int s)> value = [](int k, int c, int s) {
    return int64_t(32768 + 100 * k + 10 * c + s);
  };
};

inline std::vector<uint8_t> DztHeaderBlock(const DztRecipe& d, int channel) {
  const int block = std::max(d.dataOffset, 128);
  std::vector<uint8_t> h(size_t(block), 0);
  PutU16(h, 0, 0x00FF);
  PutU16(h, 2, uint16_t(d.dataOffset));
  PutU16(h, 4, uint16_t(d.samples));
  PutU16(h, 6, uint16_t(d.bits));
  PutF32(h, 10, d.scansPerSecond);
  PutF32(h, 14, d.scansPerMeter);
  PutF32(h, 18, d.metersPerMark);
  PutF32(h, 22, d.position);
  PutF32(h, 26, d.range);
  // 2021-03-04 05:06:08 as a DOS date and time.
  const uint32_t date = (uint32_t(2021 - 1980) << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
  PutI32(h, 32, int32_t(date));
  size_t at = 128;
  if (!d.rangeGains.empty()) {
    const size_t size = 2 + 4 * d.rangeGains.size();
    PutU16(h, 40, uint16_t(at));
    PutU16(h, 42, uint16_t(size));
    at += 2;
    for (float g : d.rangeGains) {
      PutF32(h, at, g);
      at += 4;
    }
  }
  if (!d.text.empty()) {
    PutU16(h, 44, uint16_t(at));
    PutU16(h, 46, uint16_t(d.text.size()));
    std::memcpy(h.data() + at, d.text.data(), d.text.size());
  }
  PutU16(h, 52, uint16_t(channel == 0 ? d.channels : 0));
  return h;
}

inline std::vector<uint8_t> BuildDzt(const DztRecipe& d) {
  std::vector<uint8_t> file;
  const int headers = d.singleHeader ? 1 : d.channels;
  for (int c = 0; c < headers; ++c) {
    const std::vector<uint8_t> h = DztHeaderBlock(d, c);
    file.insert(file.end(), h.begin(), h.end());
  }
  if (d.bits == 32 && d.dataOffset < 1024 && d.channels == 1) file.resize(131072, 0);
  const int width = d.bits / 8;
  for (int k = 0; k < d.scans; ++k)
    for (int c = 0; c < d.channels; ++c)
      for (int s = 0; s < d.samples; ++s) {
        const int64_t v = d.value(k, c, s);
        for (int b = 0; b < width; ++b) file.push_back(uint8_t(uint64_t(v) >> (8 * b)));
      }
  return file;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  return ReadWholeFile<std::vector<uint8_t>>(file);
}

// A converted profile: its header values and every trace.
struct ReadProfile {
  bool ok = false;
  int32_t traces = 0, samples = 0, lineNumber = 0, formatCode = 0;
  double startX = 0, endX = 0;
  float traceIncrement = 0, timeIncrement = 0;
  std::vector<TTraceHeaderRecord> headers;
  std::vector<std::vector<float>> data;  // [trace][sample - 1]
};

// Reads the header beside DataName into the profile variables and then its traces.
inline ReadProfile ReadConvertedProfile(const std::string& dataName) {
  ReadProfile r;
  std::string header = dataName.substr(0, dataName.size() - 3) + "PAR";
  Files.HeaderFileName = header;
  Flags.ParameterFileReadError = false;
  // Mode 0 also takes the line number; mode 3 takes the coordinates as stored.
  ReadParameterFile(1, 0, 0);
  if (Flags.ParameterFileReadError) return r;
  r.lineNumber = Profile.LineNumber;
  ReadParameterFile(1, 3, 0);
  r.traces = Profile.NumberOfTraces;
  r.samples = Profile.NumberOfSamples;
  r.formatCode = Profile.DataFormatCode;
  r.startX = Profile.StartX;
  r.endX = Profile.EndX;
  r.traceIncrement = Profile.TraceIncrement;
  r.timeIncrement = Profile.TimeIncrement;
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  if (!f.Open(dataName, size, RecordFileMode::Read)) return r;
  const int64_t records = f.SizeBytes() / size;
  for (int64_t t = 0; t < records; ++t) {
    if (!ReadTraceRecord(f, TraceData, r.samples)) return r;
    r.headers.push_back(CurrentTraceHeader);
    r.data.emplace_back(TraceData.begin() + 1, TraceData.begin() + 1 + r.samples);
  }
  r.ok = true;
  return r;
}

}  // namespace vtest
