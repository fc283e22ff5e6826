/*
 * Runs a moveout over the ensembles of a sorted profile and writes one stack trace per ensemble or
 * each trace on its own. NMOCorrectionAndStack checks the input, asks for the output name and
 * drives an NmoRun: per ensemble it collects the member rows, sets the velocities from the first
 * trace, moves the traces by their offsets and writes the result. Reading a trace leaves its
 * header in the global CurrentTraceHeader, which the writing methods copy, so the order of reads
 * and writes matters. Afterwards the global Profile is changed to describe the output and written
 * as its header.
 */
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "velocity/NmoStack.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "platform/Text1252.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/VelocityModelState.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityModels.h"
#include "velocity/VelocityTraces.h"

namespace {

NmoStackServices quietNmoStackServices;
ServiceSlot<NmoStackServices> nmoStackSlot("NmoStackServices", &quietNmoStackServices);

// Upper bound of the shot and receiver tables; numbers above it have no entry and get residual 0.
constexpr int32_t kResidualTableCapacity = 65000;

// A velocity profile (kinds 2 and 3) as its header describes it.
struct VelocityRaster {
  std::string FileName;
  int32_t Traces = 0, Samples = 0, FormatCode = 0, RecordSize = 0;
  double Increment = 0, Start = 0, TraceIncrement = 0;
  bool Depth = false;  // vertical unit "METER"
};

bool ReadVelocityRasterHeader(const std::string& FileName, VelocityRaster& R) {
  // ReadParameterFile fills the global Profile, so the input's state is kept here and put back
  // below. ParameterFileReadError is not put back: the caller looks at it to avoid a second
  // message.
  const ProfileState kept = Profile;
  const std::string keptHeader = Files.HeaderFileName;
  Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
  ReadParameterFile(1, 2, 0);
  const bool read = !Flags.ParameterFileReadError;
  R.FileName = FileName;
  R.Traces = Profile.NumberOfTraces;
  R.Samples = Profile.NumberOfSamples;
  R.Increment = Profile.TimeIncrement;
  R.Start = Profile.StartTime;
  R.TraceIncrement = Profile.TraceIncrement;
  R.FormatCode = Profile.DataFormatCode;
  TraceRecordSize(R.RecordSize);
  R.Depth = Profile.TimeDimension == "METER";
  Profile = kept;
  Files.HeaderFileName = keptHeader;
  // A zero TraceIncrement is refused because RasterVelocities divides the position by it.
  return read && R.Traces >= 1 && R.Samples >= 1 && R.Samples <= kMaxSamples && R.TraceIncrement != 0;
}

// Zero counts as positive, so the result is never 0 and cannot wipe out an offset that lies in Y
// alone.
double SignOf(double v) { return v >= 0 ? 1 : -1; }

// Signed offset of a trace in an ensemble of the kind; offset ensembles take
// the shot ensembles' rule.
double SignedOffset(const TTraceHeaderRecord& h, const TEnsembleKind& Kind) {
  // Midpoint to receiver is half the offset. A receiver at 130 with its midpoint at 100 and equal
  // Y gives 60, one at 70 gives -60; the sign looks at X alone.
  if (Kind.CMP) return 2 * SignOf(h.ReceiverX - h.CMPX) * std::hypot(h.ReceiverX - h.CMPX, h.ReceiverY - h.CMPY);
  if (Kind.Receiver) return SignOf(h.ShotX - h.ReceiverX) * std::hypot(h.ReceiverX - h.ShotX, h.ReceiverY - h.ShotY);
  return SignOf(h.ReceiverX - h.ShotX) * std::hypot(h.ReceiverX - h.ShotX, h.ReceiverY - h.ShotY);
}

double EnsemblePosition(const TTraceHeaderRecord& h, const TEnsembleKind& Kind) {
  return Kind.CMP ? h.CMPX : Kind.Receiver ? h.ReceiverX : h.ShotX;
}

bool IsStackMode(int32_t Mode) {
  return Mode == kNmoStack || Mode == kSlantStack || Mode == kNmoStackResiduals || Mode == kNmoConstantVelocityStack;
}

// Asks until a usable name is given: a plain name that is not the input.
// Empty when the user gives up.
std::string AskStackOutputName(std::string& Name) {
  for (;;) {
    std::string text;
    if (!InputText("stack", "enter filename of the stack/NMO-correct data file", text) || text.empty()) return {};
    if (!AcceptNewName(text)) continue;
    const std::string data = (std::filesystem::path(Dirs.ProjectDirectory) / "PROCDATA" / (text + ".00t")).string();
    bool failed = false;
    if (!OutputDiffersFromInput(Files.DataFileNames[1], data, failed)) continue;
    // Looked up without regard to case, so a name that differs only in case from an existing file
    // still brings the question. Cancel gives up, and an answer other than Yes asks for another
    // name.
    if (std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(data)))) {
      const PromptAnswer a = AskYesNoCancel("file already exists - overwrite");
      if (a == PromptAnswer::Cancel) return {};
      if (a != PromptAnswer::Yes) continue;
    }
    Name = text;
    return data;
  }
}

// Traces of the input by number. The ensembles of a shot-sorted line gather
// traces from a stretch of the file that moves slowly forward, so the file
// is read in large blocks and the last few are kept: each block is read about
// once, where one read per trace (or a read-ahead per trace) would cost many
// times the file.
class TraceBlockReader {
 public:
  // Keeps a pointer to File, which must outlive the reader's use. The block memory is shared by
  // all readers of the process, so a second reader in use at the same time would overwrite the
  // blocks of the first.
  void Open(RecordFile& File, int32_t RecordSize, int32_t Traces) {
    file_ = &File;
    recordSize_ = RecordSize;
    traces_ = Traces;
    // A record of 4096 bytes gives 2,097,152 / 4096 = 512 traces per block.
    perBlock_ = std::max<int32_t>(1, int32_t(kBlockBytes / std::max(RecordSize, 1)));
    std::vector<std::unique_ptr<uint8_t[]>>& store = BlockStore();
    while (store.size() < kKeptBlocks) store.push_back(std::make_unique_for_overwrite<uint8_t[]>(size_t(kBlockBytes)));
    blocks_.assign(kKeptBlocks, Block{});
    for (size_t b = 0; b < kKeptBlocks; ++b) blocks_[b].bytes = store[b].get();
  }

