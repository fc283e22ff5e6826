/*
 * Copies the headers of one file's marker traces onto the marker traces of another, pairing them
 * by order. The second file's parameters are loaded into the global Profile first and its marker
 * headers collected; then the target's parameters are loaded and a header rewrite hands the
 * collected records out. Both files use the same global state, so the order of loading matters,
 * and each early return comes after reading the target's header.
 */
#include <algorithm>
#include <vector>

#include "geometry/MarkerHeaders.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/HeaderRewrite.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

bool ReadHeaderOfDataFile(const std::string& dataFileName) {
  Files.HeaderFileName = HeaderFileNameFromDataName(dataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  return !Flags.ParameterFileReadError;
}

class MarkerChange : public TraceHeaderChange {
 public:
  explicit MarkerChange(std::vector<TTraceHeaderRecord> partners) : partners_(std::move(partners)) {}

  ChangeOutcome ChangeRun(int64_t first, std::span<TTraceHeaderRecord> headers) override {
    for (size_t k = 0; k < headers.size(); ++k) {
      TTraceHeaderRecord& h = headers[k];
      if (h.Marker == 0 || next_ >= partners_.size()) continue;
      const TTraceHeaderRecord kept = h;
      // The whole record is replaced, Marker included, and the fields that belong to this file are
      // set again below. With 2 partners the third marker trace keeps its header.
      h = partners_[next_++];
      h.TraceNumber = int32_t(first + int64_t(k));
      h.SampleCount = Profile.NumberOfSamples;
      h.TimeDelay = kept.TimeDelay;
      h.TraceGain = kept.TraceGain;
    }
    return ChangeOutcome::Write;
  }

 private:
  std::vector<TTraceHeaderRecord> partners_;
  // Counts on from one run to the next, so the pairing does not restart with each ChangeRun.
  size_t next_ = 0;
};

}  // namespace

void TakeMarkerHeadersFromSecondProfile(const std::string& FileName, const std::string& SecondFileName, bool& Error) {
  // Set first, so that each early return reports a failure.
  Error = true;
  if (!ReadHeaderOfDataFile(SecondFileName)) {
    ReadHeaderOfDataFile(FileName);
    return;
  }
  // Saved here because loading the target's header overwrites Profile.
  const int32_t secondFormat = Profile.DataFormatCode;
  std::vector<TTraceHeaderRecord> partners;
  {
    RecordFile second;
    int32_t size = 0;
    TraceRecordSize(size);
    if (!second.Open(SecondFileName, size, RecordFileMode::Read)) {
      ShowErrorAbort("error during opening inputdatafile " + SecondFileName);
      ReadHeaderOfDataFile(FileName);
      return;
    }
    std::vector<TTraceHeaderRecord> all;
    const int64_t inFile = std::min<int64_t>(std::max<int32_t>(Profile.NumberOfTraces, 0), LargeFileSize(second));
    if (!ReadAllTraceHeaders(second, inFile, all)) {
      ShowErrorAbort("error during reading inputdatafile " + SecondFileName);
      ReadHeaderOfDataFile(FileName);
      return;
    }
    for (const TTraceHeaderRecord& h : all)
      if (h.Marker != 0) partners.push_back(h);
  }
  if (!ReadHeaderOfDataFile(FileName)) return;
  if (Profile.DataFormatCode != secondFormat) {
    // A record of another layout would be read as garbage.
    ShowErrorAbort("data format of " + SecondFileName + " differs from the data format of " + FileName);
    return;
  }
  MarkerChange change(std::move(partners));
  RewriteTraceHeaders(FileName, change, Error);
}
