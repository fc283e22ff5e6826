#pragma once
// Access to a file of fixed-size records with 64-bit positions, and the
// reading and writing of trace records in the layout of the current profile.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/TraceRecord.h"

enum class RecordFileMode {
  Read,       // existing file, read only
  ReadWrite,  // existing file, read and write
  Create      // new or truncated file, read and write
};

// A file opened with a record size, positioned in bytes. `IoResult` holds the
// result of the last operation: 0 for success, 103 when the file is not open,
// 100 for a short read, otherwise the operating-system error number.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // `fileName` may be a stored name (backslashes, other letter case than on disk).
  bool Open(const std::string& fileName, int64_t recordSize, RecordFileMode mode);
  // False when pending writes could not be flushed (IoResult tells why).
  bool Close();
  bool IsOpen() const;
  const std::string& FileName() const { return fileName_; }
  int64_t RecordSize() const { return recordSize_; }

  // Reads exactly `bytes` at the current position; false (IoResult 100 or an
  // errno) when fewer were available, the position then stands after what was read.
  bool ReadBlock(void* buffer, int64_t bytes);
  // Reads exactly `bytes` at byte `offset` straight into `buffer`, past the
  // read-ahead buffer (pending writes are flushed first); the position then
  // stands after what was read. Scans of large runs of records, or of a few
  // bytes of each large record, use it to avoid a second copy.
  bool ReadAt(int64_t offset, void* buffer, int64_t bytes);
  // Reads exactly `bytes` at the current position as ReadBlock does, but
  // hands out where they lie in the read-ahead buffer instead of copying them:
  // valid until the next operation on the file. nullptr, with the position
  // and IoResult as they were, when the bytes cannot be had that way (more
  // than the buffer holds, or not all of them in the file); ReadBlock then
  // tells what there is.
  const uint8_t* ReadView(int64_t bytes);
  bool WriteBlock(const void* buffer, int64_t bytes);
  // Writes `bytes` at the current position as WriteBlock does, but hands out
  // where they go in the write-behind buffer, for the caller to fill at once
  // (before any other operation on the file). nullptr with IoResult 0 when
  // they do not fit the buffer (WriteBlock then writes them), nullptr with
  // IoResult set when the file refused, as WriteBlock would have.
  uint8_t* WriteView(int64_t bytes);
  bool SeekBytes(int64_t offset);
  int64_t PositionBytes() const { return position_; }
  int64_t SizeBytes();
  bool AtEnd();
  // Writes buffered data to the operating system; false on error.
  bool Flush();
  // True when a write or flush failed since the file was opened: what is in
  // the file is then not what was written to it. WriteError tells the first
  // failure's error number.
  bool WriteFailed() const { return writeError_ != 0; }
  int WriteError() const { return writeError_; }

  int IoResult = 0;
  // Samples that WriteTraceRecord wrote as 0 into this file because they
  // were no finite number: for the writer to tell the user once.
  int64_t NonFiniteSamplesZeroed = 0;

 protected:
  // Open on a name that is a disk path already, without looking for another letter case.
  bool OpenDiskPath(const std::string& diskPath, int64_t recordSize, RecordFileMode mode);

 private:
  // Sets IoResult: 0 when the file is open for writing.
  bool CanWrite();
  // A failed write: IoResult, and the first failure's number for WriteError.
  void NoteWriteFailure(int err);
  // Implementation detail: buffered reads and writes.
  struct Impl;
  Impl* impl_ = nullptr;
  std::string fileName_;
  int64_t recordSize_ = 1;
  int64_t position_ = 0;
  int writeError_ = 0;
};

// Record size for DataFormatCode and NumberOfSamples of the current profile.
void TraceRecordSize(int32_t& Size);
int32_t TraceRecordSizeFor(int32_t formatCode, int32_t sampleCount);
// Header bytes of a stored record of layout `formatCode`.
int TraceHeaderBytesFor(int32_t formatCode);

