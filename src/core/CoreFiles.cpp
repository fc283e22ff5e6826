/*
 * Reads drill cores from a text file into Cores.CoreStore and writes them back as a core file, as
 * one velocity table, or as one model per core with a list. Loading splits the text into lines and
 * the lines into items, fills a local store and installs it on success; it may then scan a
 * profile's trace headers to find the trace nearest to each core. The savers walk the slots from 1
 * to kMaxCores, skip cores without layers and build each text in memory before it is written.
 * Cores and layers are both counted from 1.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/CoreFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/VelocityModelState.h"

// Appends to lines without clearing them. "A\r\n\r\nB\n" gives "A", "" and "B": empty lines are
// kept, but a final line end adds no further line.
bool ReadCoreTextLines(const std::string& name, std::vector<std::string>& lines) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  std::string text = Cp1252ToUtf8(all.str());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // A last line without LF has end at text.size(), so this step goes past the end and stops the
    // loop.
    start = end + 1;
  }
  return true;
}

namespace {

// Writes the lines with CR LF in Windows-1252; false after its message when
// the file cannot be written.
bool WriteCoreTextFile(const std::string& name, const std::string& text) {
  return ReplaceFileWith(name, Utf8ToCp1252(text), "error during assignment of file ");
}

// Changes single bytes from a to z, so the multi-byte characters of the UTF-8 text stay intact.
std::string UpperAsciiLetters(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Items as the core reader splits them: blanks, tabs, commas, semicolons.
std::vector<std::string> CoreLineItems(const std::string& line) {
  std::vector<std::string> items;
  int32_t pos = 1;
  while (pos <= int32_t(line.size())) {
    std::string item;
    const int32_t before = pos;
    GetNextTextItem(line, pos, item);
    // An empty item with no advance of pos would repeat for ever, so the loop stops here.
    if (item.empty() && pos == before) break;
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// A missing item counts like one that does not parse, so callers can ask for columns that a short
// line does not have.
bool CoreNumber(const std::vector<std::string>& items, size_t k, double& v) {
  return k < items.size() && ParseFileNumber(items[k], v);
}

// A layer value kept in single precision: one beyond its range is no number.
bool CoreSingle(const std::vector<std::string>& items, size_t k, double& v) {
  // The number goes into a local first, so v changes on success alone, and the range is tested
  // before the caller narrows it to float.
  double read = 0;
  if (!CoreNumber(items, k, read) || std::abs(read) > double(std::numeric_limits<float>::max())) return false;
  v = read;
  return true;
}

// Clamping comes before the cast: a code of 40000 becomes 32767 instead of a value that does not
// fit 16 bits.
int16_t RoundedCode(double v) {
  return int16_t(std::clamp(RoundHalfEven(v), -32768.0, 32767.0));
}

// StripFileExt takes off at most three characters after the point, so "A.COR" gives "A" while
// "A.DATA" stays whole.
std::string NameWithoutFolderAndExt(std::string name) {
  std::string base = FromStoredName(name).filename().string();
  StripFileExt(base);
  return base;
}

}  // namespace


// A line starting with CORE opens a core, the next line holds its X, Y and Z, and the lines up to
// the next CORE are its layers. Any line before the first CORE, even an empty one, refuses the
// file.
bool LoadCoreData(std::string& FileName, const std::string& DataFileName) {
  std::vector<std::string> lines;
  if (!ReadCoreTextLines(FileName, lines)) {
    ShowErrorAbort("error during assignment of file " + FileName);
    return false;
  }
  // The cores are read aside: a file that turns out to hold none leaves the
  // cores loaded before in place.
  std::vector<TCoreRecord> store(size_t(kMaxCores) + 1);
  // j is the slot of the current core, i the layer slot last used in it; i restarts at 0 with each
  // core.
  int32_t j = 0, i = 0;
  bool full = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    // Upper-casing lets "Core 1" be recognised too; the name is therefore stored in capitals.
    const std::string line = UpperAsciiLetters(lines[n]);
    if (line.compare(0, 4, "CORE") == 0) {
      // At the limit the cores read so far are kept. The flag full then suppresses a second
      // message and skips the trace assignment.
      if (j == kMaxCores) {
        ShowErrorAbort("max. number " + FormatInt(kMaxCores) + " of cores reached");
        full = true;
        break;
      }
      ++j;
      TCoreRecord& core = store[size_t(j)];
      core.Name = Utf8Left(line, 20);
      i = 0;
      // The coordinate line is consumed here by ++n, so it cannot be taken for the first layer.
      if (n + 1 < lines.size()) {
        const auto items = CoreLineItems(lines[++n]);
        CoreNumber(items, 0, core.X);
        CoreNumber(items, 1, core.Y);
        CoreNumber(items, 2, core.Z);
      }
      continue;
    }
    if (j == 0) {
      ShowErrorAbort(
          "each layerblock must start with the identifier CORE plus any additional identification within core file " +
          FileName);
      return false;
    }
    // Layers beyond kMaxCoreLayers are passed over, yet the loop goes on because further cores may
    // follow.
    if (i == kMaxCoreLayers) continue;
    ++i;
    TCoreRecord& core = store[size_t(j)];
    const auto items = CoreLineItems(line);
    bool any = false;
    double v = 0;
    if (CoreNumber(items, 0, v)) { core.LayerCode[i] = RoundedCode(v); any = true; }
    if (CoreSingle(items, 1, v)) { core.Thickness[i] = float(v); any = true; }
    if (CoreNumber(items, 2, v)) { core.QualityCode[i] = RoundedCode(v); any = true; }
    if (CoreSingle(items, 3, v)) { core.MeanVelocity[i] = float(v); any = true; }
    if (CoreSingle(items, 4, v)) { core.IntervalVelocity[i] = float(v); any = true; }
    // i moves on for every layer line, LayerCount only when a line gave a value. Layer, blank
    // line, layer therefore gives LayerCount 3 with slot 2 left at its initial values, while blank
    // lines at the end of a core add nothing.
    if (any) core.LayerCount = i;
  }
  if (std::none_of(store.begin() + 1, store.end(), [](const TCoreRecord& c) { return c.LayerCount > 0; })) {
    // The limit message has already said why the reading stopped.
    if (!full) ShowErrorAbort("no valid core found within core file " + FileName);
    return false;
  }
  // This must precede the trace assignment, which works on Cores.CoreStore and not on the local
  // store.
  Cores.CoreStore = std::move(store);
  if (!full && GlobalSettings.CoreUseXYTraceHeaderCoordinates && !DataFileName.empty())
    AssignCoresToTracesByXY(DataFileName);
  return true;
}

// Writes the layout LoadCoreData reads: name, coordinates, then code, thickness, quality, mean and
// interval velocity per layer. The blanks between the fields keep full-width numbers apart.
void SaveCoreData(std::string& FileName) {
  std::string text;
  for (int32_t c = 1; c <= kMaxCores; ++c) {
    const TCoreRecord& core = Cores.CoreStore[size_t(c)];
    if (core.LayerCount <= 0) continue;
    text += core.Name + "\r\n";
    text += FormatFixed(core.X, 14, 4) + " " + FormatFixed(core.Y, 14, 4) + " " + FormatFixed(core.Z, 14, 4) + "\r\n";
    for (int k = 1; k <= core.LayerCount; ++k) {
      text += FormatFixed(core.LayerCode[k], 2, 0) + " " + FormatFixed(core.Thickness[k], 10, 6) + " " +
              FormatFixed(core.QualityCode[k], 2, 0) + " " + FormatFixed(core.MeanVelocity[k], 10, 3) + " " +
              FormatFixed(core.IntervalVelocity[k], 10, 3) + "\r\n";
    }
  }
  WriteCoreTextFile(FileName, text);
}

// Each core gives one row: its X, then 100 columns, where column n is the interval velocity of
// code n, or 0 when the core has no such layer. Codes outside 1 to 100 do not appear. Name is
// replaced before writing, so it holds the new path even when writing fails.
void SaveCoreVLAFile(std::string& Name) {
  std::string base = NameWithoutFolderAndExt(Name);
  Name = Dirs.ProjectDirectory + "/ASCII/" + base + ".VLA";
  std::string text = "velocity file generated from core data\r\n \r\n";
  for (int32_t c = 1; c <= kMaxCores; ++c) {
    const TCoreRecord& core = Cores.CoreStore[size_t(c)];
    if (core.LayerCount <= 0) continue;
    text += FormatFixed(core.X, 10, 2);
    for (int code = 1; code <= 100; ++code) {
      float v = 0;
      for (int k = 1; k <= core.LayerCount; ++k)
        if (core.LayerCode[k] == code) {
          // When a code occurs twice in a core, the first layer in stored order supplies the
          // value.
          v = core.IntervalVelocity[k];
          break;
        }
      text += FormatFixed(v, 10, 3);
    }
    text += "\r\n";
  }
  WriteCoreTextFile(Name, text);
}

void SaveCoreVelocityModels(std::string& Name) {
  // The number of cores heads the list file, so they are counted before any model is built.
  int32_t n = 0;
  for (int32_t c = 1; c <= kMaxCores; ++c)
    if (Cores.CoreStore[size_t(c)].LayerCount > 0) ++n;
  VelocityModels.VelocityModelFileCount = 0;
  std::string base = Name;
  StripFileExt(base);
  const std::string folder = Dirs.ProjectDirectory + "/ROHDATA/";
  const std::string listName = folder + base + ".2DM";
  std::string list = FormatFixed(n, 4, 0) + "\r\n";
  // Used at the normal end and after a failed model, so models written before the failure are
  // still listed.
  auto writeList = [&] {
    WriteCoreTextFile(listName, list);
  };
  for (int32_t c = 1; c <= kMaxCores; ++c) {
    const TCoreRecord& core = Cores.CoreStore[size_t(c)];
    if (core.LayerCount <= 0) continue;
    // The number is the core's slot, not a running count: slot 7 gives "_007" even when earlier
    // slots are empty.
    std::string number = FormatInt(c);
    while (number.size() < 3) number = "0" + number;
    const std::string model = base + "_" + number + ".VEL";
    VelocityModels.VelocityModelFileList[size_t(++VelocityModels.VelocityModelFileCount)] = model;
    list += model + "\r\n";
    std::string text = "velocity file generated from core data\r\n \r\n" + FormatFixed(core.X, 10, 2) + " 0.0\r\n";
    double d = 0;
    float v = 0;
    auto row = [&] { text += FormatFixed(d, 10, 6) + " " + FormatFixed(v, 10, 3) + "\r\n"; };
    // Two rows per layer, at its top and its bottom, make the velocity jump at the boundary.
    // Thicknesses 0.5 and 0.3 with velocities 0.1 and 0.12 give depths 0, 0.5, 0.5, 0.8, with 0.1
    // twice and then 0.12 twice.
    for (int k = 1; k <= core.LayerCount; ++k) {
      v = core.IntervalVelocity[k];
      row();
      d += core.Thickness[k];
      row();
    }
    // The last depth is repeated and then stretched by a tenth at the same velocity; in the
    // example above, 0.8 and 0.88.
    row();
    d *= 1.1;
    row();
    const std::string modelName = folder + model;
    if (!WriteCoreTextFile(modelName, text)) {
      writeList();
      return;
    }
  }
  if (n > 0) writeList();
}

// Compares every trace with every core slot and keeps the nearest. If the data file cannot be
// opened, the trace numbers stay as they were.
void AssignCoresToTracesByXY(const std::string& DataFileName) {
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  if (!f.Open(DataFileName, size, RecordFileMode::Read)) return;
  std::vector<double> best(size_t(kMaxCores) + 1, 1e20);
  ScanTraceHeaders(f, Profile.NumberOfTraces, Profile.NumberOfSamples, [&](int64_t i) {
    // The scan passes just the index; the coordinates come from the shared CurrentTraceHeader.
    const double rx = CurrentTraceHeader.ReceiverX, ry = CurrentTraceHeader.ReceiverY;
    for (int32_t c = 1; c <= kMaxCores; ++c) {
      TCoreRecord& core = Cores.CoreStore[size_t(c)];
      const double d = std::hypot(rx - core.X, ry - core.Y);
      // The first trace is taken whatever its distance, so each core starts with a valid number.
      // The strict comparison keeps the earlier trace on a tie: for traces at X 0, 1, 2 and a core
      // at 1.5 on the same Y, index 1 wins and TraceNumber becomes 2.
      if (i == 0 || d < best[size_t(c)]) {
        core.TraceNumber = int32_t(i + 1);
        best[size_t(c)] = d;
      }
    }
  });
}
