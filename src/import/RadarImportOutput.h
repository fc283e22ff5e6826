#pragma once
// The output side the two 3D-Radar imports share: the preparations of an
// import, the naming of the profiles (one for all channels, or one per
// channel in "parallel lines"), their trace files and header files, and the
// display of the result in the window that asked for the import.
#include <cstdint>
#include <memory>
#include <string>

#include "core/RunOutputs.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"

// The window that asked for an import shows its result. The program installs
// the real one at start-up; the default shows nothing.
class ImportResultServices {
 public:
  virtual ~ImportResultServices() = default;
  // CallerCode 0: the 2D window loads DataFileNames[1] (as its import menu
  // item does); 1: the 3D window loads DataFile as its first cube, when it
  // exists.
  virtual void ShowConvertedFile(int32_t /*CallerCode*/, const std::string& /*DataFile*/) {}
};
ImportResultServices& CurrentImportResultServices();
// nullptr restores the default; returns the services installed before.
ImportResultServices* SetImportResultServices(ImportResultServices* services);

// "parallel lines": one profile per channel.
bool RadarParallelLines();

// The steps before the first output file: flags, buffers, gain curve, the
// meandering question, the import report, the progress bar. False when the
// user cancelled the question.
bool PrepareRadarImport();

class RadarProfileOutput {
 public:
  RadarProfileOutput();
  ~RadarProfileOutput();
  // Names and creates the first output file (the overwrite question
  // included); false, after its message, when it cannot be created or the
  // user declined to overwrite.
  bool Open();
  // "parallel lines", channel c > 0: the next line's geometry, name and file.
  bool NextChannel(int32_t Channel);
  // TraceData[1..NumberOfSamples] with CurrentTraceHeader as the next trace;
  // false when it could not be written (the output is then dropped).
  bool Write();
  int32_t TraceCount() const { return count_; }
  // "parallel lines": closes the channel's file and writes its header with
  // MultiChannelNumber c + 1; GpsStep runs the trace-header update. False,
  // after one message, when the profile could not be finished: its files
  // are then taken back.
  bool FinishChannel(int32_t Channel, bool GpsStep);
  // The last header write of the import; closes a file still open.
  bool Finish(bool GpsStep);

 private:
  bool CreateFile();
  // NewDataFileName, or the name it gives way to when an earlier line of
  // the import took it; false, after an error box, when none is free.
  bool TakeName();
  bool CloseFile();
  bool WriteHeader(bool GpsStep);
  ScratchRecordFile file_;
  FileRollback rollback_;
  std::string target_;
  RunOutputNames names_;
  int32_t recordSize_ = 0;
  int32_t count_ = 0;
};

// A line a Cancel ended before it was whole is kept: the box and the report
// name it and the traces it holds.
void TellCancelledRadarLine(const std::string& DataFileName, int32_t Traces);

// The end of an import: after success "plotting data" and the result in the
// window that asked; the status window closes either way.
void EndRadarImport(bool Failed);