// The header of one stored record of layout `formatCode` into h, exactly as
// ReadTraceRecord takes it (the code-2 reserved bytes included; fields the old
// layouts lack keep their values).
void UnpackStoredTraceHeader(const uint8_t* record, int32_t formatCode, TTraceHeaderRecord& h);
// The Distance of one stored record of layout `formatCode`, exactly as
// UnpackStoredTraceHeader takes it, without the other fields.
double StoredTraceDistance(const uint8_t* record, int32_t formatCode);
// The fields of h into the header of a stored record of layout `formatCode`,
// as WriteTraceRecord stores them; the reserved bytes behind the fields keep
// what they hold, so a header rewrite changes no byte it does not mean to.
void PackStoredTraceHeaderFields(const TTraceHeaderRecord& h, int32_t formatCode, uint8_t* record);
// A stored single as ReadTraceRecord returns it: non-finite values and values
// below 1e-30 in magnitude read as 0.
inline float StoredSingleSample(float v) {
  // In singles, so that record loops vectorise: 1e-30f is the smallest single
  // not below 1e-30, so the test is the same as on doubles for every value.
  const float a = std::fabs(v);
  return a >= 1e-30f && a <= FLT_MAX ? v : 0.0f;
}

// n stored little-endian singles into out[0..n-1] as StoredSingleSample
// takes them, and n stored little-endian int16 samples into out[0..n-1].
// Whole traces at a time, in vector registers.
void DecodeStoredSingles(const uint8_t* in, int32_t n, float* out);
// n stored singles copied as stored singles, those StoredSingleSample reads
// as 0 stored as 0; n stored int16 samples stored as singles.
void CleanStoredSingles(const uint8_t* in, int32_t n, uint8_t* out);
void WidenStoredInt16s(const uint8_t* in, int32_t n, uint8_t* out);
void DecodeStoredInt16s(const uint8_t* in, int32_t n, float* out);
// How many of n singles are no finite number (NaN or an infinity).
int32_t CountNonFiniteSingles(const float* in, int32_t n);
// n singles as WriteTraceRecord stores them in 16 bits: clipped to +-32760,
// rounded half to even, NaN and infinities as 0. Whole traces at a time.
void NarrowToStoredInt16s(const float* in, int32_t n, int16_t* out);

// Reads one record at the current position into CurrentTraceHeader and
// Data[1..Count]. Returns false (with F.IoResult set) when the record could not
// be read whole; the buffers then keep their previous values.
bool ReadTraceRecord(RecordFile& F, FilterArray& Data, int32_t Count);
// The record of the current layout at `record` (TraceRecordSize bytes), already
// in memory, into CurrentTraceHeader and Data[1..Count], exactly as
// ReadTraceRecord takes it.
void UnpackTraceRecord(const uint8_t* record, FilterArray& Data, int32_t Count);
// Writes Header and Data[1..Count] as one record in the current layout at the
// current position; Failed := true on any refusal or error, after its message.
// A sample that is no finite number is written as 0 in every layout and
// counted in F.NonFiniteSamplesZeroed.
void WriteTraceRecord(RecordFile& F, const FilterArray& Data, TTraceRecordWithSamples& Header, int32_t Count,
                      const std::string& FileName, int32_t RecordSize, bool& Failed);

// The message of a write that failed with IoResult: "disk full" for a full
// disk, else "error during writing data" (error, OK).
void ShowWriteFailure(int IoResult);
// How many such failures were told since the start: work made of several
// writes compares it before and after, to stop at the first one told.
int64_t WriteFailuresTold();

void LargeSeek(RecordFile& F, int64_t recordIndex);
int64_t LargeFilePos(RecordFile& F);
int64_t LargeFileSize(RecordFile& F);
void WarnIfFileOver2GB(const std::string& FileName);

// Opens the trace file of the current profile for reading and checks that it
// holds NumberOfTraces whole records of the current layout; shows
// "trace file shorter than its header promises " + name and returns false when
// it does not, "error during opening inputdatafile " + name when it cannot be opened.
bool OpenTraceFileForReading(RecordFile& F, const std::string& FileName);

// The message of a trace file that holds fewer records than its header promises.
std::string ShortTraceFileMessage(const std::string& FileName);
// Whole records (of F's record size) that F lacks of the first Promised; 0 when
// it holds them all. Shows nothing: for a caller that shows what there is and
// tells the user itself.
int64_t MissingTraceRecords(RecordFile& F, int64_t Promised);
// True when F holds Promised whole records; otherwise closes F, shows
// ShortTraceFileMessage(FileName) and returns false.
bool CheckTraceFileLength(RecordFile& F, int64_t Promised, const std::string& FileName);