  // The record of trace t (1-based) into CurrentTraceHeader and Data, as
  // ReadTraceRecord takes it; false (Data cleared) when it cannot be read.
  bool Read(int32_t Trace, FilterArray& Data, int32_t Count) {
    // Samples count from 1, so Count + 1 elements are cleared. A failed read leaves
    // CurrentTraceHeader as the trace before set it.
    const uint8_t* record = Record(Trace);
    if (!record) {
      std::fill(Data.begin(), Data.begin() + Count + 1, 0.0f);
      return false;
    }
    UnpackTraceRecord(record, Data, Count);
    return true;
  }

 private:
  // Records are at most 260,158 bytes, so a block holds several.
  static constexpr int64_t kBlockBytes = 2 << 20;
  static constexpr size_t kKeptBlocks = 8;
  // One kept stretch of the file. index is its number in the file, -1 when it holds nothing; used
  // is the clock at its last access, and the block with the lowest is replaced first.
  struct Block {
    int32_t index = -1;
    uint64_t used = 0;
    uint8_t* bytes = nullptr;
  };

  // Kept from run to run: fresh memory costs its page faults again each time.
  static std::vector<std::unique_ptr<uint8_t[]>>& BlockStore() {
    static std::vector<std::unique_ptr<uint8_t[]>> store;
    return store;
  }

  const uint8_t* Record(int32_t Trace) {
    if (!file_ || Trace < 1 || Trace > traces_) return nullptr;
    // With 512 traces per block, trace 513 lies in block 1 at place 0.
    const int32_t index = (Trace - 1) / perBlock_;
    Block* block = nullptr;
    for (Block& b : blocks_)
      if (b.index == index) block = &b;
    if (!block) {
      block = &*std::min_element(blocks_.begin(), blocks_.end(),
                                 [](const Block& a, const Block& b) { return a.used < b.used; });
      const int32_t first = index * perBlock_, records = std::min(perBlock_, traces_ - first);
      // Marked empty before the read, so that a failed read cannot leave the old number on bytes
      // already overwritten.
      block->index = -1;
      // The products are taken in 64 bits, as a large file exceeds the range of int32_t.
      if (!file_->ReadAt(int64_t(first) * recordSize_, block->bytes, int64_t(records) * recordSize_)) return nullptr;
      block->index = index;
    }
    block->used = ++clock_;
    // The pointer holds only until a later call replaces the block; Read unpacks it at once.
    return block->bytes + size_t((Trace - 1) - index * perBlock_) * size_t(recordSize_);
  }

  RecordFile* file_ = nullptr;
  int32_t recordSize_ = 0, traces_ = 0, perBlock_ = 1;
  std::vector<Block> blocks_;
  uint64_t clock_ = 0;
};

// The state of one run. Prepare must come before PrepareOffsetLimit, which needs the sample count
// and step, and VelocityFunction before Moveout, which uses the velocities of the current
// ensemble. The sample buffers count from 1 and are reused: stack_ collects a sum, pilot_ the
// first pass of the residual modes, corrected_ a single moved trace, and scratch_ is short-lived
// work space for several methods, so nothing in it may be expected to last across calls.
class NmoRun {
 public:
  NmoRun(int32_t Mode, const TEnsembleKind& Kind) : mode_(Mode), kind_(Kind) {}

  int32_t mode_;
  TEnsembleKind kind_;
  int32_t n_ = 0;
  double dt_ = 0, startTime_ = 0;
  // Set by DimensionFactors; entered velocities are multiplied by it to fit the units of offsets
  // and sample times.
  double f_ = 1;
  int32_t modelKind_ = 0, modelCount_ = 0;
  VelocityRaster raster_;
  TEnclosingModels models_;
  RecordFile input_;
  ScratchRecordFile output_;
  TraceBlockReader reader_;
  std::string outputName_;
  int32_t recordSize_ = 0, written_ = 0;
  bool writeFailed_ = false;
  std::unique_ptr<FilterArray> in_ = std::make_unique<FilterArray>(), stack_ = std::make_unique<FilterArray>(),
                               velocity_ = std::make_unique<FilterArray>(), counts_ = std::make_unique<FilterArray>(),
                               pilot_ = std::make_unique<FilterArray>(), corrected_ = std::make_unique<FilterArray>(),
                               scratch_ = std::make_unique<FilterArray>();
  std::unique_ptr<TTraceRecordWithSamples> record_ = std::make_unique<TTraceRecordWithSamples>();
  std::unique_ptr<FilterArray> rasterTrace_ = std::make_unique<FilterArray>();
  static constexpr size_t kKeptMoveouts = 4096;
  // The velocities for which moveouts_ was computed; a difference empties the map.
  std::vector<float> previousVelocity_;
  // Keyed by the bit pattern of the squared offset, so traces on opposite sides at the same
  // distance share one entry.
  std::unordered_map<uint64_t, std::vector<int32_t>> moveouts_;
  // Number of the raster trace held in rasterTrace_, 0 before the first is read.
  int32_t rasterTraceRead_ = 0;
  std::vector<int32_t> limit_;       // largest offset number stacked at sample j
  bool perSampleCounts_ = false;
  std::vector<double> t0_, t0Squared_;  // sample times
  std::vector<int32_t> shotResidual_, receiverResidual_;

  // Output bookkeeping of the stack section.
  double smallest_ = 1e20, largest_ = -1e20, firstPosition_ = 0;
  bool haveFirst_ = false;
  double firstRx_ = 0, firstRy_ = 0, lastRx_ = 0, lastRy_ = 0, sumDx_ = 0, sumDy_ = 0;

  void Prepare() {
    n_ = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
    dt_ = Profile.TimeIncrement;
    startTime_ = Profile.StartTime;
    t0_.assign(size_t(n_) + 1, 0);
    t0Squared_.assign(size_t(n_) + 1, 0);
    for (int32_t j = 1; j <= n_; ++j) {
      // Kept together with the squares, as the moveout of each new offset needs them for every
      // sample.
      t0_[size_t(j)] = MoveoutSampleTime(j, startTime_, dt_);
      t0Squared_[size_t(j)] = t0_[size_t(j)] * t0_[size_t(j)];
    }
  }

  void PrepareOffsetLimit(int32_t MaxStackOffset) {
    limit_.assign(size_t(n_) + 1, MaxStackOffset);
    perSampleCounts_ = CmpPanel.MaxOffsetLinearIncrease;
    if (!perSampleCounts_) return;
    const int32_t factor = std::max(CmpPanel.MaxOffsetLinearIncreaseValue, 1);
    const int32_t base = MaxStackOffset / factor;
    double time = 0;
    int32_t m = n_;
    // A time that does not parse or falls outside the trace leaves the full length as the end of
    // the increase.
    if (TryParseReal(CmpPanel.MaxOffsetLinearIncreaseMaxTime, time) && dt_ > 0) {
      const double r = std::nearbyint(time / dt_);
      if (r >= 1 && r <= double(n_)) m = int32_t(r);
    }
    // The limit grows in a line from base to MaxStackOffset at sample m. With MaxStackOffset 40,
    // factor 4 and m 100, base is 10 and sample 50 gets 30 * 50 / 100 + 10 = 25. Past m the line
    // rises further, which changes nothing because the caller has already dropped offsets above
    // MaxStackOffset.
    for (int32_t j = 1; j <= n_; ++j)
      limit_[size_t(j)] =
          int32_t(std::nearbyint(double(MaxStackOffset - base) * double(j) / double(std::max(m, 1)) + base));
  }

