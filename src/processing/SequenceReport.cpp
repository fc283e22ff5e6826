/*
 * Writes the text report of a sequence run and reads and writes the small text files around it:
 * batch files and lists of data files. A report is opened by the head routine, gets further lines
 * such as the marker counts during the run, and must be closed to learn whether it was written.
 * The reading routines share one line reader and one name reader, so line ends, blank lines, the
 * capacity and refused names are treated alike.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "processing/SequenceReport.h"
#include "core/FileNaming.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

// Opened as binary, so that a CR reaches NextTextLine on each platform. A file that cannot be
// opened gives a stream that tests false, which the callers check.
std::ifstream OpenStoredText(const std::string& FileName) {
  return std::ifstream(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
}

// Lines without their CR (a text reader ends lines at LF and drops the CR).
bool NextTextLine(std::istream& in, std::string& line) {
  // A last line without a line end is still delivered; false comes only when nothing is left to
  // read.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Pads to at least two characters and cuts nothing: 7 gives "07", 42 stays "42".
std::string TwoDigits(int32_t n) {
  const std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// The names of a list or batch file from the stream's current line on.
bool ReadNameLines(std::istream& in, std::vector<std::string>& Names, bool WarnAtLimit) {
  Names.clear();
  for (std::string line; NextTextLine(in, line);) {
    RemoveBlanksAndTabs(line);
    // A blank line would name the data folder itself.
    if (line.empty()) continue;
    // Tested only once a further name has been found, so a file with exactly the permitted number
    // of names gives no warning.
    if (int32_t(Names.size()) >= kFileNameListCapacity) {
      if (WarnAtLimit)
        ShowWarning("max. number " + std::to_string(kFileNameListCapacity) + " of files reached");
      break;
    }
    // Cut before the check, so that AcceptNewName judges the name as it will be used. A refused
    // name ends the reading with false while the earlier names stay in the list, so callers must
    // go by the result.
    if (line.size() > size_t(kFlowFileNameLength)) line.resize(size_t(kFlowFileNameLength));
    // A name that leaves the data folder is not processed.
    if (!AcceptNewName(line)) return false;
    Names.push_back(line);
  }
  return true;
}

}  // namespace

bool SequenceReport::Create(const std::string& FileName, int32_t LineLength) {
  name_ = FileName;
  lineLength_ = LineLength;
  failed_ = false;
  if (!file_.Open(FileName)) {
    ShowErrorAbort("error during opening output file " + FileName);
    return false;
  }
  return true;
}

// Fills short lines with blanks up to the line length and leaves longer ones whole: with length
// 10, "abc" gets 7 blanks. Without an open file the line is dropped.
void SequenceReport::WriteLine(const std::string& Text) {
  if (!file_.IsOpen()) return;
  std::string line = Text;
  if (int32_t(line.size()) < lineLength_) line.append(size_t(lineLength_) - line.size(), ' ');
  file_.WriteLine(line);
}

// A failure is kept until the next Create, so a second call reports it again.
bool SequenceReport::Close() {
  if (file_.IsOpen() && !file_.Finish()) failed_ = true;
  return !failed_;
}

void WriteSequenceReportHead(SequenceReport& Report, int32_t Count, const std::vector<int>& Naming) {
  const CurrentStepState& st = CurrentStep;
  const std::string name = Dirs.ProjectDirectory + "/SEQUENCE.OUT";
  if (!Report.Create(name, kSequenceReportLineLength)) return;
  Report.WriteLine(st.SingleProcessing ? "single-processing - report to " : "sequence-processing - report to ");
  Report.WriteLine(name);
  Report.WriteLine("");
  Report.WriteLine("Processing-flow: ");
  // The count is limited to the size of the flow array, so a larger value cannot lead past its
  // end.
  for (int32_t k = 1; k <= std::min(st.ProcessingFlowCount, kFlowSteps); ++k) {
    const TProcessingFlowEntry& e = st.ProcessingFlow[size_t(k - 1)];
    std::string line = e.Name();
    for (size_t v = 0; v < 4; ++v)
      if (e.ValueUsed[v] != 0) line += " / " + FormatGeneral(e.Value[v]);
    Report.WriteLine(line);
  }
  Report.WriteLine("");
  Report.WriteLine("for the following files: ");
  // The file list counts from 1 and its entry 0 is passed over, while Naming counts from 0. With
  // label 5 and Naming[0] = 2, the first file gets " -> label 07". A file without an entry in
  // Naming counts as not moved.
  for (int32_t i = 1; i <= Count && i < int32_t(Import.FileNameList.size()); ++i) {
    const int moved = size_t(i) <= Naming.size() ? Naming[size_t(i - 1)] : 0;
    Report.WriteLine(Import.FileNameList[size_t(i)] +
                     (moved > 0 ? " -> label " + TwoDigits(st.ProcessingLabelNumber + moved) : ""));
  }
  Report.WriteLine("");
  // A sequence has one label; in single processing each step gets the next one, held at 99. Label
  // 97 with five steps gives "labels: 97 98 99 99 99".
  int32_t label = st.ProcessingLabelNumber;
  std::string labels = "labels: " + TwoDigits(label);
  if (st.SingleProcessing)
    for (int32_t k = 2; k <= st.ProcessingFlowCount; ++k) {
      label = std::min(label + 1, 99);
      labels += " " + TwoDigits(label);
    }
  Report.WriteLine(labels);
  Report.WriteLine("");
}

std::string MarkerReportPosition(double Value) {
  // Infinity or NaN would be printed without an exponent, and std::stoi below would throw.
  if (!std::isfinite(Value)) Value = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.1E", std::fabs(Value));
  // "1.2E+02" -> mantissa "1.2", exponent +2, written with four digits.
  const std::string s = buf;
  const size_t e = s.find('E');
  const int exponent = std::stoi(s.substr(e + 1));
  char out[40];
  // The leading blank of a positive value takes the place of the minus sign, which keeps the
  // columns: 123.4 gives " 1.2E+0002" and -0.05 gives "-5.0E-0002".
  std::snprintf(out, sizeof out, "%c%sE%c%04d", Value < 0 ? '-' : ' ', s.substr(0, e).c_str(),
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return out;
}

void WriteMarkerReportLines(SequenceReport& Report, int32_t FileNumber, int32_t MarkerCount, float Increment) {
  const std::vector<std::string>& list = Import.FileNameList;
  // A number outside the list, 0 included, gives an empty file name instead of a read past the
  // end.
  const std::string file = FileNumber >= 1 && FileNumber < int32_t(list.size()) ? list[size_t(FileNumber)] : "";
  Report.WriteLine("markers for " + file + " found:" + std::to_string(MarkerCount));
  int64_t n = 0;
  // The expected count includes both ends: 0 to 10 in steps of 0.5 gives 21. An increment of zero
  // or less leaves 0.
  if (Increment > 0) {
    const double calc = std::nearbyint((Profile.ProfileEnd - Profile.ProfileStart) / Increment) + 1;
    // Clamped before the cast, since converting a double outside the range of int64_t is
    // undefined.
    n = std::isfinite(calc) ? int64_t(std::clamp(calc, -9e18, 9e18)) : 0;
  }
  Report.WriteLine("-calc.:" + std::to_string(n) + "-from:" + MarkerReportPosition(Profile.ProfileStart) +
                   "-to:" + MarkerReportPosition(Profile.ProfileEnd));
}

std::vector<std::string> ReadSequenceReportLines(const std::string& FileName, bool& Opened) {
  std::vector<std::string> lines;
  std::ifstream in = OpenStoredText(FileName);
  Opened = bool(in);
  for (std::string line; Opened && NextTextLine(in, line);) {
    // Takes off just two blanks; the rest of a longer filling stays in the line.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "  ") == 0) line.resize(line.size() - 2);
    lines.push_back(line);
  }
  return lines;
}

// The three head lines have no keys, so their order is the format: ReadBatchFile reads them by
// position and takes each later line as a name.
bool WriteBatchFile(const std::string& FileName, const TBatchFile& Batch) {
  std::string text = Batch.DataFolder + "\r\n" + Batch.FlowFile + "\r\n" + std::to_string(Batch.Label) + "\r\n";
  for (const std::string& name : Batch.Names) text += name + "\r\n";
  return ReplaceFileWith(FileName, text, "error during opening output file ");
}

bool ReadBatchFile(const std::string& FileName, TBatchFile& Batch) {
  Batch = TBatchFile{};
  std::ifstream in = OpenStoredText(FileName);
  if (!in) return false;
  std::string label;
  NextTextLine(in, Batch.DataFolder);
  NextTextLine(in, Batch.FlowFile);
  NextTextLine(in, label);
  // A missing or unreadable label counts as 0, and a number outside 0..99 is clamped, so 120
  // becomes 99.
  try {
    TextToInteger(label, Batch.Label);
  } catch (const ConversionError&) {
    Batch.Label = 0;
  }
  Batch.Label = std::clamp(Batch.Label, 0, 99);
  // Names beyond the capacity are left out here without a message, unlike in ReadDataFileList.
  return ReadNameLines(in, Batch.Names, false);
}

// False means either a file that could not be opened, which is reported here, or a refused name.
bool ReadDataFileList(const std::string& FileName, std::vector<std::string>& Names) {
  std::ifstream in = OpenStoredText(FileName);
  if (!in) {
    ShowErrorAbort("error during assigning file " + FileName);
    return false;
  }
  return ReadNameLines(in, Names, true);
}
