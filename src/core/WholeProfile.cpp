/*
 * Loads whole profiles into memory, copies them and takes statistics over their samples. The
 * memory readers turn each trace into a block of fixed size, with float or 16-bit samples, or into
 * a row of a plain float array; ConvertTraceRecord turns a block back into a header and samples.
 * They rely on Profile describing the file already, while the statistics routines read the header
 * first and so replace the current Profile. Reading goes through the shared TraceData and
 * CurrentTraceHeader, whose contents change with a pass. Released blocks may be kept in one spare
 * slot shared by the RawTraceMemory objects.
 */
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

#include "core/WholeProfile.h"
#include "core/ColorScale.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "core/UnitFactors.h"
#include "platform/BinaryIO.h"
#include "platform/LargePages.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"

namespace {

constexpr int kBlockSampleOffset = 154;  // sample k at 154 + k * width
// Sample 1 lies at 154 + 4 = 158 or 154 + 2 = 156, right behind the header; the slot for k = 0 in
// front of it holds zero.
constexpr int kFloatBlockHeader = 158;
constexpr int kIntBlockHeader = 156;

bool IsFloatCode(int32_t code) { return code == 1 || code == 3; }

int32_t BlockSize(bool floatLayout, int32_t n) {
  return floatLayout ? kFloatBlockHeader + 4 * n : kIntBlockHeader + 2 * n;
}

// Inverse of BlockSize. The clamp matters for unallocated memory, where a record size of 0 would
// give a negative count.
int32_t BlockSamples(bool floatLayout, int32_t recordSize) {
  return std::max(0, floatLayout ? (recordSize - kFloatBlockHeader) / 4 : (recordSize - kIntBlockHeader) / 2);
}

// Header fields, reserved bytes and the zero before sample 1 of a block.
void FillBlockHeader(uint8_t* block, bool floatLayout, const TTraceHeaderRecord& h, bool keepReserved) {
  PackTraceHeaderFields(h, block);
  // Written after the packed fields, so the profile's sample count replaces the one in the header.
  le::putI32(block, 4, int32_t(Profile.NumberOfSamples));
  if (keepReserved)
    std::memcpy(block + kTraceHeaderFieldBytes, h.Reserved.data(), kBlockSampleOffset - kTraceHeaderFieldBytes);
  else
    std::memset(block + kTraceHeaderFieldBytes, 0, size_t(kBlockSampleOffset - kTraceHeaderFieldBytes));
  std::memset(block + kBlockSampleOffset, 0, floatLayout ? 4 : 2);
}

// Replaces memo line `lineIndex` with the reading progress and lets a Cancel
// click in; true when the reading goes on.
bool ReadingProgress(int32_t j, int32_t interval, int32_t lineIndex) {
  if (j % interval != 0) return true;
  Progress& p = CurrentProgress();
  p.deleteLine(lineIndex);
  p.addLine("reading data into RAM - trace no: " + std::to_string(j) + " of " + std::to_string(Profile.NumberOfTraces) +
            " traces");
  return ProcessProgressEvents();
}

// The common part of ReadProfileIntoRam and ReadProfileIntoRam2.
bool ReadBlocks(const std::string& fileName, RawTraceMemory& memory, bool floatLayout, int32_t& recordSize,
                int32_t lineIndex, bool showProgress, int32_t interval) {
  // An empty name here or a trace count out of range below leaves `memory` as it was; later
  // failures release it.
  if (fileName.empty()) return false;
  const int32_t ns = Profile.NumberOfSamples;
  // Samples beyond kMaxSamples are left out of the blocks, while the file stride still follows the
  // full count.
  const int32_t n = std::min<int32_t>(ns, kMaxSamples);
  recordSize = BlockSize(floatLayout, n);
  const int32_t traces = Profile.NumberOfTraces;
  if (traces > kMaxTracesInRam || traces < 0) return false;

  RecordFile f;
  if (!OpenTraceFileForReading(f, fileName)) {
    memory.Release();
    return false;
  }
  // The question comes before the allocation, so a refusal allocates nothing. The 64-bit product
  // is needed: 600000 traces of 4158 bytes are 2494800000, past the int32 range.
  if (!ConfirmMemoryNeed(uint64_t(traces) * uint64_t(recordSize)) || !memory.Allocate(traces, recordSize)) {
    memory.Release();
    return false;
  }
  std::fill(TraceData.begin(), TraceData.begin() + ns + 1, 0.0f);

  const int32_t code = Profile.DataFormatCode;
  const int64_t stride = TraceRecordSizeFor(code, ns);
  const bool keepReserved = code == 2;
  bool ok = true;
  // A code-3 record is a float block and a code-2 record a 16-bit block: those
  // are copied over and mended, and a code-2 record becomes a float block by
  // widening its samples. 16-bit runs are read straight into 16-bit blocks;
  // runs for float blocks go through a small buffer that stays in the cache,
  // so that the samples are copied and checked in one pass.
  const bool direct = n == ns && (code == 2 || (code == 3 && floatLayout));
  if (direct) {
    const int64_t perRun = std::max<int64_t>(1, (int64_t(256) << 10) / stride);
    std::unique_ptr<uint8_t[]> run;
    if (floatLayout) run.reset(new uint8_t[size_t(std::min<int64_t>(perRun, std::max(traces, 1)) * stride)]);
    int32_t done = 0;
    while (ok && done < traces) {
      const int32_t count = int32_t(std::min<int64_t>(perRun, traces - done));
      // Equal sample counts make the stride of a code-2 record the size of a 16-bit block, so a
      // run read to the first free block puts each record in its place.
      uint8_t* target = floatLayout ? run.get() : memory.Trace(done + 1);
      if (!f.ReadAt(int64_t(done) * stride, target, int64_t(count) * stride)) {
        ok = false;
        break;
      }
      for (int32_t i = 0; i < count && ok; ++i) {
        const uint8_t* record = target + int64_t(i) * stride;
        uint8_t* block = memory.Trace(done + 1);
        if (floatLayout) {
          std::memcpy(block, record, kTraceHeaderFieldBytes);
          if (keepReserved)
            std::memcpy(block + kTraceHeaderFieldBytes, record + kTraceHeaderFieldBytes,
                        size_t(kBlockSampleOffset - kTraceHeaderFieldBytes));
          else
            std::memset(block + kTraceHeaderFieldBytes, 0, size_t(kBlockSampleOffset - kTraceHeaderFieldBytes));
          // These four bytes are the float slot for k = 0, which the samples copied next do not
          // cover.
          std::memset(block + kBlockSampleOffset, 0, size_t(kFloatBlockHeader - kBlockSampleOffset));
          if (code == 3)
            CleanStoredSingles(record + kFloatBlockHeader, n, block + kFloatBlockHeader);
          else
            WidenStoredInt16s(record + kIntBlockHeader, n, block + kFloatBlockHeader);
        } else {
          le::putI16(block, kBlockSampleOffset, 0);
        }
        // Overrides the count stored with the record, as FillBlockHeader does on the other path.
        le::putI32(block, 4, int32_t(ns));
        ++done;
        if (showProgress) ok = ReadingProgress(done, interval, lineIndex);
      }
    }
    // The record buffers end as reading record by record leaves them.
    if (done > 0) {
      // The direct path bypasses CurrentTraceHeader and TraceData, so only this reread brings them
      // up to date.
      LargeSeek(f, done - 1);
      ReadTraceRecord(f, TraceData, ns);
    }
  } else {
    // Layouts 0 and 1, and profiles cut to kMaxSamples, come this way; the decoded samples hold
    // all ns values, of which the first n are stored.
    const int64_t read = ScanTraceRecords(f, traces, ns, [&](int64_t i, const uint8_t*, const float* samples) {
      uint8_t* block = memory.Trace(int32_t(i) + 1);
      FillBlockHeader(block, floatLayout, CurrentTraceHeader, keepReserved);
      if (floatLayout) {
        for (int32_t k = 1; k <= n; ++k) le::putF32(block, size_t(kBlockSampleOffset + 4 * k), samples[k - 1]);
      } else {
        // Stored 16-bit samples come back unchanged.
        for (int32_t k = 1; k <= n; ++k)
          le::putI16(block, size_t(kBlockSampleOffset + 2 * k), int16_t(std::nearbyint(samples[k - 1])));
      }
      if (showProgress) ok = ReadingProgress(int32_t(i) + 1, interval, lineIndex);
      return ok;
    });
    // A file shorter than the header promises counts as a failure, not as a shorter profile.
    if (read < traces) ok = false;
  }
  f.Close();
  if (!ok) memory.Release();
  return ok;
}

// Header read of the statistics routines; false when the header could not be read.
bool ReadProfileHeaderOf(const std::string& dataFileName) {
  // The header goes into Profile, and the names in Files now point to it, so callers must take
  // counts only after this call.
  Files.HeaderFileName = HeaderFileNameFromDataName(dataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  return !Flags.ParameterFileReadError;
}

bool ReadIntoSampleArray(const std::string& fileName, ProfileSampleArray& values) {
  const int32_t traces = std::max(Profile.NumberOfTraces, 0);
  const int32_t ns = Profile.NumberOfSamples;
  RecordFile f;
  bool ok = OpenTraceFileForReading(f, fileName) &&
            ConfirmMemoryNeed(uint64_t(traces) * uint64_t(ns) * sizeof(float)) && values.Allocate(traces, ns);
  if (ok) {
    const int64_t read = ScanTraceRecords(f, traces, ns, [&](int64_t i, const uint8_t*, const float* samples) {
      // Traces count from 0 in this array but from 1 in RawTraceMemory.
      std::copy(samples, samples + ns, values.Trace(int32_t(i)));
      return true;
    });
    ok = read == traces;
  }
  f.Close();
  if (!ok) {
    values.Release();
    // Any failure ends as a cancel, also an unreadable or short file.
    Flags.CancelFlag = true;
  }
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// In-memory forms

namespace {

// One released block, kept for the next profile read into memory.
constexpr size_t kSpareBlockBytes = size_t(256) << 20;
struct SpareTraceBlock {
  std::mutex lock;
  std::unique_ptr<uint8_t[]> block;
  size_t bytes = 0;
};
SpareTraceBlock& SpareBlock() {
  // The object is never deleted, so a Release that runs while the program exits still finds a live
  // mutex.
  static auto* spare = new SpareTraceBlock;
  return *spare;
}

}  // namespace

bool RawTraceMemory::Allocate(int32_t traces, int32_t recordSize) {
  // Releasing first offers the object's own old block as the spare, which the search below can
  // then take back.
  Release();
  if (traces < 0 || recordSize <= 0) return false;
  recordSize_ = recordSize;
  if (traces == 0) return true;
  // Every byte of a block is written by the readers, so the block need not be cleared.
  const size_t bytes = size_t(traces) * size_t(recordSize);
  {
    SpareTraceBlock& spare = SpareBlock();
    std::lock_guard<std::mutex> guard(spare.lock);
    // A larger spare is taken whole, and its stale bytes stay in it. capacity_ keeps its true size
    // for the next Release.
    if (spare.block && spare.bytes >= bytes) {
      block_ = std::move(spare.block);
      capacity_ = spare.bytes;
      // Zero marks the slot as empty; otherwise Release would compare with a block that is gone
      // and drop smaller ones.
      spare.bytes = 0;
    }
  }
  if (!block_) {
    block_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!block_) {
      Release();
      return false;
    }
    capacity_ = bytes;
    AdviseLargePages(block_.get(), bytes);
  }
  traceCount_ = traces;
  return true;
}

void RawTraceMemory::Release() {
  // Blocks above 256 MB are freed at once, so the spare never holds more than that.
  if (block_ && capacity_ <= kSpareBlockBytes) {
    SpareTraceBlock& spare = SpareBlock();
    std::lock_guard<std::mutex> guard(spare.lock);
    // The larger block serves more profiles.
    if (capacity_ >= spare.bytes) {
      // The assignment frees the spare held before; a block that lost the comparison is freed by
      // the reset below.
      spare.block = std::move(block_);
      spare.bytes = capacity_;
    }
  }
  block_.reset();
  capacity_ = 0;
  traceCount_ = 0;
  recordSize_ = 0;
}

uint8_t* RawTraceMemory::Trace(int32_t j) {
  if (j < 1 || j > traceCount_) return nullptr;
  // Trace 3 of 2156-byte records starts at 2 * 2156 = 4312; the size_t factors keep large offsets
  // from overflowing int32.
  return block_.get() + size_t(j - 1) * size_t(recordSize_);
}

const uint8_t* RawTraceMemory::Trace(int32_t j) const {
  if (j < 1 || j > traceCount_) return nullptr;
  return block_.get() + size_t(j - 1) * size_t(recordSize_);
}

float RawTraceMemory::FloatSample(int32_t j, int32_t k) const {
  const uint8_t* b = Trace(j);
  if (!b || k < 1 || k > BlockSamples(true, recordSize_)) return 0;
  return le::getF32(b, size_t(kBlockSampleOffset + 4 * k));
}

int16_t RawTraceMemory::IntSample(int32_t j, int32_t k) const {
  const uint8_t* b = Trace(j);
  if (!b || k < 1 || k > BlockSamples(false, recordSize_)) return 0;
  return le::getI16(b, size_t(kBlockSampleOffset + 2 * k));
}

bool ProfileSampleArray::Allocate(int32_t traces, int32_t samples) {
  Release();
  if (traces < 0 || samples < 0) return false;
  try {
    values_.assign(size_t(traces) * size_t(samples), 0.0f);
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  traces_ = traces;
  samples_ = samples;
  return true;
}

void ProfileSampleArray::Release() {
  std::vector<float>().swap(values_);
  traces_ = 0;
  samples_ = 0;
}

bool ConfirmMemoryNeed(uint64_t bytes) {
  // Needs up to 80 % pass without a question: with 10000000000 bytes of memory, up to 8000000000.
  const double limit = std::nearbyint(0.8 * double(CurrentSystemInfo().totalMemory()));
  if (double(bytes) <= limit) return true;
  return AskYesNo("needed memory of " + std::to_string(bytes / 1024) +
                  " kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?");
}

void ReadProfileIntoRam(const std::string& FileName, bool& Ok, RawTraceMemory& IntTraces, RawTraceMemory& FloatTraces,
                        int32_t& RecordSize, int32_t LineIndex, bool ShowProgress) {
  const bool floatLayout = IsFloatCode(Profile.DataFormatCode);
  Ok = ReadBlocks(FileName, floatLayout ? FloatTraces : IntTraces, floatLayout, RecordSize, LineIndex, ShowProgress,
                  500);
}

void ReadProfileIntoRam2(const std::string& FileName, bool& Ok, RawTraceMemory& FloatTraces, int32_t& RecordSize,
                         int32_t LineIndex, bool ShowProgress) {
  const int32_t traces = Profile.NumberOfTraces;
  // Smaller profiles report more often: 800 traces every 50, 5000 every 100, 20000 every 250.
  const int32_t interval = traces > 50000 ? 500 : traces > 10000 ? 250 : traces > 1000 ? 100 : 50;
  Ok = ReadBlocks(FileName, FloatTraces, true, RecordSize, LineIndex, ShowProgress, interval);
}

bool ConvertTraceRecord(const RawTraceMemory& IntTraces, const RawTraceMemory& FloatTraces, int32_t Trace,
                        TTraceHeaderRecord& Header, FilterArray& Data) {
  // The format code picks the memory exactly as ReadProfileIntoRam does, so it must still be the
  // code the profile was read with. With a 16-bit code, float blocks filled by ReadProfileIntoRam2
  // are not used.
  const bool floatLayout = IsFloatCode(Profile.DataFormatCode);
  const RawTraceMemory& memory = floatLayout ? FloatTraces : IntTraces;
  const uint8_t* block = memory.Trace(Trace);
  if (!block) return false;
  UnpackTraceHeaderFields(block, Header);
  Header.SampleCount = Profile.NumberOfSamples;
  std::memcpy(Header.Reserved.data(), block + kTraceHeaderFieldBytes, Header.Reserved.size());
  const int32_t ns = std::min<int32_t>(Profile.NumberOfSamples, kFilterArrayLength - 1);
  const int32_t n = std::min(ns, BlockSamples(floatLayout, memory.RecordSize()));
  Data[0] = 0;
  if (floatLayout) {
    for (int32_t k = 1; k <= n; ++k) Data[size_t(k)] = le::getF32(block, size_t(kBlockSampleOffset + 4 * k));
  } else {
    for (int32_t k = 1; k <= n; ++k) Data[size_t(k)] = float(le::getI16(block, size_t(kBlockSampleOffset + 2 * k)));
  }
  // A block of 1000 samples for a profile of 1200 gives zeros in 1001..1200, not values of the
  // trace before.
  std::fill(Data.begin() + n + 1, Data.begin() + ns + 1, 0.0f);
  return true;
}

bool ReadProfileIntoArray(const std::string& FileName, ProfileSampleArray& Traces) {
  return ReadIntoSampleArray(FileName, Traces);
}

bool ReadProfileIntoVariant(const std::string& FileName, ProfileSampleArray& Values) {
  return ReadIntoSampleArray(FileName, Values);
}

// ---------------------------------------------------------------------------
// Copy

bool CopyProfileData(const std::string& Source, const std::string& Dest, bool Scale, float Numerator,
                     float Denominator) {
  float factor = 1;
  // A zero denominator leaves the factor at 1, so Scale then copies the samples as they are.
  if (Scale && Denominator != 0) factor = Numerator / Denominator;
  if (Source == Dest) return true;
  const std::filesystem::path from = ResolveCaseInsensitive(FromStoredName(Source));
  const std::filesystem::path to = ResolveCaseInsensitive(FromStoredName(Dest));
  // One file under two spellings: copying it onto itself changes nothing.
  if (SameFile(from, to)) return true;
  if (!Dest.empty())
    Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(Dest[0])) - 64);
  Flags.TraceWriteError = false;

  RecordFile in;
  if (!OpenTraceFileForReading(in, Source)) {
    Flags.TraceWriteError = true;
    return false;
  }
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  // The copy is written beside Dest and replaces it only when complete.
  ScratchFile scratch(Dest);
  RecordFile out;
  if (Dest.empty() || !out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + Dest);
    Flags.TraceWriteError = true;
    return false;
  }
  const int32_t ns = Profile.NumberOfSamples;
  bool failed = false;
  for (int32_t t = 0; t < Profile.NumberOfTraces && !failed; ++t) {
    if (!ReadTraceRecord(in, TraceData, ns)) {
      ShowErrorAbort("error during reading file " + Source);
      failed = true;
      break;
    }
    if (Scale)
      for (int32_t s = 1; s <= ns; ++s) TraceData[size_t(s)] *= factor;
    // ReadTraceRecord left the matching header in CurrentTraceHeader, so it goes out with the
    // scaled samples; a write error ends the loop through `failed`.
    WriteTraceRecord(out, TraceData, CurrentTraceHeader, ns, Dest, recordSize, failed);
  }
  in.Close();
  // Close runs first, so the output is closed after a failure too, but its error is shown only
  // when none came before.
  if (!out.Close() && !failed) {
    ShowWriteFailure(out.IoResult);
    failed = true;
  }
  // Commit must follow the close and is skipped after a failure, which keeps Dest from being
  // replaced by a partial copy.
  if (!failed && !scratch.Commit()) {
    ShowErrorOk("error during writing data");
    failed = true;
  }
  Flags.TraceWriteError = failed;
  return !failed;
}

