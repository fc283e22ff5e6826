/*
 * Rewrites a profile's traces one record at a time in another sample format and then replaces the
 * data file and its header. The shared Profile steers reading and writing alike, so it must hold
 * the header of the file being converted. The single save asks for confirmation and converts the
 * current profile. The batch loads the header of each chosen file into the same shared state,
 * converts it, and reads the edited file's header back at the end.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "geometry/DataFormatConversion.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "core/TraceScan.h"
#include "geometry/HeaderRewrite.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

struct FormatItem {
  const char* text;
  int32_t code;
};
// The first item is what DataFormatText falls back to, and its code 2 is also the fallback of
// DataFormatCodeFromText, so the order matters.
constexpr FormatItem kFormatItems[] = {
    {"new 16 bit integer", 2},
    {"new 32 bit floating point", 3},
    {"old 16 bit integer", 0},
    {"old 32 bit floating point", 1},
};

bool IsFloatFormat(int32_t code) { return code == 1 || code == 3; }

// Float samples that a 16-bit format cannot hold: asks before they are lost.
bool SamplesFitOrUserAgrees(RecordFile& input, const std::string& name) {
  bool clipped = false, nonZero = false, survives = false;
  ScanTraceRecords(input, Profile.NumberOfTraces, Profile.NumberOfSamples,
                   [&](int64_t, const uint8_t*, const float* samples) {
                     for (int32_t s = 0; s < Profile.NumberOfSamples; ++s) {
                       const float a = std::fabs(samples[s]);
                       // Samples of 0.2 and -0.4 set nonZero but not survives, so the second
                       // question is asked; a single 0.5 prevents it. An all-zero profile raises
                       // no question.
                       if (a > 32760.0f) clipped = true;
                       if (a != 0) nonZero = true;
                       if (a >= 0.5f) survives = true;
                     }
                     return true;
                   });
  // The scan has moved the read position, and the conversion loop reads the same input from its
  // first record.
  LargeSeek(input, 0);
  if (clipped)
    return AskYesNo("samples of " + name + " exceed +-32760 and will be clipped in the 16 bit format - convert anyway?");
  if (nonZero && !survives)
    return AskYesNo("all samples of " + name + " are below 0.5 and will become 0 in the 16 bit format - convert anyway?");
  return true;
}

// Judges the header by its size on disk, so one cut short or not written at all counts as failed.
bool WholeHeaderWritten(const std::string& name) {
  return FileSizeOrMinusOne(ResolveCaseInsensitive(FromStoredName(name))) == kHeaderRecordBytes;
}

}  // namespace

int32_t DataFormatCodeFromText(const std::string& Text) {
  for (const FormatItem& item : kFormatItems)
    if (Text == item.text) return item.code;
  return 2;
}

std::string DataFormatText(int32_t Code) {
  for (const FormatItem& item : kFormatItems)
    if (Code == item.code) return item.text;
  return kFormatItems[0].text;
}

bool ConvertDataFormat(const std::string& DataFileName, const THeaderWrite& Write) {
  const int32_t source = Profile.DataFormatCode;
  const int32_t target = DataFormatCodeFromText(TraceHeaderOptions.OutputFormatBox);
  const int32_t samples = Profile.NumberOfSamples;
  // The header values written with the new code must open with the file as
  // it stands before it is touched.
  if (!CheckEditedHeader(HeaderRecordToWrite(Write), DataFileName)) return false;
  DataFileRewrite rewrite;
  if (!rewrite.Open(DataFileName, TraceRecordSizeFor(target, samples))) return false;
  if (IsFloatFormat(source) && !IsFloatFormat(target) && !SamplesFitOrUserAgrees(rewrite.Input(), DataFileName))
    return false;

  const int32_t targetSize = TraceRecordSizeFor(target, samples);
  bool failed = false;
  for (int32_t i = 1; i <= Profile.NumberOfTraces && !failed; ++i) {
    // The record routines get no format argument, so the shared code is switched around every
    // trace: the old format for reading, the new one for writing.
    Profile.DataFormatCode = source;
    if (!ReadTraceRecord(rewrite.Input(), TraceData, samples)) {
      ShowErrorAbort("error during reading inputdatafile " + DataFileName);
      failed = true;
      break;
    }
    Profile.DataFormatCode = target;
    WriteTraceRecord(rewrite.Output(), TraceData, CurrentTraceHeader, samples, rewrite.Output().FileName(), targetSize,
                     failed);
  }
  // From here on a failure leaves the profile in memory with the format the untouched file still
  // has.
  Profile.DataFormatCode = source;
  if (failed) return false;

  // The header with the new code is written beside its file first, so data
  // and header are replaced together or not at all.
  const std::string headerName = HeaderFileNameFromDataName(DataFileName);
  ScratchFile header(headerName);
  // WriteHeaderRecord takes its target from this name, so the new header goes to the scratch file
  // and the existing one stays.
  Files.OutputHeaderFileName = header.Name();
  Profile.DataFormatCode = target;
  WriteHeaderRecord(HeaderRecordToWrite(Write), false);
  // The size test stands first: the data file is replaced only once the new header is complete.
  if (!WholeHeaderWritten(header.Name()) || !rewrite.Commit()) {
    Profile.DataFormatCode = source;
    Files.OutputHeaderFileName = headerName;
    return false;
  }
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = headerName;
  if (!header.Commit()) {
    ShowErrorOk("error during writing parameterfile " + headerName);
    return false;
  }
  TraceHeaderOptions.ActDataFormat = "actual dataformat: " + TraceHeaderOptions.OutputFormatBox;
  return true;
}

void SaveDataWithNewFormat(const std::string& DataFileName, const THeaderWrite& Write) {
  if (!AskYesNo("you want to save the data using a new dataformat")) return;
  ConvertDataFormat(DataFileName, Write);
}

void BatchSaveDataWithNewFormat(const std::string& EditedDataFile) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  request.Filter = "procdata(*.??t)|*.??t";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (chosen.Accepted) {
    for (const std::string& name : chosen.Files) {
      Files.HeaderFileName = HeaderFileNameFromDataName(name);
      Files.InputHeaderFileName = Files.HeaderFileName;
      ReadParameterFile(1, 1, 0);
      // A file whose header cannot be read is skipped and the batch goes on; a failed conversion
      // does not stop it either.
      if (Flags.ParameterFileReadError) continue;
      const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
      ConvertDataFormat(name, {&asRead});
    }
  }
  // Runs after a cancelled dialog too; after a batch the profile in memory would otherwise be that
  // of the last chosen file.
  Files.HeaderFileName = HeaderFileNameFromDataName(EditedDataFile);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
}
