#pragma once
// The output names of a run over several files, decided before the run
// starts: a run never writes one name twice. Two inputs that would write one
// name (two labels of one profile, a profile chosen twice) are named in one
// question, and the later one is numbered apart or the run not started.
#include <functional>
#include <set>
#include <string>
#include <vector>

// The files that input i writes under naming n, the first of them the one a
// message names: n = 0 is the run's own naming, n >= 1 a naming that keeps
// the input apart from the others; an empty list: there is no naming n.
using RunOutputNaming = std::function<std::vector<std::string>(size_t Input, int Naming)>;

// Fills Naming with the naming of every input (Inputs in the order they run).
// Taken holds names that an earlier part of the same start has written; they
// count as written by this run, and the names decided here are added to it.
// False when the run must not start: the user answered No, or no naming keeps
// the inputs apart (then an error box says so).
bool DecideRunOutputs(const std::vector<std::string>& Inputs, const RunOutputNaming& OutputsOf,
                      std::vector<int>& Naming, std::set<std::string>* Taken = nullptr);

// The base name of a file written for Input beside the one of another input
// of the same base: Base + "_" + Input's extension, and "_" + Naming behind
// it from naming 2 on ("SQ", "SQ.01T", 1 gives "SQ_01T").
std::string ApartBaseName(const std::string& Base, const std::string& Input, int Naming);

// The names of a run whose output names come from what its inputs hold
// (their headers, their trace counts), so that they are known only as it
// reads: each name is taken as it is made, and one the run has taken before
// gives way to the first apart naming of its input (ApartBaseName, in the
// same folder and with the same extension) that the run has not taken.
class RunOutputNames {
 public:
  void Clear() { taken_.clear(); }
  // Name itself, or the name it gives way to; empty when no naming is free.
  std::string Take(const std::string& Name, const std::string& Input);

 private:
  std::set<std::string> taken_;
};

// What is told of a name that gave way: "<name> was written before in this
// run - written as <taken>" (file names without their folder), or, with
// Taken empty, that no other name is free for Input.
std::string GaveWayText(const std::string& Name, const std::string& Taken, const std::string& Input);
