/*
 * Gives trace readers a data file whose reads, views and skips are measured against the file's
 * size before the input moves. OpenImportDataFile must come first, since it stores the size in
 * C.InputSize that the later checks compare with. Findings about the file go to the run's report
 * when there is one, and to a message box. The remaining functions check or correct header and
 * sample values, partly in the shared Profile and CurrentTraceHeader.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "import/ImportTraceInput.h"
#include "import/ImportReport.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

bool TraceBytesLeft(TImportConversion& C, int64_t Bytes) {
  // Compares with the bytes that remain instead of adding Bytes to the position, so a huge count
  // from a header cannot overflow. With a size of 1000 and a position of 900, 100 passes and 101
  // fails. A negative count fails too.
  if (Bytes >= 0 && Bytes <= C.InputSize - C.Input.PositionBytes()) return true;
  C.IncompleteTrace = true;
  C.Input.SeekBytes(C.InputSize);
  return false;
}

}  // namespace

TInputOpening OpenImportDataFile(TImportConversion& C, const std::string& Name) {
  if (!C.Input.Open(Name, 1, RecordFileMode::Read)) {
    ShowErrorAbort("error during assigning import file " + ShownName(Name));
    return TInputOpening::CannotOpen;
  }
  C.InputSize = C.Input.SizeBytes();
  return TInputOpening::Opened;
}

void RefuseTypedValue(TImportConversion& C, const std::string& Text) {
  if (C.Report) C.Report->WriteLine(Text, kImportReportWidth);
  ShowErrorOk(Text);
}

std::ifstream OpenImportTextFile(const std::string& Name) {
  // Binary mode keeps the line ends as stored; whoever reads the lines has to strip them.
  return std::ifstream(ResolveCaseInsensitive(FromStoredName(Name)), std::ios::binary);
}

bool ReadImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  Buffer.resize(size_t(Bytes));
  // A trace of 0 bytes counts as read, and the input is not touched.
  if (Bytes == 0) return true;
  return C.Input.ReadBlock(Buffer.data(), Bytes);
}

bool ViewImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes, const uint8_t*& Data) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  // A null view leads to the copying read below, which relies on the input still standing at the
  // same byte.
  Data = Bytes > 0 ? C.Input.ReadView(Bytes) : nullptr;
  if (Data) return true;
  Buffer.resize(size_t(Bytes));
  // For 0 bytes Data may be null here although the result is true, so callers must not dereference
  // it then.
  Data = Buffer.data();
  return Bytes == 0 || C.Input.ReadBlock(Buffer.data(), Bytes);
}

bool SkipImportTraceBytes(TImportConversion& C, int64_t Bytes) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  return C.Input.SeekBytes(C.Input.PositionBytes() + Bytes);
}

std::string BytesNotImportedText(int64_t Bytes, int64_t Traces, const std::string& Unit) {
  // The unit gets a plain "s": 120 traces of 512 samples read "120 traces of 512 samples".
  return BytesNotImportedText(Bytes, Unit,
                              FormatInt(Traces) + " " + Unit + "s of " + FormatInt(Profile.NumberOfSamples) + " samples");
}

std::string BytesNotImportedText(int64_t Bytes, const std::string& Unit, const std::string& Kept) {
  return FormatInt(Bytes) + " bytes behind the last whole " + Unit + " of " + ShownName(Import.ImportInputFileName) +
         " are not imported - " + Kept;
}

void TellBytesNotImported(TImportConversion& C, int64_t Bytes, int64_t Traces, const std::string& Unit) {
  TellReadAsTheFileHoldsIt(C, BytesNotImportedText(Bytes, Traces, Unit));
}

void TellReadAsTheFileHoldsIt(TImportConversion& C, const std::string& Text) {
  if (C.Report) {
    size_t from = 0;
    // The comparison includes the end of the text, so an empty text still gives one report line.
    // For "a\nb" the parts start at 0 and 2, and 4 ends the loop.
    while (from <= Text.size()) {
      const size_t end = std::min(Text.find('\n', from), Text.size());
      C.Report->WriteLine("  " + Text.substr(from, end - from), kImportReportWidth);
      from = end + 1;
    }
  }
  ShowWarning(Text);
}

void RefuseHeaderValue(TImportConversion& C, const std::string& Value) {
  const std::string text = Value + " in import file " + ShownName(Import.ImportInputFileName) + " - no profile written";
  if (C.Report) C.Report->WriteLine(text, kImportReportWidth);
  ShowErrorOk(text);
}

int64_t ZeroNonFiniteSamples(float* Samples, int32_t Count) {
  // Looked for first, without a store: a recording mostly holds none.
  if (Count < 1 || CountNonFiniteSingles(Samples + 1, Count) == 0) return 0;
  int64_t found = 0;
  // Samples count from 1: element 0 is left alone, and the array must hold Count + 1 values.
  for (int32_t j = 1; j <= Count; ++j)
    if (!std::isfinite(Samples[j])) {
      Samples[j] = 0;
      ++found;
    }
  return found;
}

void TellNonFiniteSamples(TImportConversion& C, int64_t Count) {
  if (Count < 1) return;
  TellReadAsTheFileHoldsIt(C, FormatInt(Count) + " samples of " + ShownName(Import.ImportInputFileName) +
                                  " are no finite numbers - they are imported as 0");
}

int64_t SamplesThatFillTheData(int64_t Bytes, int64_t Traces, int64_t Width, int64_t Stated) {
  // A stated count that leaves nothing over stands, even if it gives another number of traces.
  // 120000 bytes, 100 traces, width 2 and 512 stated samples leave 192 bytes over, while 100
  // traces of 600 samples fill the block, so 600 is returned.
  if (Bytes < 1 || Traces < 1 || Width < 1 || Stated < 1 || Bytes % (Stated * Width) == 0) return 0;
  if (Bytes % (Traces * Width) != 0) return 0;
  const int64_t samples = Bytes / (Traces * Width);
  return samples >= 1 && samples <= kMaxSamples ? samples : 0;
}

std::string SamplesOfTheDataText(const std::string& Header, int64_t Stated, int64_t Traces, int64_t Used) {
  return "samples per trace of the " + Header + " (" + FormatInt(Stated) + ") do not fit the " + FormatInt(Traces) +
         " traces of " + ShownName(Import.ImportInputFileName) + " - " + FormatInt(Used) + " are read";
}

std::string TakeStatedTraceIncrement() {
  // A reference, so the change of sign below lands in Profile. Zero and NaN fail the comparison;
  // minus infinity needs the second test.
  float& increment = Profile.TraceIncrement;
  // One that is no finite number is refused by the conversion.
  if (!(increment < 0) || !std::isfinite(increment)) return {};
  // Built before the sign is turned, because it quotes both the stated value and its magnitude.
  const std::string text = "traceincrement (" + FormatGeneral(increment, 7) + ") of " +
                           ShownName(Import.ImportInputFileName) + " is below 0 - its magnitude (" +
                           FormatGeneral(-increment, 7) + ") is used";
  increment = -increment;
  return text;
}

bool FirstTraceFits(const TImportConversion& C, int64_t Samples, int64_t At, int64_t Bytes) {
  // At is checked against the size before it is subtracted, so the remainder cannot go negative.
  // In 1000 bytes a trace at 768 may have 232 bytes, not 233.
  return Samples >= 1 && At >= 0 && Bytes >= 1 && At <= C.InputSize && Bytes <= C.InputSize - At;
}

void SetBareTraceHeader(int32_t n) {
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  const int16_t marker = h.Marker;
  // Assigns only the header part of the record, so its samples stay. The marker is saved before,
  // as this resets it; other header fields a caller wants must be set after this call.
  static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
  h.TraceGain = 1;
  h.Marker = marker;
  h.TraceNumber = n;
  h.SampleCount = Profile.NumberOfSamples;
  h.EnsembleNumber = 1;
}
