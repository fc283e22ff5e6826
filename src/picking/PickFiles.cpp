#include <array>
#include <cstdio>
#include <fstream>
#include <vector>

#include "picking/PickFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "picking/PickFileLayout.h"
#include "picking/PickList.h"
#include "picking/PickTextFiles.h"
#include "picking/PickingServices.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

std::string OpeningErrorText(const std::string& name) { return "error during opening pick file " + name; }

std::filesystem::path DiskPath(const std::string& name) { return ResolveCaseInsensitive(FromStoredName(name)); }

// The companion of a legacy block file: its last three characters become "AMP".
std::string AmplitudeCompanionName(const std::string& name) {
  return name.size() >= 3 ? name.substr(0, name.size() - 3) + "AMP" : "AMP";
}

// Picks read from a file before they go into the list, so that a file that
// fails half-way leaves the list as it was.
struct ReadPicks {
  bool HasHeader = false;
  TPickFileHeader Header;
  std::vector<TPickRecord> Picks;
  bool Full = false;  // the list's capacity stopped the reading
};

void Commit(const ReadPicks& read, int32_t& Count, TPickList& List, bool ResetCount) {
  if (read.HasHeader) List.Header = read.Header;
  if (ResetCount) Count = 0;
  Count = PicksHeld(Count, List);
  List.Picks.resize(size_t(Count));
  List.Picks.insert(List.Picks.end(), read.Picks.begin(), read.Picks.end());
  Count += int32_t(read.Picks.size());
  if (read.Full) ShowWarning(PickCapacityMessage());
}

// How many of `available` picks still fit behind `held` picks.
int64_t PicksThatFit(int64_t available, int32_t held, bool& full) {
  const int64_t room = int64_t(kMaxPicks) - held;
  full = available > room;
  return full ? room : available;
}

bool ReadBytes(std::ifstream& in, int64_t offset, uint8_t* buffer, int64_t bytes) {
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(buffer), bytes);
  return bool(in);
}

// Picks after the list header, `records` of `recordBytes` each.
bool ReadHeaderLayout(const std::string& name, int recordBytes, int64_t records, bool headerOnly, int32_t held,
                      ReadPicks& read) {
  std::ifstream in(DiskPath(name), std::ios::binary);
  std::array<uint8_t, kPickFileHeaderBytes> header{};
  if (!in || !ReadBytes(in, 0, header.data(), kPickFileHeaderBytes)) return false;
  read.HasHeader = true;
  UnpackPickFileHeader(header.data(), read.Header);
  if (headerOnly) return true;
  const int64_t take = PicksThatFit(records, held, read.Full);
  std::vector<uint8_t> block(size_t(take * recordBytes));
  if (take > 0 && !ReadBytes(in, kPickFileHeaderBytes, block.data(), int64_t(block.size()))) return false;
  read.Picks.resize(size_t(take));
  for (int64_t i = 0; i < take; ++i) UnpackPickRecord(block.data() + i * recordBytes, recordBytes, read.Picks[size_t(i)]);
  return true;
}

// The legacy record file: one pick per 28 bytes, no list header.
bool ReadLegacyRecords(const std::string& name, int64_t size, int32_t held, ReadPicks& read) {
  std::ifstream in(DiskPath(name), std::ios::binary);
  if (!in) return false;
  const int64_t take = PicksThatFit(size / kLegacyPickRecordBytes, held, read.Full);
  std::vector<uint8_t> block(size_t(take * kLegacyPickRecordBytes));
  if (take > 0 && !ReadBytes(in, 0, block.data(), int64_t(block.size()))) return false;
  read.Picks.resize(size_t(take));
  for (int64_t i = 0; i < take; ++i)
    UnpackLegacyPickRecord(block.data() + i * kLegacyPickRecordBytes, read.Picks[size_t(i)]);
  return true;
}

