/*
 * Keeps the text files of one raster in a single static set with one slot per kind, so only one
 * raster can be in progress. Creation empties the set and opens a scratch file for each wanted
 * kind; text is then appended, and the commit closes and publishes the files in turn. A slot
 * without a scratch file was not wanted and counts as success when finished. A write failure is
 * kept in its slot, which stops further appends and repeated messages.
 */
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "modelling/raster/RasterOutputFiles.h"
#include "core/ScratchFile.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "platform/Prompter.h"
#include "state/ModellingWindowState.h"

namespace {

struct RasterFile {
  std::unique_ptr<ScratchFile> scratch;
  std::FILE* file = nullptr;
  std::vector<char> buffer;
  bool failed = false;

  void CloseFile() {
    if (file) {
      // Closing writes out the buffered text, so a full disk may show only here.
      if (std::fclose(file) != 0) failed = true;
      file = nullptr;
    }
  }
};

struct RasterFileSet {
  std::array<RasterFile, kRasterFileKinds> files;
  int64_t expectedSize = 0;
};

RasterFileSet& Set() {
  static RasterFileSet set;
  return set;
}

RasterFile& FileOf(RasterFileKind kind) { return Set().files[size_t(kind)]; }

const char* ExtensionOf(RasterFileKind kind) {
  static const char* extensions[] = {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"};
  return extensions[int(kind)];
}

void ReportWriteError(RasterFileKind kind) {
  ShowErrorAbort("error during writing rasterfile " + RasterFileName(kind));
}

}  // namespace

void CreateRasterOutputFiles(const std::string& n, const TModelParameters& params, bool& error) {
  DiscardRasterFiles();
  WriteFDCommunicationFile(n, n, error);
  RasterFileSet& set = Set();
  set.expectedSize = 0;
  std::vector<std::pair<RasterFileKind, std::string>> wanted;
  wanted.emplace_back(RasterFileKind::FDP, n);
  if (params.SourceType != -1) {
    wanted.emplace_back(RasterFileKind::FDS, n);
    wanted.emplace_back(RasterFileKind::FDD, n);
  }
  if (params.SourceType == 2) {
    wanted.emplace_back(RasterFileKind::FDQ, n);
    if (params.WaveType < 10) wanted.emplace_back(RasterFileKind::FDI, n);
  }
  if (params.SourceType == -1)
    wanted.emplace_back(RasterFileKind::FDI,
                        ModellingWindow.TomographyButtonDown ? ModellingWindow.FinalModelEdit : n);
  for (const auto& [kind, base] : wanted) {
    RasterFile& f = FileOf(kind);
    f.scratch = std::make_unique<ScratchFile>(ProjectFolderFile("MODEL", base + ExtensionOf(kind)));
    f.failed = false;
    f.file = std::fopen(f.scratch->Name().c_str(), "wb");
    if (!f.file) {
      ShowErrorAbort("error during opening rasterfile " + f.scratch->Target().string());
      // The other files are still created, and this function raises error itself but does not
      // clear it.
      error = true;
      f.failed = true;
      continue;
    }
    f.buffer.resize(1 << 20);
    // The buffer has to be set before the first write and must live as long as the stream uses it,
    // hence the member.
    std::setvbuf(f.file, f.buffer.data(), _IOFBF, f.buffer.size());
    // NX = 100 and NZ = 50 add 101 * 51 * 8 = 41208; a file that could not be opened adds nothing.
    set.expectedSize += (int64_t(params.NX) + 1) * (int64_t(params.NZ) + 1) * 8;
  }
}

int64_t RasterExpectedSize() { return Set().expectedSize; }

bool RasterFileOpen(RasterFileKind kind) { return FileOf(kind).file != nullptr; }

std::string RasterFileName(RasterFileKind kind) {
  const RasterFile& f = FileOf(kind);
  return f.scratch ? f.scratch->Target().string() : std::string();
}

std::string RasterScratchName(RasterFileKind kind) {
  const RasterFile& f = FileOf(kind);
  return f.scratch ? f.scratch->Name() : std::string();
}

bool AppendToRasterFile(RasterFileKind kind, const std::string& text) {
  RasterFile& f = FileOf(kind);
  if (!f.file || f.failed) return false;
  if (std::fwrite(text.data(), 1, text.size(), f.file) != text.size()) {
    f.failed = true;
    ReportWriteError(kind);
    return false;
  }
  return true;
}

bool FinishRasterFile(RasterFileKind kind) {
  RasterFile& f = FileOf(kind);
  if (!f.scratch) return true;
  const bool failedBefore = f.failed;
  f.CloseFile();
  // A failure that AppendToRasterFile already reported gets no second message.
  if (f.failed && !failedBefore) ReportWriteError(kind);
  return !f.failed;
}

bool CommitRasterFiles() {
  bool ok = true;
  for (int k = 0; k < kRasterFileKinds; ++k) {
    const auto kind = RasterFileKind(k);
    RasterFile& f = FileOf(kind);
    if (!f.scratch) continue;
    // The file is closed before it is committed, so its buffered text is complete; after a failure
    // the later kinds are skipped and go with the discard below.
    if (ok && !FinishRasterFile(kind)) ok = false;
    if (ok && !f.scratch->Commit()) {
      ShowErrorAbort("error during writing rasterfile " + f.scratch->Target().string());
      ok = false;
    }
  }
  DiscardRasterFiles();
  return ok;
}

void DiscardRasterFiles() {
  for (RasterFile& f : Set().files) {
    // The stream is closed before its scratch file goes, and failed is cleared last because
    // closing can set it.
    f.CloseFile();
    f.scratch.reset();
    f.failed = false;
  }
}