// ---------------------------------------------------------------------------
// Statistics

int32_t CountMissingTraces(const std::string& DataFileName, int32_t& Promised) {
  // A result of 0 also comes back for an empty name, an unreadable header or a data file that does
  // not open; `Promised` is set only once the header was read.
  Promised = 0;
  if (DataFileName.empty()) return 0;
  const bool showErrors = Flags.ShowParameterFileErrors;
  // The header reader's messages are turned off for this one read, and the caller's setting is put
  // back before the result is tested.
  Flags.ShowParameterFileErrors = false;
  const bool header = ReadProfileHeaderOf(DataFileName);
  Flags.ShowParameterFileErrors = showErrors;
  if (!header) return 0;
  Promised = Profile.NumberOfTraces;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  if (!f.Open(DataFileName, recordSize, RecordFileMode::Read)) return 0;
  return int32_t(MissingTraceRecords(f, Promised));
}

bool ReadFirstTraceHeader(const std::string& DataFileName) {
  if (DataFileName.empty() || !ReadProfileHeaderOf(DataFileName)) return false;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  if (!f.Open(DataFileName, recordSize, RecordFileMode::Read)) return false;
  const bool ok = ReadTraceRecord(f, TraceData, Profile.NumberOfSamples);
  f.Close();
  return ok;
}