// The legacy block file and its "AMP" companion, block by block; the first
// block's header gives the list header and the number of picks of the file.
// Failed names the file that could not be read.
bool ReadLegacyBlocks(const std::string& name, int64_t size, int32_t held, ReadPicks& read, std::string& failed) {
  const std::string companion = AmplitudeCompanionName(name);
  std::ifstream in(DiskPath(name), std::ios::binary);
  if (!in) {
    failed = name;
    return false;
  }
  std::ifstream amplitudes(DiskPath(companion), std::ios::binary);
  if (!amplitudes) {
    failed = companion;
    return false;
  }
  std::vector<uint8_t> block(kLegacyBlockBytes), amplitudeBlock(kLegacyBlockBytes);
  const int64_t blocks = size / kLegacyBlockBytes;
  int64_t wanted = 0;
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t offset = b * kLegacyBlockBytes;
    if (!ReadBytes(in, offset, block.data(), kLegacyBlockBytes)) {
      failed = name;
      return false;
    }
    if (!ReadBytes(amplitudes, offset, amplitudeBlock.data(), kLegacyBlockBytes)) {
      failed = companion;
      return false;
    }
    if (b == 0) {
      read.HasHeader = true;
      UnpackLegacyBlockHeader(block.data(), read.Header);
      wanted = PicksThatFit(std::max(read.Header.NumberOfPicks, 0), held, read.Full);
    }
    for (int r = 0; r < kLegacyBlockRecords && int64_t(read.Picks.size()) < wanted; ++r) {
      const size_t at = size_t(kLegacyBlockHeaderBytes + r * kLegacyBlockRecordBytes);
      read.Picks.emplace_back();
      UnpackLegacyBlockRecord(block.data() + at, amplitudeBlock.data() + at, read.Picks.back());
    }
    if (int64_t(read.Picks.size()) >= wanted) break;
  }
  // A file whose blocks end before its count cannot have filled the list.
  if (int64_t(read.Picks.size()) < wanted) read.Full = false;
  return true;
}

// The record size of a file with a list header whose size matches its count;
// 0 when none matches.
int HeaderLayoutOfSize(int64_t size, int32_t count) {
  if (size < kPickFileHeaderBytes || count < 0) return 0;
  const int64_t data = size - kPickFileHeaderBytes;
  for (int bytes : {kSinglePickRecordBytes, kShortPickRecordBytes, kOldPickRecordBytes, kPickRecordBytes})
    if (data == int64_t(bytes) * count) return bytes;
  return 0;
}

int32_t HeaderCountOfFile(const std::string& name) {
  std::ifstream in(DiskPath(name), std::ios::binary);
  std::array<uint8_t, kPickFileHeaderBytes> header{};
  if (!in || !ReadBytes(in, 0, header.data(), kPickFileHeaderBytes)) return -1;
  TPickFileHeader h;
  UnpackPickFileHeader(header.data(), h);
  return h.NumberOfPicks;
}

void LoadBinaryPickFile(int32_t& Count, TPickList& List, bool& Error, const std::string& FileName, bool ResetCount,
                        bool HeaderOnly, bool DataLoaded) {
  const int64_t size = FileSizeOrMinusOne(DiskPath(FileName));
  // An empty file holds no picks in any layout; it is refused under its own
  // name, not under the companion a legacy block file would have.
  if (size <= 0) {
    ShowErrorAbort(OpeningErrorText(FileName));
    Error = true;
    return;
  }
  const int32_t held = ResetCount ? 0 : PicksHeld(Count, List);
  const bool blockSize = size % kLegacyBlockBytes == 0;
  const std::string companion = AmplitudeCompanionName(FileName);
  ReadPicks read;
  bool ok = true;
  std::string failed = FileName;

  // Files with a list header are told apart by their size; their sizes are
  // odd, so only a legacy block file can look like one, and that one comes
  // with its amplitude companion.
  const bool legacyBlocks = blockSize && FileSizeOrMinusOne(DiskPath(companion)) >= 0;
  int recordBytes = 0;
  int64_t records = 0;
  if (!legacyBlocks && size >= kPickFileHeaderBytes) {
    const int32_t count = HeaderCountOfFile(FileName);
    recordBytes = HeaderLayoutOfSize(size, count);
    records = recordBytes > 0 ? count : 0;
    if (recordBytes == 0 && (size - kPickFileHeaderBytes) % kShortPickRecordBytes == 0) {
      // Short saves keep the count the list held before.
      recordBytes = kShortPickRecordBytes;
      records = (size - kPickFileHeaderBytes) / kShortPickRecordBytes;
    }
  }

  if (recordBytes > 0) {
    ok = ReadHeaderLayout(FileName, recordBytes, records, HeaderOnly, held, read);
  } else if (blockSize) {
    ok = ReadLegacyBlocks(FileName, size, held, read, failed);
  } else if (size % kLegacyPickRecordBytes == 0) {
    ok = ReadLegacyRecords(FileName, size, held, read);
  } else {
    ok = false;
  }
  if (!ok) {
    ShowErrorAbort(OpeningErrorText(failed));
    Error = true;
    return;
  }
  if (HeaderOnly && recordBytes > 0) {
    List.Header = read.Header;
  } else {
    Commit(read, Count, List, ResetCount);
  }
  if (recordBytes > 0 && DataLoaded && !PickTraceNumbersAgree(Count, List))
    CurrentPickingWindowServices().ShowPickTraceCheck();
}

