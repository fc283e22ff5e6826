#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "import/MalaReader.h"
#include "core/FileNameRoutines.h"
#include "core/TraceChecks.h"
#include "import/CommentMarkers.h"
#include "import/CrossOverHeader.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "import/ImportDisplay.h"
#include "import/MalaGridFile.h"
#include "import/MalaHeader.h"
#include "import/Trs2000Header.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kMarkerCapacity = 65000;
constexpr int32_t kSampleLimit = 32000;
// "MALA RD6": a prefix before the first trace and one before each trace.
constexpr int64_t kRd6PrefixBytes = 4;

// The first number of Text from Pos on (its characters up to the next blank,
// TAB, comma or semicolon); false when none is left.
bool NextNumber(const std::string& text, size_t& pos, double& value) {
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r'; };
  while (pos < text.size() && separator(text[pos])) ++pos;
  if (pos >= text.size()) return false;
  const size_t from = pos;
  while (pos < text.size() && !separator(text[pos])) ++pos;
  value = 0;
  TryParsePlainReal(text.substr(from, pos - from), value);
  return true;
}

std::string Lines(const std::vector<std::string>& Texts) {
  std::string joined;
  for (const std::string& t : Texts) joined += (joined.empty() ? "" : "\n") + t;
  return joined;
}

void ClearSimpleMarkers() {
  for (int32_t i = 1; i <= kMarkerCapacity; ++i) TraceData3[size_t(i)] = 0;
}

// The first TRS2000 header of the import folder, by name.
std::string FirstIxcFile() {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FromStoredName(Dirs.ImportDirectory), ec)) {
    const std::string name = e.path().filename().string();
    if (MatchesFileMask(name, "*.IXC")) names.push_back(name);
  }
  if (names.empty()) return {};
  std::sort(names.begin(), names.end());
  return Dirs.ImportDirectory + "/" + names.front();
}

class MalaReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    markers_ = {};
    notes_.clear();
    named_ = simple_ = 1;
    std::string data;
    TInputOpening opened = C.FormatCode == 6    ? OpenTrs2000(data)
                           : C.FormatCode == 48 ? OpenCrossOver(data)
                           : C.FormatCode == 33 ? OpenRd6(data)
                                                : OpenMala(data);
    if (opened != TInputOpening::Opened) return opened;
    // Traces of no sample would consume no byte of the data file.
    if (fileSamples_ < 1) {
      ShowErrorAbort("number of samples < 1 in the header of " + Import.ImportInputFileName);
      return TInputOpening::CannotOpen;
    }
    opened = OpenImportDataFile(C, data);
    if (opened != TInputOpening::Opened) return opened;
    if (C.FormatCode == 8 || C.FormatCode == 48) TakeSampleCountOfTheFile(C);
    C.FileSamples = fileSamples_;
    if (!notes_.empty()) TellReadAsTheFileHoldsIt(C, Lines(notes_));
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    const int32_t kept = Profile.NumberOfSamples;
    const int32_t inFile = std::max(fileSamples_, kept);
    const bool rd6 = C.FormatCode == 33;
    const int64_t prefix = !rd6 ? 0 : C.FileTraceCounter == 1 ? 2 * kRd6PrefixBytes : kRd6PrefixBytes;
    if (!ReadImportTraceBytes(C, bytes_, prefix + int64_t(inFile) * (wide_ ? 4 : 2))) return false;
    const uint8_t* b = bytes_.data() + prefix;
    if (wide_) {
      const float scaling = Profile.InputValueScaling;
      for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI32(b, size_t(4 * (i - 1)))) * scaling;
    } else if (C.FormatCode == 8 || rd6) {
      for (int32_t i = 1; i <= kept; ++i)
        TraceData[size_t(i)] = float(std::clamp<int32_t>(le::getI16(b, size_t(2 * (i - 1))), -kSampleLimit, kSampleLimit));
    } else {
      for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI16(b, size_t(2 * (i - 1))));
    }
    SetBareTraceHeader(C.TraceCounter);
    SetMarker(C.TraceCounter);
    if (rd6) CountGridLine(C.FileTraceCounter);
    return true;
  }

 private:
  TInputOpening OpenMala(std::string& data) {
    std::string base = Import.ImportInputFileName;
    StripFileExt(base);
    data = base + (Import.ImportFormat == "MALA RD7" ? ".RD7" : ".RD3");
    wide_ = Import.ImportFormat == "MALA RD7";
    ClearSimpleMarkers();
    Profile.MarkerMode = 0;
    if (std::ifstream in = OpenImportTextFile(base + ".MKR"); in.is_open()) ReadMalaSimpleMarkers(in, false);
    if (std::ifstream in = OpenImportTextFile(base + ".MRK"); in.is_open()) ReadMalaSimpleMarkers(in, true);
    if (std::ifstream in = OpenImportTextFile(base + ".MKN"); in.is_open()) ReadMalaNamedMarkers(in, markers_);
    if (!ReadRadFile(base + ".RAD")) return TInputOpening::CannotOpen;
    TakeTraceIncrementOfHeader(notes_);
    CompactIncreasingTable(std::span<float>(TraceData3.data(), size_t(kMarkerCapacity) + 1));
    return TInputOpening::Opened;
  }

  // The distance between traces the header states; none (0, no number) is
  // no interval, and the line's length gives it.
  void TakeTraceIncrementOfHeader(std::vector<std::string>& Notes) {
    if (std::isnan(Profile.TraceIncrement)) Profile.TraceIncrement = 0;
    if (const std::string note = TakeStatedTraceIncrement(); !note.empty()) Notes.push_back(note);
    Import.ImportTraceIncrementMissing = Profile.TraceIncrement == 0;
  }

  // The data file holds the header's count of traces and nothing else: a
  // sample count of which they leave bytes over, where that count of traces
  // of another sample count fills it, is the header's error.
  void TakeSampleCountOfTheFile(const TImportConversion& C) {
    const int64_t traces = Profile.NumberOfTraces;
    const int64_t samples = SamplesThatFillTheData(C.InputSize, traces, wide_ ? 4 : 2, fileSamples_);
    if (samples == 0) return;
    notes_.push_back(SamplesOfTheDataText("headerfile", fileSamples_, traces, samples));
    fileSamples_ = int32_t(samples);
    Profile.NumberOfSamples = uint16_t(samples);
    Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
  }

  // The ".RAD" header; false after the message when it cannot be opened.
  bool ReadRadFile(const std::string& header) {
    std::ifstream in = OpenImportTextFile(header);
    if (!in.is_open()) {
      ShowErrorAbort("error during assigning import rad-file " + header);
      return false;
    }
    // Line 29 of the comma form is its trace count, not a zero of the
    // samples: the samples stand as stored.
    int32_t traces = 0;
    ReadMalaHeader(in, fileSamples_, traces, Import.ImportReadTraceIncrement, Import.ImportReadCoordinates);
    return true;
  }

  // The chosen ".RD6" file is one component of a grid: its base ends in the
  // component's digit, which the header and grid names lack.
  TInputOpening OpenRd6(std::string& data) {
    data = Import.ImportInputFileName;
    std::string ext;
    FileExtUpper(data, ext);
    if (ext != "RD6") {
      ShowErrorAbort("the rd6 file must be chosen");
      return TInputOpening::CannotOpen;
    }
    std::string base = data;
    StripFileExt(base);
    firstComponent_ = !base.empty() && base.back() == '1';
    Profile.ProfileDirectionAxis = firstComponent_ ? "Y" : "X";
    Profile.ProfileConstantAxis = firstComponent_ ? "X" : "Y";
    base.resize(base.size() >= 2 ? base.size() - 2 : 0);
    wide_ = false;
    // No marker file belongs to this format; the lists stay empty.
    ClearSimpleMarkers();
    Profile.MarkerMode = 0;
    const std::string grid = base + ".RHD";
    if (!ReadRadFile(base + ".RAD")) return TInputOpening::CannotOpen;
    // Without the grid the traces cannot be counted into lines.
    std::ifstream gridFile = OpenImportTextFile(grid);
    if (!gridFile.is_open()) {
      ShowErrorAbort("error during assigning import rhd grid-file " + grid);
      return TInputOpening::CannotOpen;
    }
    int32_t value2 = 0, perXLine = 0, perYLine = 0;
    float lineDistance = 0, traceIncrement = 0, value3 = 0, value4 = 0;
    ReadMalaGridFile(gridFile, value2, perXLine, lineDistance, traceIncrement, value4, value3, perYLine);
    Profile.TraceIncrement = traceIncrement;
    Import.LineDistance = lineDistance;
    Import.ImportTracesPer2DLine = firstComponent_ ? perYLine : perXLine;
    TakeTraceIncrementOfHeader(notes_);
    return TInputOpening::Opened;
  }

  // The ensemble number is the grid line of the trace; the 3D scan window,
  // when open, follows the lines as they come.
  void CountGridLine(int32_t inFile) {
    const int32_t perLine = Import.ImportTracesPer2DLine;
    const bool first = inFile == 1, next = !first && perLine > 0 && inFile % perLine == 1;
    if (first) gridLine_ = 1;
    if (next) ++gridLine_;
    CurrentTraceHeader.EnsembleNumber = gridLine_;
    if (!first && !next) return;
    ImportDisplayServices& display = CurrentImportDisplayServices();
    display.ShowScanAssemblyLine(firstComponent_ ? 1 : 2, perLine, gridLine_);
    if (first) display.ShowScanAssemblyLineIncrement(FormatGeneral(Import.LineDistance, 7));
  }

  TInputOpening OpenCrossOver(std::string& data) {
    std::string base = Import.ImportInputFileName;
    StripFileExtAny(base);
    data = base + ".iprb";
    ClearSimpleMarkers();
    Profile.MarkerMode = 0;
    if (std::ifstream in = OpenImportTextFile(base + ".MRK"); in.is_open()) ReadMalaSimpleMarkers(in, true);
    const std::string header = base + ".iprh";
    std::ifstream in = OpenImportTextFile(header);
    if (!in.is_open()) {
      ShowErrorAbort("error during assigning import iprh-file " + header);
      return TInputOpening::CannotOpen;
    }
    int32_t cleared = 0, bits = 0;
    ReadCrossOverHeader(in, fileSamples_, cleared, Import.ImportReadTraceIncrement, Import.ImportReadCoordinates,
                        bits);
    wide_ = bits == 32;
    TakeTraceIncrementOfHeader(notes_);
    CompactIncreasingTable(std::span<float>(TraceData3.data(), size_t(kMarkerCapacity) + 1));
    return TInputOpening::Opened;
  }

  TInputOpening OpenTrs2000(std::string& data) {
    const std::string& name = Import.ImportInputFileName;
    std::string ext, header;
    FileExtUpper(name, ext);
    const std::string stem = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0);
    wide_ = false;
    // The samples are bare words: no marker list belongs to this format.
    ClearSimpleMarkers();
    if (Import.SwapBytesBoolean) {
      data = stem + "DAT";
      header = FirstIxcFile();
    } else if (ext == "PRO" || ext == "FPC") {
      data = stem + "DAT";
      header = stem + "IXC";
    } else if (ext == "IXC") {
      header = name;
      data = stem + "DAT";
    } else {
      std::string dotted = name;
      StripFileExt(dotted);
      header = dotted + ".IXC";
      data = name;
    }
    std::ifstream in = OpenImportTextFile(header);
    // Without its header the recording cannot be read; the run ends silently.
    if (header.empty() || !in.is_open()) return TInputOpening::Failed;
    ReadTrs2000Header(in, fileSamples_);
    return TInputOpening::Opened;
  }

  void SetMarker(int32_t n) {
    int16_t& marker = CurrentTraceHeader.Marker;
    if (markers_.Named && named_ < markers_.NamedTraces.size() && RoundToInt(markers_.NamedTraces[named_]) == n) {
      const int32_t type = RoundToInt(markers_.NamedTypes[named_]);
      std::string text = markers_.Texts[std::clamp(type, 1, 10)];
      int32_t code = 0;
      AppendCommentMarkers(text, code, "");
      marker = int16_t(code);
      ++named_;
    }
    if (simple_ <= size_t(kMarkerCapacity) && RoundToInt(TraceData3[simple_]) == n && n != 0) {
      marker = 1;
      ++simple_;
    } else if (!markers_.Named) {
      marker = 0;
    }
  }

  TMalaMarkers markers_;
  // What the opening read otherwise than the headers state, told at its end.
  std::vector<std::string> notes_;
  size_t named_ = 1, simple_ = 1;
  int32_t fileSamples_ = 0;
  bool wide_ = false;
  bool firstComponent_ = false;
  int32_t gridLine_ = 1;
  std::vector<uint8_t> bytes_;
};

}  // namespace