void MeanAbsAmplitude(const std::string& DataFileName, float& Mean, bool Times10) {
  Mean = 0;
  if (DataFileName.empty() || !ReadProfileHeaderOf(DataFileName)) return;
  RecordFile f;
  if (!OpenTraceFileForReading(f, DataFileName)) return;
  const int32_t traces = Profile.NumberOfTraces;
  const int32_t ns = Profile.NumberOfSamples;
  double sum = 0;
  float minimum = 0, maximum = 0;
  bool first = true;
  ScanTraceRecords(f, traces, ns, [&](int64_t, const uint8_t*, const float* x) {
    if (first && ns > 0) {
      // Starting from a real sample keeps 0 out of the range: values from 5 to 9 give 5 to 9.
      minimum = maximum = x[0];
      first = false;
    }
    for (int32_t s = 0; s < ns; ++s) {
      sum += std::fabs(double(x[s]));
      minimum = std::min(minimum, x[s]);
      maximum = std::max(maximum, x[s]);
    }
    return true;
  });
  f.Close();
  // An empty profile has no mean and no range.
  if (first) return;
  // At least one sample was seen, so neither divisor is 0. Samples -2, 2, 4 and -4 in two traces
  // of two give 12 / 2 / 2 = 3.
  Mean = float(sum / traces / ns);
  if (Times10) Mean *= 10;
  if (Plot.AutoScale) ApplyAutomaticColorRange(minimum, maximum);
}

