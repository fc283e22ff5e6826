#pragma once
// Whether the header in the current-profile state and a trace file make one
// profile: the check a profile passes before the program hands it out as a
// result and when a stored one is opened, so that none is misread (records
// of another size than the header's) or drawn as nothing (no samples, no
// traces, a start the distance axis cannot resolve).
#include <string>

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
};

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

// Of a profile that opens: where its header's full trace count is one no
// writer leaves (below 0, beyond the largest; the old layout leaves 0) and
// the 16-bit count beside it was read instead, what to tell of it
// ("number of traces -1 in parameterfile <name> - 5 traces are read");
// else an empty text.
std::string DamagedTraceCountText(const std::string& DataFileName);
