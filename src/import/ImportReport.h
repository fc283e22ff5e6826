#pragma once
// The import report "IMPORT.REP": fixed-length line records (the text padded
// or cut to the run's width W, then CR LF, W + 2 bytes each) in Windows-1252.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ScratchFile.h"

// Line widths of the conversion driver and of the 3D-Radar imports.
constexpr int32_t kImportReportWidth = 160;
constexpr int32_t k3DRadarReportWidth = 80;

// The report of a run replaces the one before only when it was written
// whole: until Close it is written beside it. A run that keeps a profile
// first settles the profile's lines on the disk, so that the report put in
// place describes every profile the run kept, whatever fails after.
class ImportReportFile {
 public:
  // Creates the file anew; false, after "error during opening outputfile " +
  // name, when it cannot be created.
  bool Create(const std::string& FileName);
  bool IsOpen() const { return file_.IsOpen(); }
  // One record: Text padded with blanks or cut to Width characters, CR LF.
  void WriteLine(const std::string& Text, int32_t Width);
  // The lines written so far onto the disk, before the profile they
  // describe is kept; false after the first failure was reported to the
  // user ("disk full" for a full disk): the profile is then not to be kept.
  bool Settle();
  // Puts the report in place; false when a write failed, the first failure
  // reported to the user ("disk full" for a full disk). The report before
  // then stays as it was, or, when the run settled lines, the report of
  // those lines takes its place.
  bool Close();
  // After a run has told the user that its output could not be written, its
  // unsettled lines are dropped: the report of the run before stays as it
  // was, or the report of the lines settled takes its place at Close.
  void Abandon();
  bool Abandoned() const { return abandoned_; }
  const std::string& FileName() const { return name_; }

 private:
  void ReportWriteFailure(int IoResult);
  // Writes the settled lines alone as the report; false when that fails.
  bool WriteSettled();
  ScratchRecordFile file_;
  std::string name_;
  // The records written since the last Settle, and those settled before.
  std::string pending_, settled_;
  bool failed_ = false;
  bool abandoned_ = false;
  bool committed_ = false;
};

// Project directory + "/IMPORT.REP".
std::string ImportReportFileName();
// Creates the report of a run and writes its title line and an empty line.
bool StartImportReport(ImportReportFile& Report, int32_t Width);
// The note on a profile that a Cancel ended before its line was whole,
// naming it and the traces it holds, for the report and the box.
std::string CancelledLineText(const std::string& DataFileName, int64_t Traces);
// Appends the block describing the output profile just finished; LineBuffer
// holds the last line written.
void WriteImportReportHeader(ImportReportFile& ReportFile, int32_t InputNumber, int32_t Width,
                             std::string& LineBuffer);
// The report's lines as list entries: trailing blanks dropped, a line too
// wide for the list split into its first half and the rest. False when
// there is no report.
bool ImportReportEntries(const std::function<bool(const std::string&)>& TooWide, std::vector<std::string>& Entries);
// Shows the report in the import dialog's list box (not in the 2D and the
// crosshole faces).
void ShowImportReport();
// The dialog's "save as": a copy of the report as a text file chosen by the user.
void SaveImportReportAs();
