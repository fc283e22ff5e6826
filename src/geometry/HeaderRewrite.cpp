/*
 * Copies a profile data file run by run into a scratch file, changing the trace headers on the
 * way, and puts the result in the data file's place at the end. RewriteTraceHeaders drives the
 * copy: it asks the TraceHeaderChange what to do and alternates two buffers, so that
 * BackgroundWrite can store one run while the next is read and changed. An early return drops the
 * scratch file through DataFileRewrite's destructor. Record size and trace count come from
 * Profile, which must describe the data file during the whole run.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <future>
#include <new>

#include "geometry/HeaderRewrite.h"
#include "core/FileNameRoutines.h"
#include "core/ScratchFile.h"
#include "core/TraceScan.h"
#include "core/WholeProfile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Records are moved in runs of about this many bytes.
constexpr int64_t kRunBytes = 4 << 20;

// Whole records per run, and at least one: records of 2048 bytes go 2048 at a time (4194304 /
// 2048), while a record larger than the run size still goes alone.
int64_t RecordsPerRun(int64_t recordSize) { return std::max<int64_t>(1, kRunBytes / std::max<int64_t>(recordSize, 1)); }

}  // namespace

// The write of one run of records goes on beside the work on the next; only
// one write is under way at a time, in file order, and its failure is told on
// the caller's thread when the next one starts or the last one is waited for.
class BackgroundWrite {
 public:
  explicit BackgroundWrite(DataFileRewrite& rewrite) : rewrite_(rewrite) {}
  // The task writes from the caller's buffer through rewrite_'s output, so both must outlive it.
  // Waiting here covers the early returns as well.
  ~BackgroundWrite() {
    if (pending_.valid()) pending_.wait();
  }
  bool Start(const uint8_t* bytes, int64_t count) {
    if (!Finish()) return false;
    RecordFile& output = rewrite_.Output();
    pending_ = std::async(std::launch::async, [&output, bytes, count] { return output.WriteBlock(bytes, count); });
    return true;
  }
  bool Finish() {
    // get() empties the future, so a failed write is told once and a further call finds nothing
    // pending. The caller must therefore stop at the first false.
    if (!pending_.valid() || pending_.get()) return true;
    rewrite_.ReportWriteFailure();
    return false;
  }

 private:
  DataFileRewrite& rewrite_;
  std::future<bool> pending_;
};

struct DataFileRewrite::Scratch {
  explicit Scratch(const std::string& target) : file(target) {}
  ScratchFile file;
};

DataFileRewrite::DataFileRewrite() = default;
DataFileRewrite::~DataFileRewrite() { Discard(); }

bool DataFileRewrite::Open(const std::string& FileName, int32_t OutputRecordSize) {
  fileName_ = FileName;
  Flags.TraceWriteError = false;
  if (FileName.empty()) {
    ShowErrorAbort("no file loaded");
    return false;
  }
  // Drive letters become numbers from A = 1: "c:..." gives 'C', 67 - 64 = 3.
  Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(FileName[0])) - 64);
  const std::filesystem::path disk = ResolveCaseInsensitive(FromStoredName(FileName));
  if (CheckDiskSpaceOn()) {
    const int64_t size = FileSizeOrMinusOne(disk);
    const auto free = CurrentSystemInfo().freeSpace(disk.parent_path());
    // The scratch copy needs room beside the original. When the file size or the free space cannot
    // be found out, the check is passed over.
    if (size >= 0 && free && uint64_t(size) >= *free) {
      ShowErrorAbort("not enough space on disk");
      return false;
    }
  }
  if (!OpenTraceFileForReading(input_, FileName)) return false;
  // The scratch name stays with the rewrite: a step that rewrites a copy of
  // its input still writes its own output under the name it was given.
  scratch_ = std::make_unique<Scratch>(FileName);
  if (!output_.Open(scratch_->file.Name(), OutputRecordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + scratch_->file.Name());
    Discard();
    return false;
  }
  return true;
}

void DataFileRewrite::ReportWriteFailure() {
  Flags.TraceWriteError = true;
  ShowWriteFailure(output_.IoResult);
}

bool DataFileRewrite::Commit() {
  input_.Close();
  // Closing can still bring a write failure to light, so its result is checked before the rename.
  const bool flushed = output_.Close();
  if (!flushed) {
    ReportWriteFailure();
    Discard();
    return false;
  }
  if (!scratch_ || !scratch_->file.Commit()) {
    ShowErrorAbort("error during opening inputdatafile " + fileName_);
    scratch_.reset();
    return false;
  }
  scratch_.reset();
  return true;
}

void DataFileRewrite::Discard() {
  input_.Close();
  output_.Close();
  scratch_.reset();
}

bool ReadAllTraceHeaders(RecordFile& File, int64_t Count, std::vector<TTraceHeaderRecord>& Headers) {
  Headers.assign(size_t(std::max<int64_t>(Count, 0)), TTraceHeaderRecord{});
  const int64_t read = ScanTraceHeaders(File, Count, Profile.NumberOfSamples, [&](int64_t i) {
    Headers[size_t(i)] = CurrentTraceHeader;
  });
  return read == std::max<int64_t>(Count, 0);
}

void RewriteTraceHeaders(const std::string& FileName, TraceHeaderChange& Change, bool& Error) {
  Error = true;
  // KeepFile ends without an error, Fail leaves Error at the true it was given at the start.
  auto stop = [&](ChangeOutcome outcome) {
    if (outcome == ChangeOutcome::KeepFile) Error = false;
  };
  const int32_t code = Profile.DataFormatCode;
  const int64_t size = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  const int64_t count = std::max<int32_t>(Profile.NumberOfTraces, 0);
  DataFileRewrite rewrite;
  if (!rewrite.Open(FileName, int32_t(size))) return;
  if (const ChangeOutcome begun = Change.Begin(); begun != ChangeOutcome::Write) return stop(begun);

  std::vector<TTraceHeaderRecord> all;
  const bool whole = Change.NeedsAllHeaders();
  if (whole) {
    if (!ConfirmMemoryNeed(uint64_t(count) * sizeof(TTraceHeaderRecord))) return;
    try {
      if (!ReadAllTraceHeaders(rewrite.Input(), count, all)) {
        ShowErrorAbort("error during reading inputdatafile " + FileName);
        return;
      }
    } catch (const std::bad_alloc&) {
      ShowErrorAbort("not enough memory");
      return;
    }
    if (const ChangeOutcome changed = Change.ChangeAll(all); changed != ChangeOutcome::Write) return stop(changed);
  }

  const int64_t perRun = RecordsPerRun(size);
  // A short file gets buffers of its own size: 10 traces need 10 records, not a full run. With no
  // traces one record is still allotted.
  const size_t runBytes = size_t(std::min(perRun, std::max<int64_t>(count, 1)) * size);
  // Two buffers: one run is written while the next is read and changed. Every
  // byte of a buffer is read before it is written, so neither is cleared.
  std::unique_ptr<uint8_t[]> buffers[2] = {std::unique_ptr<uint8_t[]>(new uint8_t[runBytes]),
                                           std::unique_ptr<uint8_t[]>(new uint8_t[runBytes])};
  // Declared after the buffers and the rewrite, it is destroyed before them, so a write under way
  // ends while its memory and file still exist.
  BackgroundWrite writing(rewrite);
  std::vector<TTraceHeaderRecord> headers;
  for (int64_t first = 0, turn = 0; first < count; first += perRun, turn ^= 1) {
    uint8_t* const run = buffers[turn].get();
    const int64_t n = std::min(perRun, count - first);
    if (!rewrite.Input().ReadAt(first * size, run, n * size)) {
      ShowErrorAbort("error during reading inputdatafile " + FileName);
      return;
    }
    if (whole) {
      for (int64_t k = 0; k < n; ++k) PackStoredTraceHeaderFields(all[size_t(first + k)], code, run + k * size);
    } else {
      headers.resize(size_t(n));
      for (int64_t k = 0; k < n; ++k) UnpackStoredTraceHeader(run + k * size, code, headers[size_t(k)]);
      if (Change.ChangeRun(first + 1, std::span<TTraceHeaderRecord>(headers)) != ChangeOutcome::Write) return;
      for (int64_t k = 0; k < n; ++k) PackStoredTraceHeaderFields(headers[size_t(k)], code, run + k * size);
    }
    if (!writing.Start(run, n * size)) return;
  }
  // The last run has no following Start to collect its result; without this the rename could come
  // before the write has ended.
  if (!writing.Finish()) return;
  if (!rewrite.Commit()) return;
  Error = false;
}
