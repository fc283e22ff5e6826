#include "import/ImportTraceInput.h"

#include "import/ImportReport.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

bool TraceBytesLeft(TImportConversion& C, int64_t Bytes) {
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
  return std::ifstream(ResolveCaseInsensitive(FromStoredName(Name)), std::ios::binary);
}

bool ReadImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  Buffer.resize(size_t(Bytes));
  if (Bytes == 0) return true;
  return C.Input.ReadBlock(Buffer.data(), Bytes);
}

bool ViewImportTraceBytes(TImportConversion& C, std::vector<uint8_t>& Buffer, int64_t Bytes, const uint8_t*& Data) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  Data = Bytes > 0 ? C.Input.ReadView(Bytes) : nullptr;
  if (Data) return true;
  Buffer.resize(size_t(Bytes));
  Data = Buffer.data();
  return Bytes == 0 || C.Input.ReadBlock(Buffer.data(), Bytes);
}

bool SkipImportTraceBytes(TImportConversion& C, int64_t Bytes) {
  if (!TraceBytesLeft(C, Bytes)) return false;
  return C.Input.SeekBytes(C.Input.PositionBytes() + Bytes);
}

std::string BytesNotImportedText(int64_t Bytes, int64_t Traces, const std::string& Unit) {
  return FormatInt(Bytes) + " bytes behind the last whole " + Unit + " of " + ShownName(Import.ImportInputFileName) +
         " are not imported - " + FormatInt(Traces) + " " + Unit + "s of " + FormatInt(Profile.NumberOfSamples) +
         " samples";
}

void TellBytesNotImported(TImportConversion& C, int64_t Bytes, int64_t Traces, const std::string& Unit) {
  const std::string text = BytesNotImportedText(Bytes, Traces, Unit);
  if (C.Report) C.Report->WriteLine("  " + text, kImportReportWidth);
  ShowWarning(text);
}

bool FirstTraceFits(const TImportConversion& C, int64_t Samples, int64_t At, int64_t Bytes) {
  return Samples >= 1 && At >= 0 && Bytes >= 1 && At <= C.InputSize && Bytes <= C.InputSize - At;
}

void SetBareTraceHeader(int32_t n) {
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  const int16_t marker = h.Marker;
  static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
  h.TraceGain = 1;
  h.Marker = marker;
  h.TraceNumber = n;
  h.SampleCount = Profile.NumberOfSamples;
  h.EnsembleNumber = 1;
}