  bool ReadTrace(int32_t Trace, FilterArray& Data) { return reader_.Read(Trace, Data, n_); }

  bool Write(const FilterArray& Data) {
    WriteTraceRecord(output_, Data, *record_, n_, outputName_, recordSize_, writeFailed_);
    if (writeFailed_) {
      Flags.CancelFlag = true;
      return false;
    }
    // Only records that went out are counted, as this becomes the trace count in the output's
    // header.
    ++written_;
    return true;
  }

  void VelocityFunction(double Position, float SlantMinVel) {
    ComputeVelocityFunction(Position, SlantMinVel);
    // The moveouts computed for the ensembles before hold while the
    // velocities stay the same (one raster trace, one constant velocity).
    const float* v = velocity_->data();
    if (previousVelocity_.size() != size_t(n_) + 1 ||
        !std::equal(previousVelocity_.begin() + 1, previousVelocity_.end(), v + 1)) {
      previousVelocity_.assign(v, v + n_ + 1);
      moveouts_.clear();
    }
  }

  // Input sample (0: none) of every output sample at a squared offset.
  const int32_t* MoveoutIndices(double xx) {
    std::vector<int32_t>& idx = moveouts_[std::bit_cast<uint64_t>(xx)];
    // A new entry is an empty vector; a computed one holds n_ + 1 elements and so is never empty.
    if (!idx.empty()) return idx.data();
    if (moveouts_.size() > kKeptMoveouts) {
      // Clearing also destroys the entry just made and the reference idx, so the method starts
      // again; the map then holds one entry and the second call goes on.
      moveouts_.clear();
      return MoveoutIndices(xx);
    }
    const FilterArray& v = *velocity_;
    idx.resize(size_t(n_) + 1, 0);
    const auto one = [&](int32_t j) {
      const double vj = v[size_t(j)];
      // A velocity not above 0 leaves the sample where it is. With start 0, dt 1, t0 = 3, offset 4
      // and velocity 1 the time is 5, so output sample 4 takes input sample 6.
      const double t = vj > 0 ? std::sqrt(t0Squared_[size_t(j)] + xx / (vj * vj)) : t0_[size_t(j)];
      idx[size_t(j)] = MoveoutSampleIndex(t, startTime_, dt_, n_);
    };
    int32_t j = 1;
#if defined(__SSE2__)
    // Two samples at a time with the same IEEE operations as MoveoutSampleIndex
    // (no fused steps), so the indices are those of the rule; samples whose
    // time falls outside the trace take the rule itself.
    if (dt_ > 0) {
      const __m128d vxx = _mm_set1_pd(xx), start = _mm_set1_pd(startTime_), step = _mm_set1_pd(dt_);
      const __m128d zero = _mm_setzero_pd(), magic = _mm_set1_pd(0x1p52), count = _mm_set1_pd(double(n_));
      for (; j + 1 <= n_; j += 2) {
        const __m128d vj =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v.data() + j))));
        const __m128d positive = _mm_cmpgt_pd(vj, zero);
        const __m128d moved =
            _mm_sqrt_pd(_mm_add_pd(_mm_loadu_pd(t0Squared_.data() + j), _mm_div_pd(vxx, _mm_mul_pd(vj, vj))));
        // Where the velocity is 0 the division has given infinity or NaN; the mask replaces it by
        // the unmoved time.
        const __m128d t = _mm_or_pd(_mm_and_pd(positive, moved), _mm_andnot_pd(positive, _mm_loadu_pd(t0_.data() + j)));
        const __m128d q = _mm_div_pd(_mm_sub_pd(t, start), step);
        // Unless both samples lie from 0 to below n_, the pair goes through the plain rule, which
        // also handles times just before the first sample. NaN fails the comparisons and lands
        // here as well.
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(q, zero), _mm_cmplt_pd(q, count))) != 3) {
          one(j);
          one(j + 1);
          continue;
        }
        const __m128d r = _mm_sub_pd(_mm_add_pd(q, magic), magic);
        // Rounding can reach the count itself: with 100 samples, 99.7 becomes 100, past the last
        // index, and gives 0.
        const int keep = _mm_movemask_pd(_mm_cmplt_pd(r, count));
        alignas(16) int32_t k[4];
        // r is already whole, so the truncation changes nothing.
        _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_cvttpd_epi32(r));
        idx[size_t(j)] = keep & 1 ? k[0] + 1 : 0;
        idx[size_t(j) + 1] = keep & 2 ? k[1] + 1 : 0;
      }
    }
