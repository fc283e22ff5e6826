#pragma once
// Whether the header in the current-profile state and a trace file make one
// profile: the check a profile passes before the program hands it out as a
// result and when a stored one is opened, so that none is misread (records
// of another size than the header's) or drawn as nothing (no samples, no
// traces, a start the distance axis cannot resolve).
#include <string>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/ScratchFile.h"

enum class TProfileUse {
  // A profile stored earlier, by this program or another: only what would be
  // misread or drawn as nothing is refused. A trace file shorter than the
  // header's count is left to its readers, which show what there is and say
  // so; a stored end that disagrees with count and increment is recomputed
  // on reading anyway.
  Opened,
  // A profile this program has just written: its trace file holds exactly
  // the header's records, and the end of its line follows from start, count
  // and increment.
  Published,
};

struct TProfileCheck {
  TProfileUse Use = TProfileUse::Opened;
  // Published: reads the samples of a float layout once, front to back, to
  // find values that are no finite number. For a writer that has not seen
  // every sample it wrote itself.
  bool ScanSamples = false;
  // Published: the end coordinate is checked (shot gathers, boreholes, VSP
  // and 3D files, whose coordinates describe no line of their traces, are
  // never).
  bool CheckEnd = true;
  // Published: the header's values are held to what a profile needs
  // (increments above 0, traces and samples, a start its axis resolves).
  // Off for a processing step's output, which keeps what its input and step
  // made of them (an empty output, a step of 0 from a velocity of 0): only
  // its records are held to its header.
  bool Values = true;
};

// The check of a profile about to be published; without CheckEnd for one
// whose coordinates are no ends of a line of its traces (a model raster, a
// slice, a picture's profile) or whose end is its writer's to keep.
inline TProfileCheck PublishedCheck(bool CheckEnd = true) {
  TProfileCheck check{TProfileUse::Published};
  check.CheckEnd = CheckEnd;
  return check;
}
// The check of a processing step's output: its records against its header.
inline TProfileCheck PublishedRecordsCheck() {
  TProfileCheck check{TProfileUse::Published};
  check.Values = false;
  return check;
}

// What contradicts the profile, as a message names it, or an empty text.
struct TProfileFault {
  // The value refused ("number of samples 0", "startx NAN"), or the records
  // that do not fit the trace file.
  std::string What;
  // The file that holds it: the header, or the trace file for records;
  // empty where the text names no file.
  std::string File;
  bool InTraceFile = false;
  explicit operator bool() const { return !What.empty(); }
};

// The header is the current profile's (read from, or about to be written
// beside, DataFileName); DataFileName is its trace file.
TProfileFault FindProfileFault(const std::string& DataFileName, const TProfileCheck& Check);

// The message of a fault: the value and the header's name, or the records
// and the trace file's name (an opening's increments not above 0 in its own
// words, "traceincrement <= 0 in parameterfile <name>").
std::string ProfileFaultText(const TProfileFault& Fault);

// The opening check: false after one message (error, Abort) naming the file
// and the value when the profile cannot be shown as its header describes it.
bool CheckOpenedProfile(const std::string& DataFileName);

// The check of a header a user has edited, before it is written as Record
// beside DataFileName (the current profile's header): what the opening would
// refuse, the reader's refusal of the record or the opening check's, told in
// their words (error, Abort); false then, and nothing is to be written.
bool CheckEditedHeader(const TFileHeaderRecord& Record, const std::string& DataFileName);

// The current profile, the header of DataFileName as read with what changed
// since, written to HeaderName as Write says once CheckEditedHeader passes:
// false after the refusal or the write's message, the file then as it was.
bool WriteEditedHeader(const THeaderWrite& Write, const std::string& DataFileName, const std::string& HeaderName);

// The publishing check of a profile this program has just written to
// DataFileName, about to be given its header (the current profile's):
// false after one message (error, OK) naming the value and the file,
// "<value> in parameterfile <name> - no profile written"; the writer then
// takes its output back.
bool CheckPublishedProfile(const std::string& DataFileName, const TProfileCheck& Check);

// A profile a writer is about to put in place: its trace file's name is
// guarded from before the trace file replaces what stood there, the
// header's (OutputHeaderFileName) from before the header is written.
// WriteHeader runs the publishing check and writes the header; where either
// fails, both names hold again what they held before, and WriteHeader is
// false after its one message. A publication dropped without WriteHeader
// keeps what was written.
class ProfilePublication {
 public:
  explicit ProfilePublication(const std::string& DataFileName);
  ProfilePublication(const ProfilePublication&) = delete;
  ProfilePublication& operator=(const ProfilePublication&) = delete;
  bool WriteHeader(const TProfileCheck& Check);

 private:
  std::string data_;
  FileRollback rollback_;
};

// What to tell once of a profile that opens (the header is the current
// profile's), each a warning of its own: a full trace count no writer leaves
// (below 0, beyond the largest; the old layout leaves 0), of which the 16-bit
// count beside it was read ("number of traces -1 in parameterfile <name> - 5
// traces are read"); whole records beyond the header's count, which are not
// read; the samples of a float layout that are no finite number, which every
// reader takes as 0.
std::vector<std::string> ProfileOpeningNotes(const std::string& DataFileName);
