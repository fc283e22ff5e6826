/*
 * Carries a step that reads one whole profile and writes another. WholeFileRun notes the input's
 * name and layout when it is built, so a routine may then change Profile to describe its output;
 * CreateOutput must come after those changes and Finish at the end. Records are read through a
 * mapping, a memory copy or small blocks, and unpacked under the input's layout. The output is
 * published by Finish or dropped by Abandon, which the destructor also calls, so an early return
 * leaves no half-written result.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "processing/WholeFileFrame.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/ProcessingStep.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace {

// The size of a read block: 262144 bytes hold 32 records of 8192 bytes.
constexpr int64_t kBlockBytes = 1 << 18;

// The header variables describe the input while one of its records is
// unpacked, whatever they say of the output.
class InputLayout {
 public:
  // Puts the input's format and sample count into Profile for its own lifetime; the destructor
  // brings the output's values back on every way out.
  InputLayout(int32_t format, int32_t samples)
      : format_(Profile.DataFormatCode), samples_(Profile.NumberOfSamples) {
    Profile.DataFormatCode = format;
    Profile.NumberOfSamples = uint16_t(samples);
  }
  ~InputLayout() {
    Profile.DataFormatCode = format_;
    Profile.NumberOfSamples = samples_;
  }

 private:
  int32_t format_;
  uint16_t samples_;
};

// Keeps the low 16 bits instead of limiting the value: 70000 becomes 4464, and -1 stays -1.
int16_t Low16(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFFu)); }

}  // namespace

int32_t RoundedStepValue(float Value) {
  // NaN and infinity become 0. The limits below are applied in double, because float cannot hold
  // 2147483647 exactly.
  if (!std::isfinite(Value)) return 0;
  return RoundToInt(std::clamp(double(Value), -2147483648.0, 2147483647.0));
}

// The index counts from 1: value 12 with start 10 and increment 0.5 gives 5. It is not limited to
// the profile, and 0 stands for an unusable increment or value, so callers clamp it themselves.
int32_t IndexOfValue(double Value, double Start, double Increment) {
  if (!(Increment > 0)) return 0;
  const double x = (Value - Start) / Increment;
  if (!std::isfinite(x)) return 0;
  // The limit of 2e9 leaves room for the + 1 within 32 bits.
  return RoundToInt(std::clamp(x, -2e9, 2e9)) + 1;
}

WholeFileParameters CurrentStepParameters() {
  CurrentStepState& s = CurrentStep;
  return {s.CurStepParam1, s.CurStepParam2, s.CurStepParam3, s.CurStepParam4,
          s.CurStepValue1, s.CurStepValue2, s.CurStepValue3, s.CurStepValue4};
}

void AppendStepToHistory(const WholeFileParameters& P) {
  TProcessingFlowEntry& entry = CurrentStep.NewFlowEntry;
  ClearFlowStep(entry);
  // Fills the entry from the current step; the loop below then sets the first four parameters and
  // values from P. The entry stays in CurrentStep afterwards, where the 2D-Walsh filter finds the
  // window of its spectrum.
  CurrentStepToFlowEntry(entry);
  const int32_t params[] = {P.Param1, P.Param2, P.Param3, P.Param4};
  const float values[] = {P.Value1, P.Value2, P.Value3, P.Value4};
  for (size_t k = 0; k < 4; ++k) {
    entry.IntPar[k] = Low16(params[k]);
    entry.Value[k] = values[k];
  }
  AppendFlowStep(entry, Profile.HeaderProcessingFlow);
}

// Everything about the input is copied here, so Files and Profile must describe it when the run is
// built.
WholeFileRun::WholeFileRun(bool& Stop)
    : stop_(Stop),
      inputName_(Files.DataFileNames[1]),
      inputFormat_(Profile.DataFormatCode),
      inputSamples_(std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples)),
      inputTraces_(std::max(Profile.NumberOfTraces, 0)) {}

WholeFileRun::~WholeFileRun() { Abandon(); }

// An empty message means nothing more is shown. stop_ alone can also mean Cancel, which may keep
// the output; failed_ makes Finish discard it.
bool WholeFileRun::Fail(const std::string& message) {
  if (!message.empty()) ShowErrorAbort(message);
  stop_ = true;
  failed_ = true;
  return false;
}

bool WholeFileRun::RefuseSameFile() {
  if (!SameDataFile(inputName_, Files.OutputDataFileName)) return false;
  ShowErrorOk("inputfile name = output file name - please change processing label");
  stop_ = true;
  return true;
}

bool DistanceUnitAccepted() {
  if (IsLengthUnit(Profile.DistanceDimension)) return true;
  ShowErrorOk("distance dimension not specified - please change");
  return false;
}

bool WholeFileRun::RefuseNoLengthUnit() {
  if (DistanceUnitAccepted()) return false;
  stop_ = true;
  return true;
}

bool WholeFileRun::OpenInput() {
  recordSize_ = TraceRecordSizeFor(inputFormat_, inputSamples_);
  if (!input_.Open(inputName_, recordSize_, RecordFileMode::Read))
    return Fail("error during opening inputdatafile " + inputName_);
  if (!CheckTraceFileLength(input_, inputTraces_, inputName_)) return Fail("");
  return true;
}

bool WholeFileRun::CreateOutput() {
  const std::string& out = Files.OutputDataFileName;
  // The drive number counts from the letter, so 'C' gives 67 - 64 = 3.
  if (!out.empty()) Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(out[0])) - 64);
  inPlace_ = SameDataFile(inputName_, out);
  // Kept for the message after Cancel, since Finish replaces the count in Profile with the traces
  // really written.
  plannedTraces_ = Profile.NumberOfTraces;
  header_ = std::make_unique<TTraceRecordWithSamples>();
  output_ = std::make_unique<StepOutputFile>(out);
  int32_t size = 0;
  // The size comes from Profile, which must describe the output by now.
  TraceRecordSize(size);
  if (!output_->Create(size)) {
    output_.reset();
    input_.Close();
    return Fail("error during opening output file " + out);
  }
  // Clears a stop set earlier, so callers have to act on such a stop before they create the
  // output.
  stop_ = false;
  return true;
}

// A false result is no error: Record then goes on reading from the file.
bool WholeFileRun::LoadInput() {
  if (whole_) return true;
  const uint64_t bytes = uint64_t(inputTraces_) * uint64_t(recordSize_);
  // A quarter of the machine at the most, so that a large profile goes on
  // being read from its file.
  if (bytes == 0 || bytes > CurrentSystemInfo().totalMemory() / 4 || !input_.IsOpen()) return false;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(inputName_));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    // The file must hold all the bytes, because touching mapped pages beyond its end would raise a
    // signal instead of a read error.
    if (::fstat(fd, &st) == 0 && uint64_t(st.st_size) >= bytes) {
      void* m = ::mmap(nullptr, size_t(bytes), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (m != MAP_FAILED) {
        ::madvise(m, size_t(bytes), MADV_RANDOM);
        mapped_ = m;
        mappedBytes_ = size_t(bytes);
        whole_ = static_cast<const uint8_t*>(m);
      }
    }
    ::close(fd);
  }
  if (whole_) return true;
  // Reached when mapping did not work. A failed allocation gives null here rather than an
  // exception.
  memory_.reset(new (std::nothrow) uint8_t[bytes]);
  if (memory_ && !input_.ReadAt(0, memory_.get(), int64_t(bytes))) memory_.reset();
  whole_ = memory_.get();
  return whole_ != nullptr;
}

// Pointers handed out by Record end here. A second call does nothing harmful, as each member is
// reset.
void WholeFileRun::ReleaseInput() {
  input_.Close();
  if (mapped_) ::munmap(mapped_, mappedBytes_);
  mapped_ = nullptr;
  mappedBytes_ = 0;
  memory_.reset();
  whole_ = nullptr;
}

// The pointer returned is valid until the next call of Record or the release of the input, since a
// new block overwrites the old one.
const uint8_t* WholeFileRun::Record(int32_t j, bool Quiet) {
  if (j < 1 || j > inputTraces_ || !input_.IsOpen()) {
    if (!Quiet) Fail("error during reading file " + inputName_);
    return nullptr;
  }
  const int64_t r = j - 1;
  if (whole_) return whole_ + r * recordSize_;
  if (r < blockFirst_ || r >= blockFirst_ + blockCount_) {
    // Reads near the last one (a run forwards or backwards, or the two
    // neighbours of a position) are served by blocks that keep a few records
    // on the far side; other orders read a record at a time.
    const int64_t per = std::max<int64_t>(4, kBlockBytes / recordSize_);
    int64_t first = r, count = 1;
    if (lastRead_ < -1 || (r > lastRead_ && r - lastRead_ <= 2)) {
      // Forwards, record 10 after record 9 loads a block from 8 on, so going back by two needs no
      // new read.
      first = std::max<int64_t>(0, r - 2);
      count = std::min<int64_t>(per, inputTraces_ - first);
    } else if (r < lastRead_ && lastRead_ - r <= 2) {
      // Backwards the block ends two records after r: with 32 per block, r = 100 loads 71 to 102.
      const int64_t last = std::min<int64_t>(inputTraces_ - 1, r + 2);
      first = std::max<int64_t>(0, last - per + 1);
      count = last - first + 1;
    }
    block_.resize(size_t(count * recordSize_));
    if (!input_.ReadAt(first * recordSize_, block_.data(), count * recordSize_)) {
      // A failed read may have overwritten part of the block, so it is marked empty.
      blockCount_ = 0;
      if (!Quiet) Fail("error during reading file " + inputName_);
      return nullptr;
    }
    blockFirst_ = first;
    blockCount_ = count;
  }
  lastRead_ = r;
  return block_.data() + (r - blockFirst_) * recordSize_;
}

bool WholeFileRun::Unpack(const uint8_t* Record, FilterArray& Data) {
  if (!Record) return false;
  // Unpacking relies on Profile's format and sample count, which may already be the output's.
  const InputLayout layout(inputFormat_, inputSamples_);
  UnpackTraceRecord(Record, Data, inputSamples_);
  return true;
}

bool WholeFileRun::Read(int32_t j, FilterArray& Data) { return Unpack(Record(j), Data); }

// A record that cannot be read gives false but sets neither stop nor failure, so a look past the
// last trace is harmless.
bool WholeFileRun::ReadAhead(int32_t j, FilterArray& Data) { return Unpack(Record(j, true), Data); }

bool WholeFileRun::ReadHeader(int32_t j, TTraceHeaderRecord& Header) {
  const uint8_t* record = Record(j);
  if (!record) return false;
  UnpackStoredTraceHeader(record, inputFormat_, Header);
  return true;
}

bool WholeFileRun::WriteKeepingNumber(const FilterArray& Data, const TTraceHeaderRecord& Header) {
  // Reaching the limit returns false without marking a failure, so Finish still publishes the
  // traces written. The message is shown once.
  if (limit_ > 0 && Written() >= limit_) {
    if (!limitReached_) ShowErrorAbort("max. traces of " + std::to_string(limit_) + " reached");
    limitReached_ = true;
    return false;
  }
  TTraceRecordWithSamples& h = *header_;
  static_cast<TTraceHeaderRecord&>(h) = Header;
  h.SampleCount = Profile.NumberOfSamples;
  if (output_->Write(Data, h, Profile.NumberOfSamples)) return true;
  stop_ = true;
  failed_ = true;
  return false;
}

bool WholeFileRun::Write(const FilterArray& Data, const TTraceHeaderRecord& Header) {
  TTraceRecordWithSamples& h = *header_;
  static_cast<TTraceHeaderRecord&>(h) = Header;
  // Numbers follow the traces written, from 1, whatever number the header came with.
  h.TraceNumber = Written() + 1;
  return WriteKeepingNumber(Data, h);
}

bool StepProgressPoint(bool& Stop, const std::string& Text) {
  ReplaceProgressLine(Text);
  CurrentProgress().stepIt();
  if (CurrentProgress().processEvents()) {
    Flags.CancelFlag = true;
    Stop = true;
  }
  return Stop;
}

bool WholeFileRun::Progress(int32_t k, int32_t N, int32_t Interval, const std::string& Text) {
  // Returns false between the intervals; true tells the caller to leave its loop and go on to
  // Finish.
  if (!ProgressDue(k, Interval, stop_)) return false;
  ReplaceProgressLine(Text.empty() ? ProcessingTraceText(k, N) : Text);
  CurrentProgress().stepIt();
  if (CurrentProgress().processEvents()) {
    Flags.CancelFlag = true;
    stop_ = true;
  }
  return stop_;
}

bool WholeFileRun::Finish(const WholeFileParameters& P, bool Record, const std::function<void()>& FixHeader) {
  // The input is closed before publishing, since the output may replace that very file.
  ReleaseInput();
  if (!output_) return false;
  // After Cancel a separate output is kept with the traces it has, but one that would replace its
  // own input is dropped, or the input would be lost to a shorter file.
  if (failed_ || (inPlace_ && stop_)) {
    Abandon();
    return false;
  }
  const int32_t written = output_->Written();
  // The count, the history entry and the caller's header changes must all be in Profile before
  // PublishWithHeader writes the header.
  Profile.NumberOfTraces = written;
  if (Record) AppendStepToHistory(P);
  if (FixHeader) FixHeader();
  const bool published = output_->PublishWithHeader();
  output_.reset();
  if (!published) stop_ = true;
  else if (Flags.CancelFlag) TellCancelledOutput(written, plannedTraces_);
  return published;
}

// May be called repeatedly: after Finish or an earlier Abandon there is no output left, so the
// destructor's call discards nothing.
void WholeFileRun::Abandon() {
  ReleaseInput();
  if (output_) output_->Discard();
  output_.reset();
}
