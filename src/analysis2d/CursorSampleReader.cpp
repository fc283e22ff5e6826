/*
 * Fetches one sample and its trace header from a data file that stays open between calls. A
 * request is checked against the current profile, the slot's file is reused or opened, and the
 * bytes go through a shared buffer before being unpacked into CurrentTraceHeader. File table and
 * buffer are shared by all calls without a lock.
 */
#include <array>
#include <vector>

#include "analysis2d/CursorSampleReader.h"
#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "platform/BinaryIO.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Up to this many bytes from the record start one read takes header and
// sample together; beyond it two small reads cost less than the copy.
constexpr int64_t kOneReadSpan = 8192;

struct KeptFile {
  std::string Name;
  int64_t RecordSize = 0;
  RecordFile File;
};
// Indexed by slot number directly, hence one entry more than there are slots.
std::array<KeptFile, kLineSlots + 1> g_files;
std::vector<uint8_t> g_buffer;

// Reuses the open file if name and record size both match, as another size would shift every
// trace. After a failed open the name is cleared and the next call tries again.
RecordFile* FileOf(int slot, const std::string& name, int64_t recordSize) {
  KeptFile& k = g_files[size_t(slot)];
  if (k.File.IsOpen() && k.Name == name && k.RecordSize == recordSize) return &k.File;
  k.File.Close();
  k.Name = name;
  k.RecordSize = recordSize;
  if (!k.File.Open(name, recordSize, RecordFileMode::Read)) {
    k.Name.clear();
    return nullptr;
  }
  return &k.File;
}

}  // namespace

bool ReadCursorSample(int Slot, const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                      double& Position) {
  Value = 0;
  if (Slot < 0 || Slot > kLineSlots || FileName.empty()) return false;
  if (TraceNumber < 1 || TraceNumber > Profile.NumberOfTraces) return false;
  if (SampleNumber < 1 || SampleNumber > Profile.NumberOfSamples) return false;
  const int32_t code = Profile.DataFormatCode;
  const int64_t recordSize = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  RecordFile* f = FileOf(Slot, FileName, recordSize);
  if (!f) return false;
  const int64_t header = TraceHeaderBytesFor(code);
  const bool floats = code == 1 || code == 3;
  const int64_t sampleBytes = floats ? 4 : 2;
  const int64_t start = int64_t(TraceNumber - 1) * recordSize;
  // Samples count from 1: with 4-byte samples, number 3 starts 8 bytes after the header.
  const int64_t sampleOffset = header + int64_t(SampleNumber - 1) * sampleBytes;
  const int64_t span = sampleOffset + sampleBytes;
  const uint8_t* sample = nullptr;
  if (span <= kOneReadSpan) {
    g_buffer.resize(size_t(span));
    if (!f->ReadAt(start, g_buffer.data(), span)) return false;
    sample = g_buffer.data() + sampleOffset;
  } else {
    // The sample is placed right behind the header, so the bytes between them are not read.
    g_buffer.resize(size_t(header + sampleBytes));
    if (!f->ReadAt(start + sampleOffset, g_buffer.data() + header, sampleBytes)) return false;
    if (!f->ReadAt(start, g_buffer.data(), header)) return false;
    sample = g_buffer.data() + header;
  }
  // Unpacked after all reads have succeeded, which keeps the old header on failure.
  UnpackStoredTraceHeader(g_buffer.data(), code, CurrentTraceHeader);
  Value = floats ? StoredSingleSample(le::getF32(sample, 0)) : float(le::getI16(sample, 0));
  Position = CurrentTraceHeader.Distance;
  return true;
}

void ForgetCursorSampleFile(int Slot) {
  for (int k = 0; k <= kLineSlots; ++k) {
    if (Slot != 0 && k != Slot) continue;
    g_files[size_t(k)].File.Close();
    g_files[size_t(k)].Name.clear();
  }
}
