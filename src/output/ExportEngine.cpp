/*
 * Writes one profile trace by trace into one of the binary formats. ExportProfileToBinary opens
 * the input, creates the output, writes the file headers and then passes each trace through
 * reading, optional scaling, optional rounding and the trace writer of the kind. BinaryExportState
 * carries the open files, the sample buffers and the error flag between these steps, while the
 * counts come from the global Profile. Sample arrays are 1-based here, whereas the byte blocks
 * written to disk start at 0.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/NumericBasics.h"
#include "core/TraceHeaderReset.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "output/RadarWriters.h"
#include "output/Seg2Writer.h"
#include "output/SegyWriter.h"
#include "picking/PickList.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "state/PickState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kNwfHeaderBytes = 16;
constexpr int32_t kGeotelHeaderBytes = 512;

void WriteNwfHeader(BinaryExportState& E) {
  uint8_t h[kNwfHeaderBytes] = {};
  const double dt = Profile.TimeIncrement;
  le::putI32(h, 0, Profile.NumberOfTraces);
  le::putI32(h, 4, Profile.NumberOfSamples);
  // The field holds 1000 divided by the time increment, so 0.5 gives 2000; a zero increment is
  // written as 0 to avoid the division.
  le::putI32(h, 8, dt != 0 ? RoundToInt(1000 / dt) : 0);
  le::putI32(h, 12, RoundToInt(Profile.StartTime));
  E.Output.Write(h, sizeof h);
}

void WriteIntegerSamples(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  E.Block.resize(size_t(n) * 2);
  // Sample i goes to byte (i - 1) * 2, so the unused element 0 of the sample array never reaches
  // the file.
  for (int32_t i = 1; i <= n; ++i) le::putI16(E.Block.data(), size_t(i - 1) * 2, E.IntegerSamples[size_t(i)]);
  E.Output.Write(E.Block.data(), int64_t(n) * 2);
}

void WriteGeotelHeader(BinaryExportState& E) {
  // The header is 512 zero bytes, so it carries no counts or times of the profile.
  const uint8_t h[kGeotelHeaderBytes] = {};
  E.Output.Write(h, sizeof h);
}

void WriteGeotelTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  E.Block.resize(size_t(n));
  // Sixteen integer steps become one byte step around the middle value 128: 1600 gives 228, 0
  // gives 128 and -3200 would give -72, which is clamped to 0. The clamp comes before the cast, as
  // the cast alone would wrap around.
  for (int32_t i = 1; i <= n; ++i)
    E.Block[size_t(i - 1)] = uint8_t(std::clamp(E.IntegerSamples[size_t(i)] / 16 + 128, 0, 255));
  E.Output.Write(E.Block.data(), n);
}

void WriteFree32BitTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  E.Block.resize(size_t(n) * 4);
  for (int32_t i = 1; i <= n; ++i) le::putF32(E.Block.data(), size_t(i - 1) * 4, TraceData[size_t(i)]);
  E.Output.Write(E.Block.data(), int64_t(n) * 4);
}

// The travel time of the last pick of every trace of the current pick list,
// found in one walk over the list.
void CollectLastPickTimes(BinaryExportState& E) {
  // One element more than there are traces, so that trace numbers index it directly. NaN marks a
  // trace without a pick, since 0 could be a real time.
  E.LastPickTimes.assign(size_t(std::max(Profile.NumberOfTraces, 0)) + 1, std::numeric_limits<double>::quiet_NaN());
  const int32_t held = PicksHeld(Picks.PickCount, Picks.PickList);
  for (int32_t j = 1; j <= held; ++j) {
    const TPickRecord& p = Picks.PickList.Pick(j);
    // Later picks overwrite earlier ones: times 10 and then 14 on trace 3 leave 14. Picks outside
    // the profile's traces are passed over, as they would index beyond the vector.
    if (p.TraceNumber >= 1 && p.TraceNumber <= Profile.NumberOfTraces) E.LastPickTimes[size_t(p.TraceNumber)] = p.Time;
  }
}

// The file headers of the kind; false when the export cannot go on.
bool WriteFileHeaders(BinaryExportState& E) {
  switch (E.Kind) {
    case kBinaryKindRadan: WriteDztHeader(E); break;
    case kBinaryKindGeotel: WriteGeotelHeader(E); break;
    case kBinaryKindPulseEkko:
      if (!E.Companion.Create(ExportSettings.ExportCompanionFileName)) return false;
      WritePulseEkkoHeader(E);
      break;
    case kBinaryKindMala:
      if (!E.Companion.Create(ExportSettings.ExportCompanionFileName)) return false;
      // Both header layouts share one kind, so the format name has to tell them apart.
      if (ExportSettings.ExportFormat == "RAMAC-BOREHOLE") WriteRamacBoreholeRadHeader(E);
      else WriteMalaRadHeader(E);
      break;
    case kBinaryKindBgrEmr: return OpenBgrEmrRecordFile(E);
    case kBinaryKindSegy:
      // The times must be collected before the first trace is written, because the list is not
      // walked again for single traces.
      CollectLastPickTimes(E);
      if (E.Original.IsOpen()) {
        CopyOriginalSegyCardHeader(E);
        if (!E.Error) CopyOriginalSegyBinaryHeader(E);
      } else {
        WriteSegyCardHeader(E);
        WriteSegyBinaryHeader(E);
      }
      break;
    case kBinaryKindNwf: WriteNwfHeader(E); break;
    case kBinaryKindSeg2: WriteSeg2FileHeader(E); break;
    case kBinaryKindFree32Bit: break;
    default: return false;
  }
  return !E.Error;
}

void WriteTrace(BinaryExportState& E) {
  switch (E.Kind) {
    case kBinaryKindRadan: WriteDztTrace(E); break;
    case kBinaryKindGeotel: WriteGeotelTrace(E); break;
    case kBinaryKindPulseEkko: WritePulseEkkoTrace(E); break;
    case kBinaryKindBgrEmr: WriteBgrEmrTrace(E); break;
    case kBinaryKindMala: WriteMalaTrace(E); break;
    case kBinaryKindSegy: WriteSegyTrace(E); break;
    case kBinaryKindNwf: WriteIntegerSamples(E); break;
    case kBinaryKindSeg2: WriteSeg2Trace(E); break;
    case kBinaryKindFree32Bit: WriteFree32BitTrace(E); break;
    default: break;
  }
}

// Kinds whose trace writers take the rounded 16-bit samples.
bool UsesIntegerSamples(int32_t kind) {
  // Format codes 1 and 3 count as floating-point data; for SEGY and SEG2 such profiles skip the
  // rounding to 16 bits.
  const bool floatData = Profile.DataFormatCode == 1 || Profile.DataFormatCode == 3;
  if (kind == kBinaryKindFree32Bit) return false;
  if (kind == kBinaryKindRadan) return ExportSettings.ExportSampleWidth == 16;
  if (kind == kBinaryKindSegy || kind == kBinaryKindSeg2) return !floatData;
  return true;
}

bool ScalesInput(int32_t kind) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors;
  // the samples then stay unscaled.
  if (!(ExportSettings.ExportInputScaling > 0)) return false;
  return (kind == kBinaryKindRadan && ExportSettings.ExportSampleWidth == 16) || kind == kBinaryKindPulseEkko ||
         kind == kBinaryKindMala;
}

}  // namespace

int16_t IntegerSample(float Value) {
  // NaN has to be caught first, because it fails the comparison below and would otherwise come out
  // as the positive limit.
  if (std::isnan(Value)) return 0;
  if (std::fabs(Value) <= float(kIntegerSampleLimit)) return int16_t(std::nearbyint(Value));
  return Value < 0 ? int16_t(-kIntegerSampleLimit) : int16_t(kIntegerSampleLimit);
}

void IntegerSamples(const float* Values, int16_t* Samples, int32_t Count) {
  // The magnitude is clipped on the bits (a NaN becomes 0), so the loop has no
  // float comparison and vectorises; adding and taking away 1.5 * 2^23 then
  // rounds it to an integer, halves to even.
  constexpr float kRound = 12582912.0f;
  uint32_t limitBits;
  const float limit = float(kIntegerSampleLimit);
  std::memcpy(&limitBits, &limit, 4);
  for (int32_t i = 0; i < Count; ++i) {
    uint32_t u;
    std::memcpy(&u, &Values[i], 4);
    const uint32_t magnitude = u & 0x7FFFFFFFu;
    // Infinity has the bits 0x7F800000 and is clipped to the limit like other large values.
    // Greater magnitudes are NaN, so the next line must come after this one to turn them into 0.
    uint32_t clipped = magnitude > limitBits ? limitBits : magnitude;
    clipped = magnitude > 0x7F800000u ? 0u : clipped;
    const uint32_t bits = (u & 0x80000000u) | clipped;
    float v;
    std::memcpy(&v, &bits, 4);
    // Near 1.5 * 2^23 neighbouring floats are 1 apart, so the addition drops the fraction: 2.5
    // becomes 2 and 3.5 becomes 4. The parentheses matter, and compiling with float reassociation
    // allowed would remove the rounding.
    Samples[i] = int16_t(int32_t((v + kRound) - kRound));
  }
}

bool ExportProfileToBinary(const std::string& InputFileName, int32_t Kind) {
  BinaryExportState E;
  E.Kind = Kind;
  E.InputFileName = InputFileName;
  std::fill(TraceData.begin() + 1, TraceData.begin() + kMaxSamples + 1, 0.0f);
  // Fields the short record layouts lack read as 0, not as left by another file.
  ClearCurrentTraceHeader();
  // Opening the input also checks its length, so a missing or short file ends the export before an
  // output exists.
  if (!E.Input.Open(InputFileName)) return false;
  NextPowerOfTwo(Profile.NumberOfSamples, E.PaddedSampleCount);

  // The original is chosen before anything is created, so a cancelled choice
  // leaves no file behind.
  if (Kind == kBinaryKindSegy && ExportSettings.Options.Segy_LoadOriginalHeader &&
      (!ChooseOriginalSegyFile(E) || !AcceptOriginalSegyFile(E)))
    return false;
  if (Kind != kBinaryKindBgrEmr && !E.Output.Create(Files.OutputDataFileName)) return false;
  if (!WriteFileHeaders(E)) return false;

  // Read after the headers are written, since a writer may lower the counts; the loop likewise
  // tests the current trace count in Profile.
  const int32_t n = Profile.NumberOfSamples;
  const bool scaled = ScalesInput(Kind);
  const bool integers = UsesIntegerSamples(Kind);
  const float scaling = ExportSettings.ExportInputScaling;
  for (int32_t trace = 1; trace <= Profile.NumberOfTraces; ++trace) {
    if (!E.Input.Next(TraceData)) return false;
    // Scaling has to precede the rounding: 0.4 with factor 10 is stored as 4, but rounded first it
    // would be lost as 0.
    if (scaled)
      for (int32_t i = 1; i <= n; ++i) TraceData[size_t(i)] *= scaling;
    if (integers) IntegerSamples(TraceData.data() + 1, E.IntegerSamples.data() + 1, n);
    // Counted before the write, so the trace writer sees a number that includes the current trace.
    ++E.TraceCounter;
    WriteTrace(E);
    if (E.Error) return false;
    if (E.Output.Failed()) break;  // Finish reports it
  }
  E.Input.Close();
  E.Original.Close();
  E.Bge.Close();
  // Stays true when no main output was opened. The companion is finished only after the main file
  // has succeeded.
  bool ok = true;
  if (E.Output.IsOpen()) ok = E.Output.Finish();
  if (ok && E.Companion.IsOpen()) ok = E.Companion.Finish();
  return ok;
}