void ReadMalaSimpleMarkers(std::istream& In, bool SkipFirstLine) {
  ClearSimpleMarkers();
  Profile.MarkerMode = 1;
  std::string line;
  if (SkipFirstLine) ReadTextFileLine(In, line);
  int32_t k = 0;
  while (k < kMarkerCapacity && ReadTextFileLine(In, line)) {
    size_t pos = 0;
    double v = 0;
    NextNumber(line, pos, v);
    TraceData3[size_t(++k)] = float(v);
  }
}

void ReadMalaNamedMarkers(std::istream& In, TMalaMarkers& Markers) {
  Markers = {};
  Markers.Named = true;
  Profile.MarkerMode = 1;
  Markers.NamedTraces.assign(1, 0);
  Markers.NamedTypes.assign(1, 0);
  std::string line;
  for (int type = 1; type <= 9 && ReadTextFileLine(In, line); ++type)
    Markers.Texts[type] = line.size() > 9 ? line.substr(9) : std::string();
  for (int i = 0; i < 2; ++i) ReadTextFileLine(In, line);
  int32_t k = 0;
  while (k < kMarkerCapacity && ReadTextFileLine(In, line)) {
    size_t pos = 0;
    double position = 0, type = 10, next = 0;
    NextNumber(line, pos, position);
    if (NextNumber(line, pos, next)) {
      type = std::trunc(next);
      if (NextNumber(line, pos, next)) type = next;
    }
    const int32_t rounded = RoundToInt(type);
    Markers.NamedTraces.push_back(float(position));
    Markers.NamedTypes.push_back(rounded >= 1 && rounded <= 9 ? float(rounded) : 10.0f);
    ++k;
  }
}

std::unique_ptr<ImportFormatReader> MakeMalaReader() { return std::make_unique<MalaReader>(); }
