// The multi-offset velocity search with 5,000 picks on 25 common-offset
// profiles of 10,000 traces x 1,024 samples, beside a plain read of the
// traces it needs and numpy doing the same search vectorised.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchSupport.h"
#include "analysis2d/MultiOffsetVelocities.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// Times a velocity search over 25 profiles against two yardsticks. EnsureProfiles lays out one
// shared trace file, 25 links with their headers and a case file once, and the three benchmarks
// work from that same data. The plain read and the numpy run leave their seconds in function-local
// statics, which the search benchmark reads at its end to report ratios. It therefore has to run
// after them; a yardstick that has not run leaves zero, and its ratio is left out.
constexpr int kTraces = 10000, kSamples = 1024, kProfiles = 25, kPicks = 5000;
constexpr double kDt = 0.1, kVelocity = 0.1;
// 158 header bytes and 1,024 four-byte samples make 4,254 bytes a record; sample j, counted from
// 1, starts at byte 158 + 4 * (j - 1).
constexpr int kRecord = 158 + 4 * kSamples;

std::string Project() { return bench::Folder().File("multioffset"); }
std::string DataName(int k) { return Project() + "/OFF" + std::to_string(k) + ".01T"; }
double Offset(int k) { return 0.5 * k; }
double PickTime(int p) { return 20 + 40.0 * p / kPicks; }

// One trace file shared by all profiles (each a link with a header of its own
// offset): a reflection spike per trace at the moveout of the first profile.
void EnsureProfiles() {
  // Later calls return here, so they leave the program state as they find it.
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::create_directories(Project());
  const std::string shared = Project() + "/SHARED.DAT";
  {
    std::vector<uint8_t> block(size_t(kTraces) * kRecord, 0);
    for (int i = 0; i < kTraces; ++i) {
      // Traces 2p and 2p + 1, counted from 0, share the time of pick p. For p = 0 that is 2 *
      // sqrt(10 * 10 + 2.5 * 2.5) = 20.62 ns, which puts the spike in sample 207.
      const double T0 = PickTime(i / 2), b = Offset(1) / (2 * kVelocity);
      const int j = int((2 * std::sqrt(T0 * T0 / 4 + b * b)) / kDt) + 1;
      if (j >= 1 && j < kSamples) {
        const float one = 1;
        std::memcpy(block.data() + size_t(i) * kRecord + 158 + 4 * (j - 1), &one, 4);
      }
    }
    bench::WriteWholeBlock(shared, block.data(), block.size());
  }
  ResetProgramState();
  Profile.DataFormatCode = 3;
  Profile.NumberOfTraces = kTraces;
  Profile.NumberOfSamples = kSamples;
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = float(kDt);
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  for (int k = 1; k <= kProfiles; ++k) {
    // create_symlink throws if the name exists, so a link left by an earlier run has to go first.
    std::filesystem::remove(DataName(k));
    std::filesystem::create_symlink(shared, DataName(k));
    // Only the offset and the header name change from link to link; the fields set above serve for
    // all 25 headers.
    Profile.SourceReceiverDistance = float(Offset(k));
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(DataName(k));
    WriteParameterFile(false);
  }
  std::ofstream c(Project() + "/case.txt");
  for (int k = 1; k <= kProfiles; ++k)
    c << "profile " << DataName(k) << " " << kTraces << " " << kSamples << " " << kDt << " " << Offset(k) << "\n";
  c << "picks";
  for (int p = 0; p < kPicks; ++p) c << " " << PickTime(p);
  c << "\nrange 0.05 0.2 300\n";
}

double& ReadSeconds() {
  static double s = 0;
  return s;
}
double& NumpySeconds() {
  static double s = 0;
  return s;
}

// The limit: every trace the search needs, one pread each, straight into memory.
void PlainReadOfTheNeededTraces(benchmark::State& state) {
  EnsureProfiles();
  std::vector<uint8_t> record(kRecord);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 1; k <= kProfiles; ++k) {
      const int fd = ::open(DataName(k).c_str(), O_RDONLY | O_CLOEXEC);
      // Record 2p, counted from 0, is TraceNumber 2p + 1 in the search. A failed open is caught
      // here too, as pread then returns -1.
      for (int p = 0; p < kPicks; ++p)
        if (::pread(fd, record.data(), kRecord, off_t(2 * p) * kRecord) != kRecord) state.SkipWithError("short read");
      ::close(fd);
      benchmark::DoNotOptimize(record.data());
    }
    ReadSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(ReadSeconds());
  }
}

void NumpyMultiOffset(benchmark::State& state) {
  EnsureProfiles();
  NumpySeconds() = bench::PrintedReferenceSeconds("multi_offset_reference.py", {Project() + "/case.txt"});
  bench::ReportReferenceSeconds(state, NumpySeconds(), "multi_offset_reference.py");
}

void MultiOffsetVelocities(benchmark::State& state) {
  EnsureProfiles();
  TMultiOffsetRequest r;
  for (int k = 1; k <= kProfiles; ++k) r.FileNames.push_back(DataName(k));
  r.MinVelocity = 0.05f;
  r.MaxVelocity = 0.2f;
  r.ResultFileName = Project() + "/MULTIOFF.DAT";
  double seconds = 0;
  float first = 0;
  for (auto _ : state) {
    // State and picks are rebuilt for each iteration, before the clock starts, because the search
    // writes its velocities into the pick list.
    ResetProgramState();
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    TPickList picks, secondary;
    for (int p = 0; p < kPicks; ++p) {
      TPickRecord pick;
      pick.Distance = 2 * p;
      pick.Time = PickTime(p);
      pick.Amplitude = 1;
      pick.TraceNumber = 2 * p + 1;
      picks.Picks.push_back(pick);
    }
    int32_t secondaryCount = 0;
    const auto t0 = std::chrono::steady_clock::now();
    ComputeMultiOffsetVelocities(r, picks, kPicks, secondary, secondaryCount);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Pick 2,500, at 40 ns on trace 5,001, is shown as a counter so that a changed result is
    // noticed beside the times.
    first = picks.Picks[size_t(kPicks / 2)].Velocity;
    state.SetIterationTime(seconds);
  }
  state.counters["velocity_mid_pick"] = first;
  // Both ratios use the last iteration of each benchmark, not a mean.
  if (ReadSeconds() > 0) state.counters["x_of_plain_read"] = seconds / ReadSeconds();
  if (NumpySeconds() > 0) state.counters["x_faster_than_numpy"] = NumpySeconds() / seconds;
}

}  // namespace

BENCHMARK(PlainReadOfTheNeededTraces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NumpyMultiOffset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MultiOffsetVelocities)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
