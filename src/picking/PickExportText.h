#pragma once
// What the pick exports share: the number texts of their text files, the text
// file they write (Windows-1252, CR LF, published only when complete), the
// trace headers they read, and the folders and checks of an export.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ReplacingFile.h"
#include "core/TraceFile.h"
#include "state/TraceBuffers.h"

// ---- Number texts (always with a point, whatever the decimal separator) ----

// Fixed point with `decimals` decimals, right-aligned in at least `width`
// characters; a wider number takes the room it needs.
std::string FixedText(double value, int width, int decimals);
void AppendFixed(std::string& line, double value, int width, int decimals);
// An integer right-aligned in at least `width` characters.
std::string IntText(int64_t value, int width);
void AppendInt(std::string& line, int64_t value, int width);
// The long real form: 23 characters, a blank or "-", one digit, a point, 14
// digits, "E", the exponent's sign and four exponent digits.
std::string ExtendedText(double value);
// A coordinate of the column export: rounded to PickPlaces significant
// digits, PickDecimalPlaces decimals, no leading blanks; exponent form when
// the integer part has more digits than PickPlaces.
std::string CoordinateText(double value);
// The P and D fields of the exports: FixedText(value, PickPlaces, PickDecimalPlaces).
void AppendPickNumber(std::string& line, double value);

// ---- Files ----

// The name an export writes under: FileName without its extension; false,
// after "file name not specified", when nothing is left.
bool ExportFileName(const std::string& FileName, std::string& Name);

// The export folder of the project, with its trailing separator.
std::string AsciiFolder();
// False, after "not enough space on disk for saving" (error, Abort), when the
// global disk check is on and the file system of Path has fewer than Bytes free.
bool EnoughSpaceForSaving(const std::string& Path, int64_t Bytes);

// A text file written line by line beside its target and put in its place
// only by Commit or Finish (ReplacingFile), so a failed export leaves an
// earlier file of that name as it was. Lines are UTF-8 and stored as
// Windows-1252 with CR LF.
class PickTextOutput {
 public:
  explicit PickTextOutput(const std::string& Path) : path_(Path) {}
  // False when the file cannot be created.
  bool Open() { return file_.Open(path_); }
  void Line(const std::string& text);
  // Puts the file in place; false when that failed, nothing told.
  bool Commit() { return file_.Commit(); }
  // The same, telling a failure: "disk full: " + Path on a full disk, else
  // Failure + Path.
  bool Finish(const std::string& Failure) { return file_.Finish(Failure); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  ReplacingFile file_;
};

// Reads trace headers of a profile's data file in the current layout, only
// the header bytes of each record.
class TraceHeaderReader {
 public:
  // False when the file cannot be opened.
  bool Open(const std::string& DataFileName);
  // Header of trace `Trace` (1-based) into Header; false, with Header
  // cleared, when the record cannot be read whole.
  bool Read(int32_t Trace, TTraceHeaderRecord& Header);
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  RecordFile file_;
  int32_t recordSize_ = 0;
  int headerBytes_ = 0;
  int32_t lastTrace_ = 0;
  bool lastOk_ = false;
  TTraceHeaderRecord last_;
  std::vector<uint8_t> bytes_;
};

// Opens the profile's trace headers (when NeedProfile) and then creates the
// output, so a profile that cannot be read leaves an earlier file of that name
// as it was. False after the message of what failed; OutputMessage + the path
// for the output. Name is the user's name of the output, kept in its folder.
bool OpenProfileThenOutput(bool NeedProfile, TraceHeaderReader& Headers, const std::string& DataFileName,
                           const std::string& Name, PickTextOutput& Out, const std::string& OutputMessage);

// Publishes the output; false after OutputMessage + the path when it could
// not be written whole.
bool CommitOutput(PickTextOutput& Out, const std::string& OutputMessage);

// Escapes a text for XML element content; characters beyond ASCII become
// numeric references so the document reads alike in any ASCII-based encoding.
std::string XmlEscaped(const std::string& utf8);