#endif
    // Takes the odd last sample, or all samples when the paired loop did not run.
    for (; j <= n_; ++j) one(j);
    return idx.data();
  }

  // Leaves a velocity for each output sample in velocity_, which starts as all zeros. Random
  // statics and the slant stack do not use it and keep the zeros; the constant velocity mode fills
  // in one value; the others take the raster or the 1D models around Position.
  void ComputeVelocityFunction(double Position, float SlantMinVel) {
    FilterArray& v = *velocity_;
    std::fill(v.begin(), v.begin() + n_ + 1, 0.0f);
    if (mode_ == kNmoConstantVelocityStack) {
      std::fill(v.begin() + 1, v.begin() + n_ + 1, float(double(SlantMinVel) * f_));
      return;
    }
    if (mode_ == kNmoRandomStatics || mode_ == kSlantStack) return;
    if (modelKind_ == 2 || modelKind_ == 3) {
      RasterVelocities(Position);
      return;
    }
    LoadEnclosing1DModels(VelocityModels.VelocityModelFileList, modelCount_, models_, float(Position), true);
    // Velocity at the start of the trace: the first rows of the left and right model, blended by
    // their weights.
    const float start =
        models_.LeftWeight * models_.LeftVelocities[1] + models_.RightWeight * models_.RightVelocities[1];
    ComputeAverageVelocityTrace(models_, start, 1, n_, startTime_, dt_, true, false, v, 0);
  }

  void RasterVelocities(double Position) {
    const VelocityRaster& r = raster_;
    // Neighbouring ensembles mostly share their raster trace: it is read
    // again only when the nearest one changes.
    const double q = Position / r.TraceIncrement;
    // The quotient is limited before the conversion, since a double outside the range of int32_t
    // must not be converted. Position 12 with increment 5 gives 2.4, rounds to 2 and selects trace
    // 3; NaN selects trace 1.
    const int32_t nearest =
        std::isnan(q) ? 1 : std::clamp(int32_t(std::nearbyint(std::clamp(q, -1.0, double(r.Traces)))) + 1, 1, r.Traces);
    if (nearest != rasterTraceRead_) {
      // The header of the ensemble's trace is put back after the read, because WriteStack copies
      // it when no trace passes the offset limits.
      const TTraceRecordWithSamples keptHeader = CurrentTraceHeader;
      rasterTrace_->fill(0.0f);
      ReadTraceAtPosition(r.FileName, r.RecordSize, r.FormatCode, r.Traces, r.Samples, Position, 0, 0, r.Start,
                          r.TraceIncrement, r.Increment, *rasterTrace_);
      CurrentTraceHeader = keptHeader;
      rasterTraceRead_ = nearest;
    }
    FilterArray& w = *scratch_;
    // A working copy, as the steps below change values while rasterTrace_ must stay as read for
    // the next ensemble.
    std::copy(rasterTrace_->begin(), rasterTrace_->begin() + std::min(r.Samples, kMaxSamples) + 1, w.begin());
    const std::string& unit = Profile.TimeDimension;
    // The first sample alone decides: from 1 upward, with times in ns or ps, the whole trace is
    // converted. A value of 9 becomes 0.3 / 3 = 0.1.
    if (w[1] >= 1 && (unit == "ns" || unit == "ps"))
      for (int32_t k = 1; k <= r.Samples; ++k)
        if (w[size_t(k)] > 0) w[size_t(k)] = 0.3f / std::sqrt(w[size_t(k)]);
    FilterArray& v = *velocity_;
    const int32_t m = std::min(r.Samples, kMaxSamples);
    // Kind 3 is used sample by sample as it stands, while kind 2 is averaged from the top down to
    // each sample.
    if (modelKind_ == 3) {
      std::copy(w.begin() + 1, w.begin() + m + 1, v.begin() + 1);
    } else {
      float sumTime = 0, layerTime = 0, velocity = 0, sumWeighted = 0;
      for (int32_t k = 1; k <= m; ++k) {
        if (r.Depth) {
          AccumulateLayerVelocity(sumTime, layerTime, velocity, w[size_t(k)] * float(f_), float(r.Increment),
                                  sumWeighted, 1);
          v[size_t(k)] = velocity / float(f_);
        } else {
          // Set again for each sample, because the variable is handed to the accumulation along
          // with its running sums.
          layerTime = float(r.Increment);
          AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, w[size_t(k)], sumWeighted, 1);
          v[size_t(k)] = velocity;
        }
      }
      if (r.Depth) DepthToTime(m);
    }
    // One rounding of the exact product: 1500 m/s is 1.5 m/ms, not 0.001f's 1.5000001.
    const double unitFactor = unit == "MSEK" || unit == "MSEC" || unit == "ms" ? 0.001 : unit == "µs" ? 0.000001 : 1;
    if (unitFactor != 1)
      for (int32_t j = 1; j <= kMaxSamples; ++j)
        if (v[size_t(j)] > 0) v[size_t(j)] = float(double(v[size_t(j)]) * unitFactor);
  }

  // Mean velocities of a depth raster onto the data's time samples: each
  // depth lands on the sample of its two-way time, gaps keep the value above.
  void DepthToTime(int32_t RasterSamples) {
    FilterArray& v = *velocity_;
    // This is the memory the caller used as w, whose values are no longer needed by now.
    FilterArray& buffer = *scratch_;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    std::vector<bool> filled(size_t(kMaxSamples) + 1, false);
    const int32_t bound = std::min(RasterSamples, kMaxSamples);
    for (int32_t k = 1; k <= RasterSamples; ++k) {
      const double z = double(k - 1) * raster_.Increment + raster_.Start;
      const double speed = double(v[size_t(k)]) * f_;
      if (!(speed > 0)) continue;
      // With increment 1, start 0 and speed 2, k = 11 has depth 10 and time 2 * 10 / 2 = 10, which
      // is sample 11 for dt 1 and start time 0.
      const int32_t i = MoveoutSampleIndex(2 * z / speed, startTime_, dt_, bound);
      if (i == 0) continue;
      // When several depths fall on one sample, the last k replaces the others.
      buffer[size_t(i)] = v[size_t(k)];
      filled[size_t(i)] = true;
    }
    // Runs upward in i so that a filled value carries across a gap of any length. Samples before
    // the first filled one stay 0, which later means no moveout.
    for (int32_t i = 2; i <= kMaxSamples; ++i)
      if (!filled[size_t(i)]) buffer[size_t(i)] = buffer[size_t(i - 1)];
    std::copy(buffer.begin(), buffer.end(), v.begin());
  }

  void PrepareStatics() {
    const CmpGeometryState& g = CmpGeometry;
    const int32_t shots = std::clamp(g.LastShot, 0, kResidualTableCapacity);
    const int32_t receivers = std::clamp(g.LastReceiver, 0, kResidualTableCapacity);
    std::mt19937 random(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int32_t> draw(0, 3);
    shotResidual_.assign(size_t(shots) + 1, 0);
    receiverResidual_.assign(size_t(receivers) + 1, 0);
    // Draws of 0..3 give residuals from 2 down to -1 samples. The seed is the clock, so runs
    // differ and the residual file is the record of the values used.
    for (int32_t s = 1; s <= shots; ++s) shotResidual_[size_t(s)] = 2 - draw(random);
    for (int32_t r = 1; r <= receivers; ++r) receiverResidual_[size_t(r)] = 2 - draw(random);
  }

  bool WriteResidualFile() {
    const std::filesystem::path file = std::filesystem::path(Dirs.ProjectDirectory) / "residuals.txt";
    // Entry 0 is unused, hence the size less one.
    std::string text = "ShotResiduals for shots: " + std::to_string(int32_t(shotResidual_.size()) - 1) + "\r\n";
    for (size_t s = 1; s < shotResidual_.size(); ++s) text += std::to_string(shotResidual_[s]) + "\r\n";
    text += "geophone residuals for receivers: " + std::to_string(int32_t(receiverResidual_.size()) - 1) + "\r\n";
    for (size_t r = 1; r < receiverResidual_.size(); ++r) text += std::to_string(receiverResidual_[r]) + "\r\n";
    return ReplaceFileWith(file.string(), text);
  }

  // Stack buffer written as a corrected trace: the input's header with
  // ensemble and field record 1; the buffer is cleared.
  bool WriteCorrected() {
    // Assigns the header part of the record only; the samples come from stack_ in Write.
    static_cast<TTraceHeaderRecord&>(*record_) = CurrentTraceHeader;
    record_->EnsembleNumber = 1;
    record_->FieldRecordNumber = 1;
    const bool ok = Write(*stack_);
    // Moveout adds to stack_ or compares with it, so the next trace must find zeros.
    std::fill(stack_->begin(), stack_->begin() + n_ + 1, 0.0f);
    return ok;
  }

  bool WriteStatics(int32_t Shot, int32_t Receiver) {
    const auto residual = [](const std::vector<int32_t>& table, int32_t k) {
      return k >= 1 && size_t(k) < table.size() ? table[size_t(k)] : 0;
    };
    const int32_t shift = residual(shotResidual_, Shot) + residual(receiverResidual_, Receiver);
    FilterArray& out = *stack_;
    for (int32_t j = 1; j <= n_; ++j) {
      const int32_t s = j + shift;
      // Where the shift reaches outside the trace the unshifted sample is used: with 100 samples
      // and shift 3, sample 99 asks for 102 and takes 99 instead.
      out[size_t(j)] = s >= 1 && s <= n_ ? (*in_)[size_t(s)] : (*in_)[size_t(j)];
    }
    static_cast<TTraceHeaderRecord&>(*record_) = CurrentTraceHeader;
    return Write(out);
  }

  // One trace moved by its moveout into the buffers of the mode.
  void Moveout(double x, int32_t OffsetNumber, bool FirstPass) {
    const FilterArray& in = *in_;
    FilterArray& stack = *stack_;
    const bool residuals = mode_ == kNmoStackResiduals || mode_ == kNmoCorrectResiduals;
    // In the residual modes the first pass sums all traces into the pilot and the second holds one
    // moved trace for AlignToPilot, so only the latter is cleared each time.
    FilterArray& target = residuals ? (FirstPass ? *pilot_ : *corrected_) : stack;
    if (residuals && !FirstPass) std::fill(target.begin(), target.begin() + n_ + 1, 0.0f);
    const int32_t* idx = MoveoutIndices(x * x);
    // The short loop can leave out the limit test, because limit_ then equals MaxStackOffset
    // throughout and the caller has already filtered by it.
    if (!perSampleCounts_ && !residuals && mode_ != kNmoInverseCorrect) {
      for (int32_t j = 1; j <= n_; ++j)
        if (const int32_t i = idx[j]) stack[size_t(j)] += in[size_t(i)];
      return;
    }
    for (int32_t j = 1; j <= n_; ++j) {
      if (limit_[size_t(j)] < OffsetNumber) continue;
      // Counted even when the moved time falls outside the trace, which agrees with the plain
      // count of traces used without the linear increase.
      if (perSampleCounts_) (*counts_)[size_t(j)] += 1;
      const int32_t i = idx[j];
      if (i == 0) continue;
      if (mode_ == kNmoInverseCorrect) {
        // Runs the mapping backward: sample j goes to the time it was moved from. Several j can
        // land on one i, and the largest amplitude is kept rather than the sum.
        if (std::fabs(in[size_t(j)]) > std::fabs(stack[size_t(i)])) stack[size_t(i)] = in[size_t(j)];
      } else if (residuals && !FirstPass) {
        target[size_t(j)] = in[size_t(i)];
      } else {
        target[size_t(j)] += in[size_t(i)];
      }
    }
  }

  void AlignToPilot(float ResidualRange) {
    double sum = 0;
    for (int32_t j = 1; j <= n_; ++j) sum += std::fabs((*pilot_)[size_t(j)]);
    const float m = n_ > 0 ? float(sum / n_) : 0.0f;
    // Half the range on each side: a range of 20 with dt 2 gives 5 samples.
    const int32_t window = dt_ > 0 ? int32_t(std::nearbyint(ResidualRange * 0.5 / dt_)) : 0;
    const int32_t lag = PilotAlignmentLag(corrected_->data() + 1, pilot_->data() + 1, n_, window, m);
    for (int32_t j = 1; j <= n_; ++j) {
      // The lag pairs corrected sample k with pilot sample k + lag, so the trace is moved by +lag;
      // samples pushed past an end are lost.
      const int32_t s = j - lag;
      if (s >= 1 && s <= n_) (*stack_)[size_t(j)] += (*corrected_)[size_t(s)];
    }
  }

  void SlantStack(int32_t FirstTrace, const std::vector<int32_t>& Rows, float SlantMinVel, float SlantDeltaVel,
                  int32_t K, double& Position, int32_t& Count) {
    auto& list = CmpGeometry.CMPGeometryArrays;
    for (int32_t k = 1; k <= K; ++k) {
      // Read for its header alone: the position is that of the ensemble's first sorted trace.
      ReadTrace(FirstTrace, *in_);
      Position = EnsemblePosition(CurrentTraceHeader, kind_);
      const double vk = double(SlantMinVel + float(k - 1) * SlantDeltaVel) * f_;
      for (const int32_t row : Rows) {
        // Counts each trace once per trial velocity, since all trials add into the same stack
        // trace; 3 trials over 10 traces divide by 30.
        ++Count;
        ReadTrace(list[0][size_t(row)], *in_);
        const double ax = std::fabs(SignedOffset(CurrentTraceHeader, kind_));
        for (int32_t j = 1; j <= n_; ++j) {
          // Linear moveout in the distance: 100 at velocity 2 adds 50 to each sample time.
          const double t = vk > 0 ? ax / vk + t0_[size_t(j)] : t0_[size_t(j)];
          const int32_t i = MoveoutSampleIndex(t, startTime_, dt_, n_);
          if (i != 0) (*stack_)[size_t(j)] += (*in_)[size_t(i)];
        }
      }
    }
  }

  bool WriteStack(double Position, int32_t Count) {
    FilterArray& out = *scratch_;
    for (int32_t j = 1; j <= n_; ++j) {
      const float c = perSampleCounts_ ? (*counts_)[size_t(j)] : float(Count);
      // Samples that no trace reached within its limit become 0 instead of a division by zero.
      out[size_t(j)] = c >= 1 ? (*stack_)[size_t(j)] / c : 0.0f;
    }
    TTraceRecordWithSamples& h = *record_;
    static_cast<TTraceHeaderRecord&>(h) = CurrentTraceHeader;
    h.Distance = Position;
    h.EnsembleNumber = 1;
    h.FieldRecordNumber = 1;
    if (kind_.CMP) {
      // Here and in the branches below all three points move to the ensemble's own point, so the
      // stack trace has zero offset. The other fields not set here stay those of the trace read
      // last.
      h.ShotX = h.ReceiverX = h.CMPX;
      h.ShotY = h.ReceiverY = h.CMPY;
    } else if (kind_.Shot) {
      h.ReceiverX = h.CMPX = h.ShotX;
      h.ReceiverY = h.CMPY = h.ShotY;
    } else if (kind_.Receiver) {
      h.ShotX = h.CMPX = h.ReceiverX;
      h.ShotY = h.CMPY = h.ReceiverY;
    }
    smallest_ = std::min(smallest_, Position);
    largest_ = std::max(largest_, Position);
    if (!haveFirst_) {
      haveFirst_ = true;
      firstPosition_ = Position;
      firstRx_ = lastRx_ = h.ReceiverX;
      firstRy_ = lastRy_ = h.ReceiverY;
    }
    // Absolute steps are added up in X and Y apart; the caller uses their means to tell an oblique
    // line from one along an axis. The first trace adds 0.
    sumDx_ += std::fabs(h.ReceiverX - lastRx_);
    sumDy_ += std::fabs(h.ReceiverY - lastRy_);
    lastRx_ = h.ReceiverX;
    lastRy_ = h.ReceiverY;
    return Write(out);
  }
};

