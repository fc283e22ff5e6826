#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "import/ImportSampleScaling.h"
#include "core/LongOperation.h"
#include "import/ImportFormats.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr double kInt16Limit = 32760;
// The magnitude from which the SEG-Y readers take a value for no value.
constexpr double kNoValue = 1e20;
constexpr int32_t kEventInterval = 1000;

// What reading headers and traces changes in the program state, put back
// when the scan ends; its messages are kept from the user, who sees them
// when the conversion reads the files.
class QuietScan {
 public:
  QuietScan()
      : profile_(Profile),
        import_(Import),
        plot_(Plot),
        files_(Files),
        header_(CurrentTraceHeader),
        previous_(SetPrompter(&silent_)) {}
  ~QuietScan() {
    SetPrompter(previous_);
    Profile = profile_;
    Import = import_;
    Plot = plot_;
    Files = files_;
    CurrentTraceHeader = header_;
  }
  QuietScan(const QuietScan&) = delete;
  QuietScan& operator=(const QuietScan&) = delete;

 private:
  const ProfileState profile_;
  const ImportState import_;
  const DisplaySettings plot_;
  const ProfileFileNames files_;
  const TTraceRecordWithSamples header_;
  ScriptedPrompter silent_;
  Prompter* previous_;
};

void TakeSamples(int32_t Count, TImportSampleRange& Range) {
  for (int32_t i = 1; i <= Count; ++i) {
    const double v = TraceData[size_t(i)];
    const double a = std::fabs(v);
    // NaN and infinities read back as 0 from either layout; magnitudes no
    // recorder gives are clamped by the 16-bit one. Neither sizes the others.
    if (!(a < kNoValue)) {
      if (std::isfinite(v)) Range.Int16Layout = false;
      continue;
    }
    Range.Peak = std::max(Range.Peak, a);
    if (v != std::nearbyint(v) || v < -32768 || v > 32767) Range.Int16 = false;
    if (!Range.Int16 || a > kInt16Limit) Range.Int16Layout = false;
  }
}

void ScanFile(ImportFormatReader& Reader, TImportConversion& C, const TImportFormatRow& Row, bool Layout,
              TImportSampleRange& Range) {
  if (Reader.OpenInput(C) != TInputOpening::Opened) {
    Reader.CloseInput(C);
    return;
  }
  // Recordings of several channels, and those the reader writes as singles
  // whatever the choice, are left as they are.
  const bool channels = Row.MultiChannel && C.Channels >= 2;
  const TSampleKind kind = Reader.SampleKind(C);
  const bool known = kind == TSampleKind::Int16Layout || (!Layout && kind == TSampleKind::Int16);
  if (channels || known || !IsIntegerLayout(Profile.DataFormatCode)) {
    Reader.CloseInput(C);
    return;
  }
  const int32_t count = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  while (!Reader.InputExhausted(C) && !Flags.CancelFlag) {
    const int64_t before = C.Input.PositionBytes();
    ++C.TraceCounter;
    ++C.FileTraceCounter;
    ++C.RunningTraceCounter;
    if (!Reader.ReadTrace(C)) break;
    TakeSamples(count, Range);
    // A reader that stands still would never reach the end.
    if (C.Input.IsOpen() && C.Input.PositionBytes() == before) break;
    if (C.TraceCounter % kEventInterval == 0) ProcessProgressEvents();
  }
  Reader.CloseInput(C);
}

// Visit(row, reader, c) for each file of the current file list in turn,
// its conversion state set as the run sets it, with a reader of FormatCode
// of its own, while Visit returns true; nothing is shown and the program
// state is left as it was.
template <class VisitFile>
void ForEachFileQuietly(int32_t FormatCode, VisitFile Visit) {
  const TImportFormatRow* row = FindImportFormat(FormatCode);
  if (!row || !row->MakeReader) return;
  QuietScan quiet;
  std::unique_ptr<ImportFormatReader> reader = row->MakeReader();
  TImportConversion c;
  c.FormatCode = FormatCode;
  c.WriteOutput = false;
  c.Ln16 = std::log(16.0);
  const int32_t files = std::min(Import.FileNameListCount, kFileNameListCapacity);
  for (int32_t i = 1; i <= files && !Flags.CancelFlag; ++i) {
    Import.ImportFileIndex = i;
    Import.ImportInputFileName = Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)];
    Profile.StartTime = 0;
    c.FileIndex = i;
    c.TraceCounter = c.FileTraceCounter = c.RunningTraceCounter = c.WrittenCounter = 0;
    c.FileSamples = 0;
    c.Channels = 1;
    c.ReaderError = false;
    if (!Visit(*row, *reader, c)) return;
  }
}

}  // namespace

bool IsIntegerLayout(int32_t DataFormatCode) { return DataFormatCode != 1 && DataFormatCode != 3; }

TImportSampleRange ScanImportSamples(int32_t FormatCode, bool Layout) {
  TImportSampleRange range;
  ForEachFileQuietly(FormatCode, [&](const TImportFormatRow& Row, ImportFormatReader& Reader, TImportConversion& C) {
    ScanFile(Reader, C, Row, Layout, range);
    return true;
  });
  return range;
}

int32_t LargestOpenedSampleCount(int32_t FormatCode) {
  int32_t largest = 0;
  ForEachFileQuietly(FormatCode, [&](const TImportFormatRow&, ImportFormatReader& Reader, TImportConversion& C) {
    const bool opened = Reader.OpenInput(C) == TInputOpening::Opened;
    // A refused file ends the run: neither it nor a file behind it is read.
    if (opened) largest = std::max(largest, C.FileSamples);
    Reader.CloseInput(C);
    return opened;
  });
  return largest;
}

double Int16SampleFactor(const TImportSampleRange& Range) {
  if (Range.Int16 || !(Range.Peak > 0)) return 1;
  // 2^e <= 32,760 / peak, within the exponents a single holds.
  const int e = std::clamp(int(std::floor(std::log2(kInt16Limit / Range.Peak))), -120, 120);
  double factor = std::ldexp(1.0, e);
  // log2 may land a unit off where the quotient is a power of two.
  while (Range.Peak * factor > kInt16Limit) factor /= 2;
  while (Range.Peak * factor * 2 <= kInt16Limit && factor < std::ldexp(1.0, 120)) factor *= 2;
  return factor;
}

void ScaleTraceSamples(double Factor, int32_t Count) {
  const float f = float(Factor);
  const int32_t n = std::clamp(Count, 0, kMaxSamples);
  for (int32_t i = 1; i <= n; ++i) TraceData[size_t(i)] *= f;
}