// Writes the header and the picks into a new file that replaces the one of
// that name only when complete. `name` is the user's name, kept inside the
// project folder.
void WritePickFile(int32_t Count, const TPickList& List, const TPickFileHeader& Header, int recordBytes,
                   const std::string& name, const std::string& path, bool& Error) {
  if (!IsSafeNewFileName(name)) {
    ShowErrorAbort(OpeningErrorText(path));
    return;
  }
  Error = true;
  ReplacingFile out;
  if (!out.Open(path)) {
    ShowErrorAbort(OpeningErrorText(path));
    return;
  }
  std::array<uint8_t, kPickFileHeaderBytes> header{};
  PackPickFileHeader(Header, header.data());
  out.Write(header.data(), kPickFileHeaderBytes);
  const int32_t n = PicksHeld(Count, List);
  constexpr int32_t kChunk = 4096;
  std::vector<uint8_t> block(size_t(kChunk) * size_t(recordBytes));
  for (int32_t first = 1; first <= n && !out.Failed(); first += kChunk) {
    const int32_t last = std::min(n, first + kChunk - 1);
    for (int32_t j = first; j <= last; ++j)
      PackPickRecord(List.Pick(j), recordBytes, block.data() + size_t(j - first) * size_t(recordBytes));
    out.Write(block.data(), int64_t(last - first + 1) * recordBytes);
  }
  if (!out.Finish("error during opening pick file ")) return;
  Error = false;
}

}  // namespace

std::string PickCapacityMessage() { return "max.number of picks of " + std::to_string(kMaxPicks) + " reached"; }

std::string PickFilePath(const std::string& Name, bool AlwaysLineData) {
  std::string name = Name;
  StripFileExt(name);
  const bool crossholeFace = GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu;
  const std::string folder = crossholeFace && !AlwaysLineData ? "/" : "/LINEDATA/";
  return Dirs.ProjectDirectory + folder + name + ".PCK";
}

namespace {

// The current picks after a load or a save are what the file holds.
void NoteCurrentPicksStored(const TPickList& List) {
  if (&List == &Picks.PickList) Picks.PickListChanged = false;
}

void LoadPickFileInto(int32_t& Count, TPickList& List, bool& Error, std::string& FileName, bool ResetCount,
                      bool HeaderOnly, int32_t Format, bool DataLoaded) {
  Error = false;
  if (FileName.empty()) {
    Error = true;
    return;
  }
  if (Format == kPickFormatTomography3D || Format == kPickFormatTomography2D) {
    if (!TomographyLayoutOfFile(FileName, Format)) {
      Error = true;
      return;
    }
  }
  if (Format == kPickFormatFreeAscii) LoadFreeAsciiLayout();
  if (Format >= kPickFormatTwoColumns && Format <= kPickFormatFreeAscii) {
    ReadTextPickFile(Count, List, Error, FileName, ResetCount, Format, DataLoaded);
    return;
  }
  LoadBinaryPickFile(Count, List, Error, FileName, ResetCount, HeaderOnly, DataLoaded);
}

}  // namespace

void LoadPickFile(int32_t& Count, TPickList& List, bool& Error, std::string& FileName, bool ResetCount,
                  bool SetFileNameEdit, bool HeaderOnly, int32_t Format, bool DataLoaded) {
  LoadPickFileInto(Count, List, Error, FileName, ResetCount, HeaderOnly, Format, DataLoaded);
  if (Error) return;
  if (ResetCount && !HeaderOnly) NoteCurrentPicksStored(List);
  // Only a file that was taken becomes the save dialog's name: a refused one
  // would be overwritten by the next save there.
  if (SetFileNameEdit) {
    std::string base;
    ExtractFileNameUpper(FileName, base);
    StripFileExt(base);
    PickSaveDialog.FileNameEdit = base;
  }
}

namespace {

// The name a save writes under: without its extension; false, after the
// message, when nothing is left.
bool SaveName(const std::string& Name, std::string& name) {
  name = Name;
  StripFileExt(name);
  if (!name.empty()) return true;
  ShowErrorAbort("file name not specified");
  return false;
}

}  // namespace

void SavePickFile(int32_t Count, TPickList& List, bool& Error, const std::string& Name) {
  Error = true;
  std::string name;
  if (!SaveName(Name, name)) return;
  List.Header.NumberOfPicks = PicksHeld(Count, List);
  const int recordBytes = PickSaveDialog.OldFormat ? kOldPickRecordBytes : kPickRecordBytes;
  WritePickFile(Count, List, List.Header, recordBytes, name, PickFilePath(name, false), Error);
  if (!Error) NoteCurrentPicksStored(List);
}

void SavePickFileShort(int32_t Count, TPickList& List, bool& Error, const std::string& Name) {
  Error = true;
  std::string name;
  if (!SaveName(Name, name)) return;
  WritePickFile(Count, List, List.Header, kShortPickRecordBytes, name, PickFilePath(name, true), Error);
  if (!Error) NoteCurrentPicksStored(List);
}