// Trace-header distances of the output: false when a trace could not be read.
bool ReadOutputDistances(const std::string& FileName, int32_t Traces, std::vector<double>& Distances) {
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  Distances.clear();
  // The samples are read only to reach each header, and CurrentTraceHeader ends as that of the
  // last trace read.
  if (!f.Open(FileName, size, RecordFileMode::Read)) return false;
  auto data = std::make_unique<FilterArray>();
  for (int32_t k = 1; k <= Traces; ++k) {
    if (!ReadTraceRecord(f, *data, Profile.NumberOfSamples)) return false;
    Distances.push_back(CurrentTraceHeader.Distance);
  }
  return true;
}

}  // namespace

NmoStackServices& CurrentNmoStackServices() { return nmoStackSlot.Get(); }

NmoStackServices* SetNmoStackServices(NmoStackServices* services) { return nmoStackSlot.Set(services); }

// Finds the shift, in samples, at which Corrected matches Pilot best within Window on either side.
// The unshifted score is taken apart, and a shift is returned only when it scores strictly higher;
// traces of fewer than 2 samples and a Norm of 0 give 0.
int32_t PilotAlignmentLag(const float* Corrected, const float* Pilot, int32_t SampleCount, int32_t Window,
                          float Norm) {
  const int32_t n = SampleCount, c = n / 2;
  if (n < 1 || c < 1) return 0;
  const auto value = [&](int32_t lag) {
    // With 10 samples, lag 3 pairs k = 0..6 with 3..9, and lag -3 pairs k = 3..9 with 0..6.
    const int32_t k0 = std::max(0, -lag), k1 = std::min(n, n - lag);  // 0-based k with k + lag inside
    double sum = 0;
    for (int32_t k = k0; k < k1; ++k) sum += double(Corrected[k]) * double(Pilot[k + lag]);
    // Longer overlaps sum more products, so the sum is divided by the root of their number to make
    // lags comparable.
    const double scale = std::sqrt(double(std::max(k1 - k0, 0))) * double(Norm);
    return scale > 0 ? float(sum / scale) : 0.0f;
  };
  const float centre = value(0);
  float best = -INFINITY;
  int32_t bestLag = 0;
  const int32_t w = std::max(Window, 0);
  for (int32_t i = std::max(c - w, 1); i <= std::min(c + w, n); ++i) {
    if (i == c) continue;
    const float v = value(i - c);
    // Strict, so among equal scores the most negative lag stays.
    if (v > best) {
      best = v;
      bestLag = i - c;
    }
  }
  return best > centre ? bestLag : 0;
}