void EstimateZeroCrossingFrequency(const std::string& DataFileName, float& Frequency, float& MaxAbs, float& MeanAbs,
                                   int32_t& PeriodSamples) {
  // Early returns leave all four results as the caller set them; without crossings Frequency stays
  // too.
  if (DataFileName.empty() || !ReadProfileHeaderOf(DataFileName)) return;
  RecordFile f;
  if (!OpenTraceFileForReading(f, DataFileName)) return;
  const int32_t traces = Profile.NumberOfTraces;
  const int32_t ns = Profile.NumberOfSamples;
  int64_t crossings = 0;
  double sum = 0;
  MaxAbs = 0;
  std::vector<float> y(size_t(ns) + 1);
  ScanTraceRecords(f, traces, ns, [&](int64_t, const uint8_t*, const float* x) {
    if (ns == 0) return true;
    double total = 0;
    for (int32_t s = 0; s < ns; ++s) total += double(x[s]);
    const float mean = float(total / ns);
    // Removing each trace's mean lets an offset trace cross zero: 9, 11, 9, 11 becomes -1, 1, -1,
    // 1 with three crossings.
    for (int32_t s = 0; s < ns; ++s) y[size_t(s)] = x[s] - mean;
    for (int32_t s = 0; s < ns; ++s) {
      if (s > 0 && SignOfSingle(y[size_t(s)]) != SignOfSingle(y[size_t(s) - 1])) ++crossings;
      const float a = std::fabs(y[size_t(s)]);
      MaxAbs = std::max(MaxAbs, a);
      sum += double(a);
    }
    return true;
  });
  f.Close();
  PeriodSamples = 0;
  if (crossings > 0) {
    // Each period crosses zero twice. Ten traces of 100 ms with 200 crossings give 10 * 100 * 2 /
    // 200 = 10 ms, which is 100 Hz and, at 0.5 ms a sample, 20 samples.
    const double period = double(traces) * double(Profile.TimeRange) * 2 / double(crossings);
    if (Profile.TimeIncrement > 0) {
      const double q = period / double(Profile.TimeIncrement);
      // The limit is applied before rounding because int32 cannot hold a larger quotient.
      PeriodSamples = q >= double(INT32_MAX) ? INT32_MAX : RoundToInt(q);
    }
    float factor = 1000;
    FrequencyToPeriodFactor(factor);
    Frequency = float(double(factor) / period);
  }
  if (traces > 0 && ns > 0) MeanAbs = float(sum / traces / ns);
}
