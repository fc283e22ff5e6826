/*
 * Writes chosen trace header values of data files as text lines, either in the DST layout or in
 * columns described by the shared TraceHeaderAscii. There a field has a tick and a place;
 * UpdateAsciiExportPlaces keeps the two in step, and AppendAsciiExportLine walks the places to
 * build a line. SaveTraceHeaderCoordinates handles one data file: it loads the header into
 * Profile, scans the traces and appends to an output that may stay open for the next file. The
 * batch export sorts the files and calls it for them in turn, and the layout routines save and
 * restore separator and places.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "geometry/TraceHeaderAsciiExport.h"
#include "core/RunOutputs.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/GeometryText.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "geometry/TraceHeaderTable.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

const char* const kAsciiExportFieldNames[15] = {
    "",          "trace number", "Distance",  "shot x-pos",  "shot y-pos",      "shot z-pos", "rec. x-pos", "rec. y-pos",
    "rec. z-pos", "CMP x-pos",   "CMP y-pos", "Ensemble-nr", "field record nr", "marker",     "TimeCollect"};

namespace {

constexpr int32_t kBatchFileLimit = 5000;

// Formatted reals of the text exports always carry a point.
void AppendFixedPoint(std::string& Out, double v, int Width, int Decimals) {
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, std::clamp(Decimals, 0, 30));
  const size_t len = r.ec == std::errc() ? size_t(r.ptr - buffer) : 0;
  // Values are right-aligned and never cut: 3.14159 at width 8 with 2 decimals becomes four blanks
  // and 3.14, while a longer number widens its column.
  if (int(len) < Width) Out.append(size_t(Width) - len, ' ');
  Out.append(buffer, len);
}
void AppendInteger(std::string& Out, int64_t v, int Width) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  const size_t len = size_t(r.ptr - buffer);
  if (int(len) < Width) Out.append(size_t(Width) - len, ' ');
  Out.append(buffer, len);
}

// Field is the index into kAsciiExportFieldNames and Places, so the cases must match both. The
// trace number has a fixed width of 6; the other fields use the pick settings.
void AppendField(std::string& Out, int Field, int64_t Trace, const TTraceHeaderRecord& h) {
  const int w = GlobalSettings.PickPlaces, d = GlobalSettings.PickDecimalPlaces;
  switch (Field) {
    case 1: return AppendInteger(Out, Trace, 6);
    case 2: return AppendFixedPoint(Out, h.Distance, w, d);
    case 3: return AppendFixedPoint(Out, h.ShotX, w, d);
    case 4: return AppendFixedPoint(Out, h.ShotY, w, d);
    case 5: return AppendFixedPoint(Out, h.ShotZ, w, d);
    case 6: return AppendFixedPoint(Out, h.ReceiverX, w, d);
    case 7: return AppendFixedPoint(Out, h.ReceiverY, w, d);
    case 8: return AppendFixedPoint(Out, h.ReceiverZ, w, d);
    case 9: return AppendFixedPoint(Out, h.CMPX, w, d);
    case 10: return AppendFixedPoint(Out, h.CMPY, w, d);
    case 11: return AppendInteger(Out, h.EnsembleNumber, w);
    case 12: return AppendInteger(Out, h.FieldRecordNumber, w);
    case 13: return AppendInteger(Out, h.Marker, w);
    case 14: return AppendFixedPoint(Out, h.TimeCollect, w, d);
    default: return;
  }
}

bool CloseOutput(AsciiExportOutput& O) { return O.File.Finish(); }

}  // namespace

void RenumberAsciiExportPlaces(int32_t Removed) {
  for (int f = 1; f <= kAsciiExportFieldCount; ++f)
    if (TraceHeaderAscii.Places[size_t(f)] >= Removed) --TraceHeaderAscii.Places[size_t(f)];
}

void UpdateAsciiExportPlaces() {
  TraceHeaderAsciiState& a = TraceHeaderAscii;
  // Fields ticked since the last call get their places in field order, not in the order of
  // ticking.
  for (int f = 1; f <= kAsciiExportFieldCount; ++f) {
    int32_t& place = a.Places[size_t(f)];
    if (a.Ticked[size_t(f)] && place == 0) {
      place = ++a.AsciiExportFieldCount;
    } else if (!a.Ticked[size_t(f)] && place != 0) {
      const int32_t removed = place;
      --a.AsciiExportFieldCount;
      place = 0;
      // The cleared place is already 0 here, so it is not lowered too. With places 1, 2 and 3 in
      // use, clearing the second lowers the third to 2 and keeps the first.
      if (a.AsciiExportFieldCount > 0) RenumberAsciiExportPlaces(removed);
    }
  }
}

void ResetAsciiExportFields() {
  TraceHeaderAscii.Ticked.fill(false);
  TraceHeaderAscii.Places.fill(0);
  TraceHeaderAscii.AsciiExportFieldCount = 0;
}

char AsciiExportSeparatorChar(int32_t Index) { return Index == 1 ? ' ' : (Index == 2 ? ',' : '\t'); }

// The values come from CurrentTraceHeader, which must already hold the trace; Trace is only the
// number printed. A place that no field holds leaves an empty column.
void AppendAsciiExportLine(std::string& Out, int64_t Trace, char Separator) {
  const TraceHeaderAsciiState& a = TraceHeaderAscii;
  for (int32_t p = 1; p <= a.AsciiExportFieldCount; ++p) {
    for (int f = 1; f <= kAsciiExportFieldCount; ++f)
      if (a.Places[size_t(f)] == p) AppendField(Out, f, Trace, CurrentTraceHeader);
    if (p < a.AsciiExportFieldCount) Out += Separator;
  }
}

bool SaveTraceHeaderCoordinates(bool Open, bool Close, AsciiExportOutput& Output, const std::string& DataFile) {
  const char separator = AsciiExportSeparatorChar(TraceHeaderAscii.Separator);
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFile);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // Loads Profile from this data file's header; the trace and sample counts used below depend on
  // it.
  ReadParameterFile(1, 3, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  // The input is opened before the output is created, so no output is begun for a data file that
  // cannot be opened.
  if (!f.Open(DataFile, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputdatafile " + DataFile);
    return false;
  }
  // The name is typed by the user: it names a file of the ASCII folder, nothing else.
  if (Open && !AcceptNewName(TraceHeaderAscii.FileName)) return false;
  if (Open) {
    Output.Name = Dirs.ProjectDirectory + "/ASCII/" + TraceHeaderAscii.FileName;
    if (!Output.File.Open(Output.Name)) {
      ShowErrorAbort("error during opening outputdatafile " + Output.Name);
      return false;
    }
  }
  const int64_t n = std::max<int32_t>(TraceHeaderAscii.NthTrace, 1);
  const bool dst = TraceHeaderAscii.DstFormat;
  // The smaller count wins: 10500 bytes in records of 1000 give 10 traces even where the header
  // says 12, so the scan stays within whole records.
  const int64_t count = std::min<int64_t>(Profile.NumberOfTraces, f.SizeBytes() / std::max(size, 1));
  std::string line;
  ScanTraceHeaders(f, count, Profile.NumberOfSamples, [&](int64_t i) {
    // Trace numbers count from 1, so with n = 5 the traces 5, 10 and 15 are written and trace 1 is
    // not.
    const int64_t k = i + 1;
    if (k % n != 0 || Output.File.Failed()) return;
    line.clear();
    if (dst)
      AppendDstLine(line, k, CurrentTraceHeader);
    else
      AppendAsciiExportLine(line, k, separator);
    Output.File.WriteLine(line);
  });
  return !Close || CloseOutput(Output);
}

bool ExportPrimaryTraceHeaders() {
  AsciiExportOutput out;
  return SaveTraceHeaderCoordinates(true, true, out, Files.DataFileNames[1]);
}

void BatchExportTraceHeaders(std::vector<std::string> Chosen, bool IntoOneFile) {
  Import.FileNameListCount = 0;
  if (Chosen.empty()) return;
  // The cut comes before the sort, so it keeps the first 5000 in the order given, not in name
  // order.
  if (int32_t(Chosen.size()) > kBatchFileLimit) {
    Chosen.resize(kBatchFileLimit);
    ShowErrorAbort("max.number of datafiles of " + std::to_string(kBatchFileLimit) + " reached");
  }
  std::sort(Chosen.begin(), Chosen.end(),
            [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
  std::string folder;
  // The folder of the first name serves every file, because only bare names are kept below; the
  // chosen files must therefore share one folder.
  ExtractFilePathPart(Chosen.front(), true, folder);
  Dirs.ProcDataDirectory = folder;
  std::vector<std::string> names;
  for (const std::string& c : Chosen) {
    std::string upper;
    ExtractFileNameUpper(c, upper);
    names.push_back(upper);
  }
  Import.FileNameListCount = int32_t(names.size());
  for (size_t i = 0; i < names.size() && i + 1 < Import.FileNameList.size(); ++i) Import.FileNameList[i + 1] = names[i];
  // Two labels of one profile would share one list: the later one gets a
  // name of its own, or nothing is written.
  const std::string ending = TraceHeaderAscii.DstFormat ? ".dst" : ".txt";
  const auto baseOf = [](std::string name) {
    StripFileExt(name);
    return name;
  };
  // An entry is 0 for the plain base name and otherwise the number passed to ApartBaseName; the
  // export loop must build its names just as outputsOf does.
  std::vector<int> naming(names.size(), 0);
  if (!IntoOneFile) {
    std::vector<std::string> inputs;
    for (const std::string& n : names) inputs.push_back(Dirs.ProcDataDirectory + n);
    const auto outputsOf = [&](size_t i, int n) {
      const std::string base = n == 0 ? baseOf(names[i]) : ApartBaseName(baseOf(names[i]), names[i], n);
      return std::vector<std::string>{Dirs.ProjectDirectory + "/ASCII/" + base + ending};
    };
    if (!DecideRunOutputs(inputs, outputsOf, naming)) return;
  }
  AsciiExportOutput out;
  bool opened = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string data = Dirs.ProcDataDirectory + names[i];
    if (IntoOneFile) {
      const bool last = i + 1 == names.size();
      if (SaveTraceHeaderCoordinates(!opened, last, out, data)) opened = true;
      // A file that cannot be opened must not leave the output open past the last.
      if (last && opened) CloseOutput(out);
      // If the first file gives no output the batch ends; a later data file that cannot be opened
      // is passed over and the rest go on.
      if (!opened && i == 0) return;
    } else {
      const std::string base = baseOf(names[i]);
      TraceHeaderAscii.FileName = (naming[i] == 0 ? base : ApartBaseName(base, names[i], naming[i])) + ending;
      SaveTraceHeaderCoordinates(true, true, out, data);
    }
  }
}

std::string AsciiExportLayoutFileName() { return Dirs.ProgramDirectory + "/TraceHeaderAsciiFormat.txt"; }

void SaveAsciiExportLayout(const std::string& FileName) {
  // A layout file that cannot be created is passed over without a word.
  ReplacingFile out;
  if (!out.Open(FileName)) return;
  // The separator comes first and the places follow in field order; LoadAsciiExportLayout relies
  // on this order alone.
  std::string text = std::to_string(TraceHeaderAscii.Separator) + "\r\n";
  for (int f = 1; f <= kAsciiExportFieldCount; ++f) {
    AppendScientificText(text, TraceHeaderAscii.Places[size_t(f)], 15, 4);
    text += "\r\n";
  }
  out.WriteText(text);
  out.Finish();
}

void LoadAsciiExportLayout(const std::string& FileName) {
  // The reset comes first, so a file that cannot be read leaves no field chosen; the separator
  // then keeps its value.
  ResetAsciiExportFields();
  TraceHeaderAscii.AsciiExportClicksRenumber = false;
  std::string bytes;
  if (ReadGeometryTextFile(FileName, bytes)) {
    std::vector<double> values;
    TextLines lines(bytes);
    std::string_view line;
    std::vector<std::string_view> fields;
    // Lines that do not begin with a number are skipped and not counted, and 15 values suffice:
    // the separator and 14 places.
    while (values.size() < 15 && lines.Next(line)) {
      SplitFields(line, FieldSeparators::Blanks, fields);
      double v = 0;
      if (!fields.empty() && ParsePointNumber(fields[0], v)) values.push_back(v);
    }
    if (!values.empty()) TraceHeaderAscii.Separator = std::clamp(RoundToInt(values[0]), 0, 2);
    // The separator is values[0], so index f is also the field number: a third value of 1 puts
    // field 2, the distance, first in the line.
    for (size_t f = 1; f < values.size(); ++f) {
      const int32_t place = std::max(RoundToInt(values[f]), 0);
      TraceHeaderAscii.Places[f] = place;
      if (place > 0) {
        TraceHeaderAscii.Ticked[f] = true;
        ++TraceHeaderAscii.AsciiExportFieldCount;
      }
    }
  }
  TraceHeaderAscii.AsciiExportClicksRenumber = true;
  UpdateAsciiExportPlaces();
}
