#pragma once
// The text files of flow runs on many profiles: the sequence report
// "SEQUENCE.OUT" (lines padded to a fixed length, each ended by CR LF), the
// ".SEQ" batch files that name a flow, a label, a data folder and its files,
// and the plain lists of data files.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ReplacingFile.h"

constexpr int32_t kSequenceReportLineLength = 80;
constexpr int32_t kFlowFileNameLength = 80;  // a data file name of a list or batch file

class SequenceReport {
 public:
  // Starts the report of FileName, written beside it (ReplacingFile); false
  // after "error during opening output file " + name.
  bool Create(const std::string& FileName, int32_t LineLength = kSequenceReportLineLength);
  // Text padded with blanks to the line length, then CR LF. A longer text is
  // written whole, so that no line loses its end.
  void WriteLine(const std::string& Text);
  // Puts the report in place of the earlier one; false, told once ("error
  // during writing file " + name, "disk full: " + name on a full disk), when
  // a line could not be written: the earlier report then stays.
  bool Close();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return name_; }
  int32_t LineLength() const { return lineLength_; }

 private:
  ReplacingFile file_;
  std::string name_;
  int32_t lineLength_ = kSequenceReportLineLength;
  bool failed_ = false;
};

// The head of the report for Count files of FileNameList: the kind of run,
// the report's name, the flow's steps with their used values, the files and
// the processing labels the run will write.
// Naming (when given) holds per file how far its labels were moved to keep
// its output apart from another file's; such a file's line names its label.
void WriteSequenceReportHead(SequenceReport& Report, int32_t Count, const std::vector<int>& Naming = {});
// The two lines a "markerinterpol" step reports for file FileNumber.
void WriteMarkerReportLines(SequenceReport& Report, int32_t FileNumber, int32_t MarkerCount, float Increment);
// A position in ten characters: sign or blank, d.d, "E", sign, four digits
// (120 gives " 1.2E+0002").
std::string MarkerReportPosition(double Value);

// The lines of a report as the dialog's list shows them: each without the two
// filling blanks in front of its end; a line whose last two characters are
// text keeps them.
std::vector<std::string> ReadSequenceReportLines(const std::string& FileName, bool& Opened);

// A ".SEQ" batch file.
struct TBatchFile {
  std::string DataFolder;  // without a final separator
  std::string FlowFile;
  int32_t Label = 0;
  std::vector<std::string> Names;  // relative to DataFolder
};
// Writes the lines of Batch ended by CR LF; an existing file is replaced only
// by a complete one. False after "error during opening output file " + name.
bool WriteBatchFile(const std::string& FileName, const TBatchFile& Batch);
// Reads a batch file; its label line must hold an integer (else the label is
// left 0). Names from line 4 on lose their blanks, tabs and NULs; blank lines
// are skipped, at most kFileNameListCapacity are taken, each cut to 80
// characters. False when the file cannot be opened, or (after the message of
// AcceptNewName) when a name holds a folder separator or "..".
bool ReadBatchFile(const std::string& FileName, TBatchFile& Batch);
// A text list of data file names, as the several-lines start reads its
// "ASCII-table": the same rules as the names of a batch file; at the 5001st
// name "max. number 5000 of files reached" (warning, OK) and no more are read.
// False when the list cannot be opened ("error during assigning file " +
// name, error, Abort) or holds a refused name.
bool ReadDataFileList(const std::string& FileName, std::vector<std::string>& Names);
