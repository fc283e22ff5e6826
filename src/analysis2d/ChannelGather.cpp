#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis2d/ChannelGather.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

// The base name up to and including the last "_" that has at least four more
// characters behind it.
std::string ChannelPrefix(const std::string& base) {
  for (size_t i = base.size(); i-- > 0;)
    if (base[i] == '_' && base.size() - i - 1 >= 4) return base.substr(0, i + 1);
  return {};
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && UpperCaseAscii(text.substr(0, start.size())) == UpperCaseAscii(start);
}

// Processed data files of the folder that match prefix + "*." + extension, in
// ascending order of their upper-cased names.
std::vector<fs::path> ChannelFiles(const fs::path& folder, const std::string& prefix, const std::string& extension) {
  std::vector<std::pair<std::string, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string upper = UpperCaseAscii(name);
    const size_t dot = upper.rfind('.');
    if (dot == std::string::npos || upper.substr(dot + 1) != extension) continue;
    if (!StartsWithIgnoringCase(upper.substr(0, dot), prefix) || upper.back() != 'T') continue;
    if (!it->is_regular_file(ec)) continue;
    found.emplace_back(upper, it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> files;
  for (auto& f : found) files.push_back(f.second);
  return files;
}

}  // namespace

bool BuildChannelGather(int TraceNumber, int Slot) {
  if (Slot < 1 || Slot > kLineSlots || TraceNumber < 1) return false;
  const fs::path slotFile = ResolveCaseInsensitive(FromStoredName(Files.DataFileNames[Slot]));
  const std::string fileName = UpperCaseAscii(slotFile.filename().string());
  const size_t dot = fileName.rfind('.');
  const std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  const std::vector<fs::path> channels = ChannelFiles(slotFile.parent_path(), ChannelPrefix(base), extension);

  Files.OutputDataFileName = Dirs.ProjectDirectory + (Slot == 1 ? "/dummy.dat" : "/dummyda1.dat");
  const int32_t outputFormat = Profile.DataFormatCode;
  const int32_t samples = Profile.NumberOfSamples;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  // Written beside and put in place only when complete.
  ScratchFile scratch(Files.OutputDataFileName);
  RecordFile out;
  if (!out.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + ShownName(Files.OutputDataFileName));
    return false;
  }

  int32_t written = 0;
  bool failed = false;
  for (const fs::path& channel : channels) {
    Files.AuxDataFileName = channel.string();
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.AuxDataFileName);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 2, 3);
    if (Flags.ParameterFileReadError) {
      failed = true;
      break;
    }
    if (Profile.NumberOfSamples != samples) {
      ShowErrorAbort("number of samples not identical within different channels");
      failed = true;
      break;
    }
    // Only the one trace is needed: seek to it instead of reading the traces before it.
    RecordFile in;
    int32_t inputSize = 0;
    TraceRecordSize(inputSize);
    if (TraceNumber > Profile.NumberOfTraces || !in.Open(Files.AuxDataFileName, inputSize, RecordFileMode::Read))
      continue;
    // Leaving out a channel whose file lacks the trace would shift the ones after it.
    if (!CheckTraceFileLength(in, TraceNumber, Files.AuxDataFileName)) {
      failed = true;
      break;
    }
    LargeSeek(in, TraceNumber - 1);
    if (!ReadTraceRecord(in, TraceData, samples)) continue;
    // A channel stored in another layout is written in the gather's own.
    Profile.DataFormatCode = outputFormat;
    WriteTraceRecord(out, TraceData, CurrentTraceHeader, samples, Files.OutputDataFileName, recordSize, failed);
    if (failed) break;
    ++written;
  }
  ProfilePublication publication(Files.OutputDataFileName);
  if (!out.Close()) failed = true;
  if (failed || !scratch.Commit()) return false;

  Profile.DataFormatCode = outputFormat;
  Profile.NumberOfSamples = uint16_t(samples);
  Profile.NumberOfTraces = written;
  Files.OutputHeaderFileName = Files.OutputDataFileName.substr(0, Files.OutputDataFileName.size() - 3) + "PAR";
  // A gather's traces lie on no line its ends could describe.
  return publication.WriteHeader(PublishedCheck(false));
}
