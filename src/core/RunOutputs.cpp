/*
 * Finds output names that several inputs of one run would share and gives the later inputs names
 * of their own. DecideRunOutputs does this for a whole list: it gathers the clashes, looks for a
 * free naming for each and asks the user once. RunOutputNames::Take settles one name at a time,
 * with ApartBaseName building the substitutes it tries. Both compare names by Key, so spellings
 * that differ only in case clash.
 */
#include <cstdint>
#include <filesystem>
#include <map>

#include "core/RunOutputs.h"
#include "core/TextRoutines.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace {

// Marks a name that was already in Taken when the call began; no index into Inputs has this value.
constexpr size_t kNoInput = SIZE_MAX;
// A longer list would not fit a box; the rest is counted.
constexpr size_t kListedLines = 10;
constexpr int kMostNamings = 999;

// Existing files are found without regard to case: names differing only in
// case are one file.
std::string Key(const std::string& name) {
  return UpperCaseAscii(ResolveCaseInsensitive(FromStoredName(name)).lexically_normal().string());
}

bool OnDisk(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(name)), ec);
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  // Of 13 lines the first 10 are listed, followed by "... (3 more)".
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) text += "\n" + lines[i];
  if (lines.size() > kListedLines) text += "\n... (" + std::to_string(lines.size() - kListedLines) + " more)";
  return text;
}

}  // namespace

// Naming gets one number per input, 0 meaning its usual names. It counts only when the result is
// true: after a refusal it may already hold proposed numbers, while Taken is unchanged.
bool DecideRunOutputs(const std::vector<std::string>& Inputs, const RunOutputNaming& OutputsOf,
                      std::vector<int>& Naming, std::set<std::string>* Taken) {
  Naming.assign(Inputs.size(), 0);
  std::map<std::string, size_t> owner;
  if (Taken)
    for (const std::string& key : *Taken) owner.emplace(key, kNoInput);
  struct Clash {
    size_t input;
    std::string key, shown;
  };
  std::vector<Clash> clashes;
  for (size_t i = 0; i < Inputs.size(); ++i) {
    const std::vector<std::string> outputs = OutputsOf(i, 0);
    bool shared = false;
    for (const std::string& o : outputs)
      if (owner.count(Key(o))) {
        clashes.push_back({i, Key(o), o});
        shared = true;
        break;
      }
    // An input that clashes claims none of its usual names, as it will be given others; a later
    // input can still have them.
    if (!shared)
      for (const std::string& o : outputs) owner.emplace(Key(o), i);
  }
  if (!clashes.empty()) {
    // The inputs per shared name, in the order they run.
    std::map<std::string, std::vector<size_t>> sharing;
    std::vector<std::string> order;
    for (const Clash& c : clashes) {
      auto [it, added] = sharing.try_emplace(c.key);
      // The first clash on a name also puts its owner in front. If inputs 0, 1 and 2 all write one
      // name, the clashes are 1 and 2 and the list becomes 0, 1, 2.
      if (added) {
        order.push_back(c.key);
        it->second.push_back(owner[c.key]);
      }
      it->second.push_back(c.input);
    }
    std::vector<std::string> sharedLines;
    for (const std::string& key : order) {
      std::string line, shown;
      for (size_t i : sharing[key]) {
        if (i == kNoInput) continue;
        line += (line.empty() ? "" : ", ") + ShownName(Inputs[i]);
      }
      for (const Clash& c : clashes)
        if (c.key == key) shown = c.shown;
      line += " -> " + ShownName(shown);
      if (sharing[key].front() == kNoInput) line += " (written before in this run)";
      sharedLines.push_back(line);
    }
    // The later inputs get the first naming whose files neither this run
    // writes nor exist already.
    std::vector<std::string> apartLines;
    bool apart = true;
    for (const Clash& c : clashes) {
      int n = 1;
      for (; n <= kMostNamings; ++n) {
        const std::vector<std::string> outputs = OutputsOf(c.input, n);
        // An empty list means there is no such naming for this input; the number beyond the limit
        // makes the test after the loop give up.
        if (outputs.empty()) {
          n = kMostNamings + 1;
          break;
        }
        bool free = true;
        // Existing files rule out substitute names only; the usual names were compared just with
        // those of the run.
        for (const std::string& o : outputs) free = free && !owner.count(Key(o)) && !OnDisk(o);
        if (!free) continue;
        // Claimed at once, so that the next clashing input cannot be given the same files.
        for (const std::string& o : outputs) owner.emplace(Key(o), c.input);
        apartLines.push_back(ShownName(Inputs[c.input]) + " -> " + ShownName(outputs.front()));
        break;
      }
      if (n > kMostNamings) {
        // One input without a free name is enough to refuse the whole run.
        apart = false;
        break;
      }
      Naming[c.input] = n;
    }
    const std::string shared = "these files would be written under one name:" + Listed(sharedLines);
    if (!apart) {
      ShowErrorAbort(shared + "\nno other name is free for them - the run is not started");
      return false;
    }
    if (!AskYesNo(shared + "\n\nYes: the later ones are written as" + Listed(apartLines) +
                  "\nNo: the run is not started"))
      return false;
  }
  // Reached only when the run goes ahead. The names, substitutes included, then count as taken for
  // the next call with the same set.
  if (Taken)
    for (const auto& [key, input] : owner) Taken->insert(key);
  return true;
}

// The input's extension tells the files apart: base "line" and input "a.abc" give LINE_ABC, and
// from naming 2 on the number follows, as in LINE_ABC_2. An input without a dot lends its whole
// file name.
std::string ApartBaseName(const std::string& Base, const std::string& Input, int Naming) {
  const std::string leaf = FromStoredName(Input).filename().string();
  const size_t dot = leaf.find_last_of('.');
  std::string name = Base + "_" + (dot == std::string::npos ? leaf : leaf.substr(dot + 1));
  if (Naming >= 2) name += "_" + std::to_string(Naming);
  return UpperCaseAscii(name);
}

std::string RunOutputNames::Take(const std::string& Name, const std::string& Input) {
  // insert reports whether the key was new, so testing and claiming are one step. Files on disk
  // are not looked at here.
  if (taken_.insert(Key(Name)).second) return Name;
  const size_t slash = Name.find_last_of("/\\");
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = Name.find_last_of('.');
  // A dot before the last separator belongs to a folder: out.v1/line has no extension, and the
  // suffix then goes at the end.
  if (dot == std::string::npos || dot < leaf) dot = Name.size();
  // If out/line.txt is taken, input a.abc gets out/LINE_ABC.txt; only the base name is changed,
  // folder and extension stay.
  for (int n = 1; n <= kMostNamings; ++n) {
    const std::string apart =
        Name.substr(0, leaf) + ApartBaseName(Name.substr(leaf, dot - leaf), Input, n) + Name.substr(dot);
    if (taken_.insert(Key(apart)).second) return apart;
  }
  // An empty name means none was free; GaveWayText turns it into the matching message.
  return {};
}

std::string GaveWayText(const std::string& Name, const std::string& Taken, const std::string& Input) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
  // kept.
  const auto leaf = [](const std::string& name) { return name.substr(name.find_last_of("/\\") + 1); };
  const std::string before = leaf(Name) + " was written before in this run - ";
  return Taken.empty() ? before + "no other name is free for " + ShownName(Input)
                       : before + "written as " + leaf(Taken);
}