void NMOCorrectionAndStack(int32_t Mode, float SlantMinVel, float SlantMaxVel, float SlantDeltaVel,
                           int32_t MinEnsemble, int32_t MaxEnsemble, int32_t DeltaEnsemble, const TEnsembleKind& Kind,
                           int32_t ModelCount, bool& Error, int32_t MinStackOffset, int32_t MaxStackOffset,
                           float ResidualRange) {
  SaveCurrentHeaderGlobals();
  // Stays true on each early return, including a cancelled name question and a stopped run, and is
  // cleared only near the end.
  Error = true;
  const bool corrects = Mode == kNmoCorrect || Mode == kNmoCorrectResiduals || Mode == kNmoInverseCorrect;
  if (Kind.Offset && !corrects) {
    ShowErrorAbort("stacking cannot be done on offset sorted data");
    return;
  }
  const int32_t modelKind = CmpPanel.NmoVelocityModelKind;
  const bool needsModel = Mode == kNmoStack || Mode == kNmoStackResiduals || corrects;
  if (needsModel && ModelCount <= 0 && modelKind == 0) {
    ShowErrorAbort("no 1D model cuts found");
    return;
  }
  if (MaxEnsemble < 1) {
    ShowErrorAbort("no ensembles choosen");
    return;
  }
  // A step of 0 or less would keep the ensemble loop from ending.
  if (DeltaEnsemble < 1) DeltaEnsemble = 1;

  auto run = std::make_unique<NmoRun>(Mode, Kind);
  NmoRun& r = *run;
  r.modelKind_ = modelKind;
  r.modelCount_ = ModelCount;
  if ((modelKind == 2 || modelKind == 3) && Mode != kSlantStack && Mode != kNmoConstantVelocityStack &&
      Mode != kNmoRandomStatics) {
    if (!ReadVelocityRasterHeader(CmpPanel.NmoVelocityModelFile, r.raster_)) {
      // Without the read error flag the header was read but its values are unusable, which has to
      // be told here.
      if (!Flags.ParameterFileReadError)
        ShowErrorAbort("error during reading parameterfile " + HeaderFileNameFromDataName(CmpPanel.NmoVelocityModelFile));
      return;
    }
  }
  std::string caption;
  double timeFactor = 1;
  DimensionFactors(r.f_, timeFactor, caption, true);
  int32_t trialVelocities = 0;
  if (Mode == kNmoRandomStatics) {
    r.PrepareStatics();
    if (!r.WriteResidualFile()) return;
  } else if (Mode == kSlantStack) {
    // Both ends count: 1000 to 2000 in steps of 250 gives 4 + 1 = 5 trials. A step of 0 gives one
    // trial, a negative step none.
    trialVelocities = SlantDeltaVel > 0 ? int32_t((SlantMaxVel - SlantMinVel) / SlantDeltaVel) + 1
                      : SlantDeltaVel == 0 ? 1
                                           : 0;
  }

  std::string name;
  const std::string data = AskStackOutputName(name);
  if (data.empty()) return;
  r.outputName_ = data;
  Files.OutputDataFileName = data;
  // The last letter of the data name is exchanged, so x.00t gets the header x.00R.
  Files.OutputHeaderFileName = data.substr(0, data.size() - 1) + "R";
  r.Prepare();
  TraceRecordSize(r.recordSize_);
  if (!r.output_.Create(data, r.recordSize_)) {
    ShowErrorAbort("error during opening stack outputfile");
    return;
  }
  if (!r.input_.Open(Files.DataFileNames[1], r.recordSize_, RecordFileMode::Read)) {
    r.output_.Close();
    ShowErrorAbort("error during opening inputfile");
    return;
  }
  // Rows past the end would stack as zeros without a word.
  if (!CheckTraceFileLength(r.input_, Profile.NumberOfTraces, Files.DataFileNames[1])) {
    r.output_.Close();
    return;
  }
  r.reader_.Open(r.input_, r.recordSize_, Profile.NumberOfTraces);
  r.PrepareOffsetLimit(MaxStackOffset);

  BeginLongOperation();
  StartStatusReport();
  AddStatusLine(std::string("Stacking will be done for ") +
                (Kind.CMP ? "CMP-data" : Kind.Shot ? "shot-data" : Kind.Receiver ? "receiver-data" : ""));
  AddStatusLine("from nr. " + std::to_string(MinEnsemble) + " to " + std::to_string(MaxEnsemble) + " - please wait");
  AddStatusLine("");
  AddStatusLine("");
  SetProgressBar(MaxEnsemble - MinEnsemble + 1, 10);
  Profile.ManualFileName = Utf8Left(name, 20);

  const CmpGeometryState& g = CmpGeometry;
  const int32_t indexed = g.CMPIndexCount > 0 ? std::min(g.CMPIndexCount, Profile.NumberOfTraces) : Profile.NumberOfTraces;
  const TEnsembleTraceIndex index(indexed, Kind);
  // Columns by use: 0 holds the trace number, 1 the shot, 2 the receiver and 4 the offset number.
  // The rows read below are those of the ensemble collected and sorted last.
  const auto& list = g.CMPGeometryArrays;
  const int32_t n = r.n_;
  const bool residuals = Mode == kNmoStackResiduals || Mode == kNmoCorrectResiduals;
  std::vector<int32_t> rows;
  bool stopped = false;
  for (int32_t e = MinEnsemble; e <= MaxEnsemble && !stopped; e += DeltaEnsemble) {
    int32_t members = 0;
    index.Collect(e, members);
    SortEnsembleTraces(members, Kind);
    rows.clear();
    for (int32_t row = 0; row < members; ++row) {
      const int32_t offsetNumber = list[4][size_t(row)];
      if (offsetNumber >= MinStackOffset && offsetNumber <= MaxStackOffset) rows.push_back(row);
    }
    double position = 0;
    // The first sorted trace gives position and velocity for the whole ensemble, even when its own
    // offset is outside the limits. SlantStack finds its position itself.
    if (members > 0 && Mode != kSlantStack) {
      r.ReadTrace(list[0][0], *r.in_);
      position = EnsemblePosition(CurrentTraceHeader, Kind);
      r.VelocityFunction(position, SlantMinVel);
    }
    const int32_t passes = residuals ? 2 : 1;
    for (int32_t pass = 1; pass <= passes && !stopped; ++pass) {
      const bool firstPass = pass == 1;
      std::fill(r.stack_->begin(), r.stack_->begin() + n + 1, 0.0f);
      // The second pass still needs the pilot, so it is cleared only before the first.
      if (firstPass) std::fill(r.pilot_->begin(), r.pilot_->begin() + n + 1, 0.0f);
      std::fill(r.counts_->begin(), r.counts_->begin() + n + 1, 0.0f);
      int32_t count = 0;
      if (Mode == kSlantStack) {
        if (members > 0) r.SlantStack(list[0][0], rows, SlantMinVel, SlantDeltaVel, trialVelocities, position, count);
      } else {
        for (const int32_t row : rows) {
          ++count;
          r.ReadTrace(list[0][size_t(row)], *r.in_);
          if (Mode == kNmoRandomStatics) {
            // Leaves only the row loop; the writeFailed_ test after it ends the run.
            if (!r.WriteStatics(list[1][size_t(row)], list[2][size_t(row)])) break;
            continue;
          }
          r.Moveout(SignedOffset(CurrentTraceHeader, Kind), list[4][size_t(row)], firstPass);
          if (residuals && !firstPass) r.AlignToPilot(ResidualRange);
          const bool writesEach = Mode == kNmoCorrect || Mode == kNmoInverseCorrect ||
                                  (Mode == kNmoCorrectResiduals && !firstPass);
          if (writesEach && !r.WriteCorrected()) break;
        }
      }
      if (r.writeFailed_) {
        stopped = true;
        break;
      }
      // An ensemble without any trace has no position: it gives no stack trace.
      if (members > 0 && (Mode == kNmoStack || Mode == kSlantStack || Mode == kNmoConstantVelocityStack ||
                          (Mode == kNmoStackResiduals && !firstPass))) {
        // The residual stack is written after its second pass, when stack_ holds the aligned
        // traces.
        if (!r.WriteStack(position, count)) stopped = true;
      }
      // Turns the pilot sum into a mean, which the second pass aligns to.
      if (residuals && firstPass && count >= 1)
        for (int32_t j = 1; j <= n; ++j) (*r.pilot_)[size_t(j)] /= float(count);
    }
    if (!stopped && ReportProgress(e, 10,
                                   "processing trace no: " + std::to_string(e) + " of " +
                                       std::to_string(MaxEnsemble) + " ensembles",
                                   Flags.CancelFlag))
      stopped = true;
  }
  // Taken before the flag is reset below, as the later steps depend on whether the run was cut
  // short.
  stopped = stopped || Flags.CancelFlag;

  // Completion: the header describes what was written. A file that a write
  // failed on (told already) may end in part of a record and is dropped; a
  // Cancel or a disk found too full before a record keeps the traces written.
  r.input_.Close();
  ProfilePublication publication(data);
  const bool published = !r.output_.WriteFailed() && r.output_.Publish();
  EndLongOperation();
  Flags.CancelFlag = false;
  if (!published) return;
  ProfileState& p = Profile;
  p.NumberOfTraces = r.written_;
  const double traces = std::max(r.written_, 1);
  const double meanDx = r.sumDx_ / traces, meanDy = r.sumDy_ / traces;
  // Straight distance from the first to the last stack point; the smoothing question compares it
  // with the range of the distances.
  const double straight = std::hypot(r.lastRx_ - r.firstRx_, r.lastRy_ - r.firstRy_);
  Plot.XAxisCaption = "distance [" + p.DistanceDimension + "]";
  p.DataContent = "zero offset";
  p.FileNameSpecification = "NEIN";
  p.ProfileDataType = 0;
  const bool stack = IsStackMode(Mode);
  bool equidistant = true;
  float inc0 = p.TraceIncrement, inc = p.TraceIncrement;
  if (stack) {
    // The line counts as oblique when the smaller mean step exceeds 1% of the larger: steps of 10
    // and 0.05 do not, 10 and 5 do.
    const bool oblique = meanDx != 0 && meanDy != 0 &&
                         std::min(meanDx, meanDy) / std::max(meanDx, meanDy) > 0.01;
    if (oblique) r.firstPosition_ = 0;
    // Midpoints lie half as far apart as the traces' nominal spacing; the measured mean replaces
    // this where two or more traces span a distance.
    if (Kind.CMP) p.TraceIncrement *= 0.5f;
    inc0 = inc = p.TraceIncrement;
    if (r.written_ >= 2 && r.largest_ > r.smallest_) {
      inc = float((r.largest_ - r.smallest_) / (r.written_ - 1));
      p.TraceIncrement = inc;
    }
    std::vector<double> distances;
    // Each step may differ from the mean by 0.1%, or 0.01 for an increment of 10. When the
    // distances cannot be read the section still counts as equidistant.
    if (ReadOutputDistances(data, r.written_, distances) && inc > 0)
      for (size_t k = 1; k < distances.size(); ++k)
        if (std::fabs(std::fabs(distances[k] - distances[k - 1]) - inc) * 100 / inc > 0.1) equidistant = false;
    SetProfileDirectionRange(r.firstPosition_, r.firstPosition_ + double(r.written_ - 1) * inc);
    if (oblique && !stopped && r.written_ >= 2 && CurrentNmoStackServices().RecalculateStackDistances(data, 0)) {
      WriteParameterFile(false);
      if (ReadOutputDistances(data, r.written_, distances) && distances.size() >= 2) {
        // The range and increment are taken from the file again, since the service works on the
        // distances stored there.
        r.smallest_ = distances.front();
        r.largest_ = distances.back();
        p.TraceIncrement = inc = float((r.largest_ - r.smallest_) / (r.written_ - 1));
      }
    }
  }
  const char* flowName = Mode == kNmoStack || Mode == kNmoConstantVelocityStack ? "NMO-STACK"
                         : Mode == kSlantStack                                  ? "SLANT-STACK"
                         : Mode == kNmoCorrect                                  ? "NMO-correction"
                         : Mode == kNmoInverseCorrect                           ? "inverse NMO-correction"
                                                                                : "";
  TProcessingFlowEntry entry;
  entry.SetName(flowName);
  AppendFlowStep(entry, p.HeaderProcessingFlow);
  AppendFlowStep(entry, CurrentStep.ProcessingFlow);
  // A stack's ends are where its ensembles lay.
  if (!publication.WriteHeader(PublishedCheck(false))) return;

  // The traces written so far remain, described by the header written above, but Error stays true.
  if (stopped) {
    ShowWarning("stack not completed - " + std::to_string(r.written_) + " traces written to file " + data);
    return;
  }
  // A distance range of 1000 over a straight 990 gives 995 > 990 and brings the question; 1000
  // over 996 does not.
  if (stack && r.written_ >= 2 && (r.largest_ - r.smallest_) * 0.995 > straight) {
    const auto extentText = [&](const char* still) {
      return "resulting total distance (" + std::to_string(int64_t(r.largest_ - r.smallest_)) + ") " + still +
             "signifcantly (> 0.5%) deviates from the linear distance (" + std::to_string(int64_t(straight)) + ")";
    };
    NmoStackServices& services = CurrentNmoStackServices();
    std::vector<double> distances;
    // Refreshes the range and increment from the file after a smoothing, so that the next test and
    // question use the new extent. False skips both the stronger smoothing and the header update.
    const auto smooth = [&](int32_t strength) {
      if (!services.RecalculateStackDistances(data, strength)) return false;
      if (ReadOutputDistances(data, r.written_, distances) && distances.size() >= 2) {
        r.smallest_ = distances.front();
        r.largest_ = distances.back();
        p.TraceIncrement = inc = float((r.largest_ - r.smallest_) / (r.written_ - 1));
      }
      return true;
    };
    if (AskYesNo(extentText("") + " - do you wish to make a smoothing") && smooth(2)) {
      if ((r.largest_ - r.smallest_) * 0.995 > straight &&
          AskYesNo(extentText("still ") + " - do you wish to make a stronger smoothing"))
        smooth(10);
      WriteParameterFile(false);
    }
  }
  Error = false;
  if (stack && !equidistant) {
    // The nominal increment is offered unless it is more than 10% off the measured one: 10 against
    // 10.5 offers 10, against 12 offers 12.
    if (inc0 != 0 && std::fabs(inc0 - inc) * 100 / std::fabs(inc0) > 10) inc0 = inc;
    if (!AskYesNo("resulting stack traces are not equidistant - do you wish to make an equidistant stack section")) {
      ShowInformation(
          "stack section not equidistant - you must activate the plotoption TraceHeaderDistancies or you must make "
          "the stack section equidistant");
    } else {
      std::string text = FormatGeneral(inc0, 7);
      double value = 0;
      // Cancelling, or a value that is not a positive number, leaves the section as it is without
      // a message.
      if (InputText("trace increment", "enter the traceincrement of the equidistant stack section", text) &&
          TryParseReal(text, value) && value > 0) {
        if (CurrentNmoStackServices().MakeEquidistantStack(data, float(value), float(r.smallest_),
                                                           float(r.largest_)))
          WriteParameterFile(false);
      }
    }
  }
  ShowInformation(std::string(Mode == kNmoCorrect          ? "NMO-correction finished for file "
                              : Mode == kNmoInverseCorrect ? "inverse NMO-correction finished for file "
                                                           : "stack finished for file ") +
                  data);
}
