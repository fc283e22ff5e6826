/*
 * Turns a pulseEKKO header and data file pair into traces for the conversion. OpenInput derives
 * both names, lets the text header fill the profile, checks its sample count against the trace
 * headers, then runs ReadPulseEkkoTrace once as a header pass to settle samples, time window and
 * increment. ReadTrace then calls the same function for each trace. Both share state_, whose
 * FileSamples sets the byte length of a trace, so it must be final before the first data trace is
 * read.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "import/PulseEkkoReader.h"
#include "core/FileNameRoutines.h"
#include "import/CommentMarkers.h"
#include "import/ImportTraceInput.h"
#include "import/PulseEkkoHeader.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// 25 items of 4 bytes take bytes 0 to 99 and the 28 comment bytes follow, which makes the 128 of
// kPulseEkkoTraceHeaderBytes.
constexpr int kItems = 25;
constexpr int kCommentBytes = 28;
constexpr char kHeaderMissing[] =
    "PulseEkko headerfile not found - headervalues may be wrong if continuing import";

// Items so small or so large are unset fields, not values.
double Item(const uint8_t* b, int k) {
  // k counts from 1, so item 3 lies at byte 8. NaN fails both comparisons below and needs its own
  // test.
  const double v = le::getF32(b, size_t(4 * (k - 1)));
  const double a = std::fabs(v);
  return a <= 1e-20 || a >= 1e20 || std::isnan(v) ? 0.0 : v;
}

class PulseEkkoReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    std::string header = Import.ImportInputFileName, data = header, ext;
    FileExtUpper(header, ext);
    if (ext == "HD") {
      // Cutting two letters keeps the dot: LINE1.HD gives LINE1.DT1.
      data = header.substr(0, header.size() - 2) + "DT1";
    } else {
      StripFileExt(header);
      header += ".HD";
    }
    state_ = {};
    std::ifstream text = OpenImportTextFile(header);
    if (!text.is_open()) {
      // Without the text header FileSamples stays 0, which makes the header pass take the count
      // from the first trace.
      if (!AskYesNo(kHeaderMissing)) return TInputOpening::Failed;
      Import.ImportTraceIncrementMissing = true;
    } else {
      ReadPulseEkkoHeader(text, state_.FileSamples, Import.SavedImportReadStartTime, Import.ImportReadTraceIncrement,
                          Import.ImportReadCoordinates);
      Import.ImportTraceIncrementMissing = Profile.TraceIncrement == 0;
    }
    const TInputOpening opened = OpenImportDataFile(C, data);
    if (opened != TInputOpening::Opened) return opened;
    // Must precede the header pass, which divides the time range by FileSamples.
    TakeSampleCountOfTheTraces(C);
    ReadPulseEkkoTrace(C, state_, true);
    if (C.ReaderError) return TInputOpening::Failed;
    C.FileSamples = state_.FileSamples;
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override { return ReadPulseEkkoTrace(C, state_, false); }
  TSampleKind SampleKind(const TImportConversion&) override { return TSampleKind::Int16; }

 private:
  // Whether the file holds a trace of Samples samples and every trace
  // header, stepping by such traces from the file's start, states Samples.
  static bool TraceHeadersWalkTheFile(TImportConversion& C, int64_t Samples) {
    const int64_t traceBytes = kPulseEkkoTraceHeaderBytes + 2 * Samples;
    uint8_t head[kPulseEkkoTraceHeaderBytes];
    bool walked = traceBytes <= C.InputSize;
    // A tail shorter than a trace header ends the walk without failing it; with 500 samples the
    // steps are 1128 bytes.
    for (int64_t at = 0; walked && at + kPulseEkkoTraceHeaderBytes <= C.InputSize; at += traceBytes)
      walked = C.Input.SeekBytes(at) && C.Input.ReadBlock(head, kPulseEkkoTraceHeaderBytes) &&
               Item(head, 3) == double(Samples);
    C.Input.SeekBytes(0);
    return walked;
  }

  // Where the header file's points per trace differ from the trace headers'
  // and the trace headers' count walks the file while the header file's
  // does not, the trace headers hold: their count is read, told once.
  void TakeSampleCountOfTheTraces(TImportConversion& C) {
    const int64_t stated = state_.FileSamples;
    uint8_t head[kPulseEkkoTraceHeaderBytes];
    if (stated < 1 || !C.Input.ReadBlock(head, kPulseEkkoTraceHeaderBytes)) {
      C.Input.SeekBytes(0);
      return;
    }
    C.Input.SeekBytes(0);
    const double traced = Item(head, 3);
    // Only a whole number from 1 to kMaxSamples that differs from the stated count is worth a
    // walk, and it fits the uint16_t below.
    if (!(traced >= 1 && traced <= kMaxSamples) || traced == double(stated) || traced != std::trunc(traced)) return;
    const int64_t samples = int64_t(traced);
    if (!TraceHeadersWalkTheFile(C, samples) || TraceHeadersWalkTheFile(C, stated)) return;
    ProfileState& p = Profile;
    // The time window is the header file's; its step spreads it over the traces' points.
    const double window = double(p.TimeIncrement) * double(stated);
    // A window of 500 points at 0.8 is 400; over 250 points the step becomes 1.6 and StartTime
    // doubles, keeping its length in samples. StartTime is scaled first because it needs the old
    // increment.
    const float increment = float(window / double(samples));
    if (p.TimeIncrement != 0) p.StartTime *= double(increment) / double(p.TimeIncrement);
    p.TimeIncrement = increment;
    state_.FileSamples = int32_t(samples);
    p.NumberOfSamples = uint16_t(samples);
    p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    TellReadAsTheFileHoldsIt(C, "samples per trace of the headerfile (" + FormatInt(stated) + ") do not fit " +
                                    ShownName(Import.ImportInputFileName) + " - the traceheader value (" +
                                    FormatInt(samples) + ") is used");
  }

  TPulseEkkoTraceState state_;
};

}  // namespace

bool ReadPulseEkkoTrace(TImportConversion& C, TPulseEkkoTraceState& S, bool HeaderPass) {
  ProfileState& p = Profile;
  uint8_t head[kPulseEkkoTraceHeaderBytes];
  const int64_t start = C.Input.PositionBytes();
  if (C.InputSize - start < kPulseEkkoTraceHeaderBytes || !C.Input.ReadBlock(head, kPulseEkkoTraceHeaderBytes)) {
    if (HeaderPass) {
      C.ReaderError = true;
      ShowErrorOk("error during reading import file " + ShownName(Import.ImportInputFileName));
      return false;
    }
    // Bytes left over mean a cut trace; standing exactly at the end is the normal finish.
    C.IncompleteTrace = start < C.InputSize;
    C.Input.SeekBytes(C.InputSize);
    return false;
  }
  if (HeaderPass) {
    const double window = Item(head, 7), second = Item(head, 9);
    if (S.FileSamples < 1) S.FileSamples = int32_t(std::clamp(Item(head, 3), 0.0, 2e9));
    if (p.TimeRange == 0 && window > 0 && RoundToInt(window) != C.TraceCounter) p.TimeRange = float(window);
    if (p.TimeRange == 0 && second > 0) p.TimeRange = float(second);
    // The step uses the unclamped count: 70,000 samples over 700 give 0.01, and the range shrinks
    // to 650 for the 65,000 kept.
    p.TimeIncrement = S.FileSamples < 1 ? 0.0f : p.TimeRange / float(S.FileSamples);
    p.NumberOfSamples = uint16_t(std::clamp(S.FileSamples, 0, kMaxSamples));
    p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    C.Input.SeekBytes(0);
    return true;
  }
  // The full sample count of the file is read, even beyond NumberOfSamples, so that the next read
  // starts at a trace header.
  if (!ReadImportTraceBytes(C, S.Bytes, int64_t(S.FileSamples) * 2)) return false;

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  int16_t marker = 0;
  if (Item(head, 25) == 1) {
    std::string comment;
    // Zero bytes are skipped rather than ending the text, so characters behind them still count.
    for (int i = 0; i < kCommentBytes; ++i)
      if (head[4 * kItems + i] != 0) comment += char(head[4 * kItems + i]);
    int32_t code = 0;
    AppendCommentMarkers(comment, code, "");
    marker = int16_t(code);
  }
  h.Marker = marker;
  SetBareTraceHeader(C.TraceCounter);
  h.Distance = Item(head, 2);
  h.ShotZ = h.ReceiverZ = Item(head, 4);
  h.TimeCollect = Item(head, 24);
  const int32_t kept = std::min<int32_t>(p.NumberOfSamples, S.FileSamples);
  for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI16(S.Bytes.data(), size_t(2 * (i - 1))));
  // TraceData counts from 1; points the file does not supply are zeroed so that no values of the
  // previous trace remain.
  for (int32_t i = kept + 1; i <= p.NumberOfSamples; ++i) TraceData[size_t(i)] = 0;
  return true;
}

std::unique_ptr<ImportFormatReader> MakePulseEkkoReader() { return std::make_unique<PulseEkkoReader>(); }
