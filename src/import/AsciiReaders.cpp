/*
 * Reads several text layouts of trace data through one reader that switches on the format code.
 * Opening parses the header, reads the first trace as a trial, then rewinds and parses the header
 * again, so that the conversion starts at trace 1 with counts and increments known. The trace
 * methods then take text from the one open stream and fill the global TraceData and
 * CurrentTraceHeader, while header values and counts live in the global Profile. Since the stream
 * position is the sole record of progress, a trace method must consume exactly its own lines.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "import/AsciiReaders.h"
#include "core/ProfileCoordinates.h"
#include "import/FreeHeader.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Sign and exponent characters count as well, so an "e" inside a word also starts a run;
// MatrixNumber decides whether the run is a number.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// The next item of Line from Pos on, separated by blanks and TABs (and ';'
// with Semicolon); an item ending in a point gets a "0".
std::string NextItem(const std::string& line, size_t& pos, bool semicolon) {
  // The carriage return is a separator so that it cannot stick to the last item of a line with
  // Windows line ends.
  auto separator = [&](char c) { return c == ' ' || c == '\t' || c == '\r' || (semicolon && c == ';'); };
  while (pos < line.size() && separator(line[pos])) ++pos;
  const size_t from = pos;
  while (pos < line.size() && !separator(line[pos])) ++pos;
  std::string item = line.substr(from, pos - from);
  if (!item.empty() && item.back() == '.') item += '0';
  return item;
}

// The text behind the last ':' without blanks and TABs.
std::string TextAfterColon(const std::string& line) {
  // Searching from the right lets a label contain colons itself. Without a colon the value is
  // empty, which PlainNumber turns into 0.
  const size_t colon = line.rfind(':');
  std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
  std::erase_if(value, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
  return value;
}

double PlainNumber(const std::string& text) {
  double v = 0;
  return TryParsePlainReal(text, v) ? v : 0.0;
}

// The same, counting the texts that were numbers.
double CountedNumber(const std::string& text, int32_t& numbers) {
  double v = 0;
  if (!TryParsePlainReal(text, v)) return 0.0;
  ++numbers;
  return v;
}

// A whole number of a text that can be no count: held within what 32 bits take.
int32_t CountOf(double v) { return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX))); }

// A run of number characters as the plain parser takes it; false (Value 0)
// when it is no number. The run holds no blank and no separator but the
// point, so where std::from_chars reads all of it the plain parser gives the
// same value; it decides the rest (a '+', a bare exponent, a range error).
bool MatrixNumber(const char* from, const char* to, double& Value) {
  // A parse that stops before the end of the run is not accepted here; otherwise "1-2" would pass
  // as 1.
  const auto [end, ec] = std::from_chars(from, to, Value);
  if (end == to && ec == std::errc() && from != to) return true;
  if (TryParsePlainReal(std::string_view(from, size_t(to - from)), Value)) return true;
  Value = 0;
  return false;
}

void ClearTraceData() {
  // Samples are stored from index 1, so the fill starts there and leaves element 0 alone.
  std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + kMaxSamples, 0.0f);
}

class AsciiReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    // Must be set before Reopen, which skips the typed header lines for code 30 only.
    code_ = C.FormatCode;
    ended_ = false;
    if (!Reopen()) {
      ShowErrorAbort("error during assigning import file " + Import.ImportInputFileName);
      return TInputOpening::CannotOpen;
    }
    if (code_ == 30) {
      // Each comment line and the line of samples take a byte at least.
      std::error_code ec;
      // If the size cannot be found, 0 is passed on to the check instead of the error value of
      // file_size.
      const auto bytes =
          std::filesystem::file_size(ResolveCaseInsensitive(FromStoredName(Import.ImportInputFileName)), ec);
      const std::string refused =
          FreeHeaderSizeProblem(Import.FreeFileHeaderSize, Import.FreeTraceHeaderSize, 1, ec ? 0 : int64_t(bytes),
                                INT32_MAX, "lines", Import.ImportInputFileName);
      if (!refused.empty()) {
        RefuseTypedValue(C, refused);
        return TInputOpening::Failed;
      }
    }
    ProfileState& p = Profile;
    tracesPerLine_ = 1;
    ReadHeader();
    if (!HeaderUsable()) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    // The first trace is read once before the conversion: the formats without
    // a sample count take it from there, and a file without a number where
    // its first trace should be is refused.
    firstPass_ = true;
    // The trial runs with the trace number 1, so the methods that take header values from trace 1
    // do so here. It also overwrites TraceData, which the conversion fills again.
    const bool ok = ReadOne(C, 1);
    firstPass_ = false;
    if (!ok) {
      ShowErrorAbort("error during reading file " + Import.ImportInputFileName);
      return TInputOpening::Failed;
    }
    // Rewinds by opening anew, so that the trial trace is read again as real data. The header is
    // parsed a second time mainly to move the stream past it.
    if (!Reopen()) return TInputOpening::Failed;
    ReadHeader();
    // The block form states a time range, not an increment: a range of 100 over 500 samples gives
    // 0.2.
    if (code_ == 32 && p.NumberOfSamples > 0) p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
    // Code 37 measures from first to last sample, so 101 samples at 0.5 span 50; the other codes
    // count one interval per sample.
    p.TimeRange = float(code_ == 37 ? std::max(p.NumberOfSamples - 1, 0) : p.NumberOfSamples) * p.TimeIncrement;
    if (p.NumberOfSamples < 1 || !AllFinite({p.TimeIncrement, p.TimeRange, p.StartTime, p.TraceIncrement})) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    C.FileSamples = p.NumberOfSamples;
    return TInputOpening::Opened;
  }

  bool InputExhausted(TImportConversion& C) override {
    // The header's trace count ends this format even when more text follows.
    if (code_ == 39 && C.FileTraceCounter >= Profile.NumberOfTraces) return true;
    return ended_ || !text_.is_open() || text_.peek() == std::char_traits<char>::eof();
  }

  int64_t InputPosition(TImportConversion&) override {
    return text_.is_open() ? int64_t(text_.tellg()) : -1;
  }

  bool ReadTrace(TImportConversion& C) override {
    // A false result has two meanings, told apart by ended_: set for a normal end, clear for a bad
    // trace that must stop the import with an error.
    if (ReadOne(C, C.TraceCounter)) return true;
    // Blank lines after the last trace end the input; anything else that
    // holds no number is a fault of the file.
    if (!ended_) {
      ShowErrorAbort("error during reading file " + Import.ImportInputFileName);
      C.ReaderError = true;
    }
    return false;
  }

  void CloseInput(TImportConversion& C) override {
    text_.close();
    C.Input.Close();
  }

 private:
  bool ReadOne(TImportConversion& C, int32_t n) {
    switch (code_) {
      case 30: return MatrixTrace(n);
      case 34: {
        // MatrixTrace refills the trace header, so the ensemble number is set after it. With 10
        // traces per line, traces 1 to 10 get 1 and trace 11 gets 2.
        const bool ok = MatrixTrace(n);
        CurrentTraceHeader.EnsembleNumber = (n - 1) / tracesPerLine_ + 1;
        return ok;
      }
      case 35: return WavefieldTrace(n);
      case 37: return ThreeColumnTrace(n);
      case 39: return GeotomcgTrace(C, n);
      default: return ColumnTrace(n, code_ == 32);
    }
  }

  void ReadHeader() {
    if (code_ == 34) ReadZeldranHeader();
    if (code_ == 35) ReadWavefieldHeader();
    if (code_ == 39) ReadGeotomcgHeader();
  }

  // The counts a header (or the dialog, for the one-column form) gives.
  bool HeaderUsable() const {
    const ProfileState& p = Profile;
    // Codes 30, 32 and 37 are passed by default because their sample count comes from the trial
    // trace, which has not been read yet. OpenInput checks the count again afterwards.
    switch (code_) {
      case 31: return p.NumberOfSamples >= 1;
      case 34:
      case 35: return p.NumberOfSamples >= 1 && AllFinite({p.TimeIncrement, p.TraceIncrement, Import.LineDistance});
      case 39: return p.NumberOfSamples >= 1 && p.NumberOfTraces >= 1;
      default: return true;
    }
  }

  // A trace that found no number: the input has ended when nothing but
  // blanks and line ends is left (never on the first trace).
  bool NoNumber() {
    if (firstPass_) return false;
    // Consumes the text while looking, so the stream cannot be used for another trace afterwards;
    // both outcomes end the import.
    for (int c = text_.get(); c != std::char_traits<char>::eof(); c = text_.get())
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    ended_ = true;
    return false;
  }

  bool Reopen() {
    text_.close();
    // A fresh stream also drops the end-of-file state left by the trial read.
    text_ = OpenImportTextFile(Import.ImportInputFileName);
    if (!text_.is_open()) return false;
    // Only the matrix form has header lines of a size typed in the dialog.
    if (code_ == 30) SkipLines(Import.FreeFileHeaderSize);
    return true;
  }

  void SkipLines(int32_t count) {
    std::string line;
    // Stops early at the end of the file, so a header size beyond the file does no further work;
    // the next read then finds nothing.
    for (int32_t i = 0; i < count && ReadTextFileLine(text_, line); ++i) {
    }
  }

  static void FillHeader(int32_t n) {
    SetBareTraceHeader(n);
    CurrentTraceHeader.SampleCount = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  }

  bool MatrixTrace(int32_t n) {
    // The 3D form has no trace header lines.
    if (code_ == 30) SkipLines(Import.FreeTraceHeaderSize);
    FillHeader(n);
    std::string& line = line_;
    // A missing line and a line without a number are treated alike: the buffer is cleared so that
    // no samples of the previous trace remain.
    if (!ReadTextFileLine(text_, line) || SplitAsciiMatrixLine(line, values_) == 0) {
      ClearTraceData();
      return NoNumber();
    }
    const float scaling = Profile.InputValueScaling;
    const size_t kept = std::min(values_.size(), size_t(kMaxSamples));
    for (size_t i = 0; i < kept; ++i) TraceData[i + 1] = float(values_[i]) * scaling;
    // A short line ends in zeros up to the record length; clearing all
    // 65,000 samples of every trace cost more than reading it.
    const size_t record = std::max(kept, size_t(std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples)));
    // With 500 samples per record and 480 values in the line, elements 481 to 500 are zeroed. When
    // the line is as long as the record or longer, the range is empty.
    std::fill(TraceData.begin() + std::ptrdiff_t(kept) + 1, TraceData.begin() + std::ptrdiff_t(record) + 1, 0.0f);
    // For code 30 the first matrix line sets the record length; code 34 keeps the count of its
    // header.
    if (firstPass_ && code_ == 30) Profile.NumberOfSamples = uint16_t(kept);
    return true;
  }

  bool ColumnTrace(int32_t n, bool block) {
    FillHeader(n);
    ClearTraceData();
    ProfileState& p = Profile;
    std::string line;
    if (block) {
      // The first line of a block is dropped, the second holds the time range and the third the
      // sample count, both behind one leading character. Later blocks have these lines read past
      // but not evaluated, so the values of trace 1 hold for the whole file.
      ReadTextFileLine(text_, line);
      ReadTextFileLine(text_, line);
      double v = 0;
      if (n == 1 && line.size() > 1 && TryParseReal(line.substr(1), v)) p.TimeRange = float(v);
      ReadTextFileLine(text_, line);
      int32_t samples = 0;
      if (n == 1 && line.size() > 1 && TryParseInt(line.substr(1), samples))
        p.NumberOfSamples = uint16_t(std::clamp(samples, 0, kMaxSamples));
    }
    const float scaling = p.InputValueScaling;
    int32_t k = 0, numbers = 0;
    double previous = 0;
    // The counting pass of the block form reads the first block only.
    while (k < p.NumberOfSamples && ReadTextFileLine(text_, line)) {
      // A blank line repeats the sample before it, while text that is no number gives 0: "5", "",
      // "x" become 5, 5, 0. Only real numbers are counted, so a trace of blank lines alone is not
      // accepted.
      double v = previous;
      if (!line.empty()) {
        if (TryParseReal(line, v))
          ++numbers;
        else
          v = 0;
      }
      previous = v;
      ++k;
      if (k <= kMaxSamples) TraceData[size_t(k)] = float(v) * scaling;
    }
    // Takes the closing line of the block, so that the next call starts at the first header line
    // of the following one.
    if (block) ReadTextFileLine(text_, line);
    return numbers > 0 || NoNumber();
  }

  void ReadZeldranHeader() {
    ProfileState& p = Profile;
    Import.ImportTraceIncrementMissing = false;
    p.DataContent = "3D-const.offset";
    p.ProfileDataType = 3;
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    p.StartZ = p.EndZ = 0;
    p.DistanceDimension = "MM";
    std::string line;
    // Values are found by line number, not by label. All 24 lines must be consumed, since the
    // matrix lines follow directly.
    for (int32_t k = 1; k <= 24 && ReadTextFileLine(text_, line); ++k) {
      const double v = PlainNumber(TextAfterColon(line));
      switch (k) {
        case 10: p.StartX = v; break;
        case 11: p.EndX = v; break;
        case 12: p.TraceIncrement = float(v); break;
        // At least 1, because the ensemble number is found by dividing by it.
        case 13: tracesPerLine_ = std::max(CountOf(std::nearbyint(v)), 1); break;
        case 14: p.StartY = v; break;
        case 15: p.EndY = v; break;
        case 16: Import.LineDistance = float(v); break;
        case 22: p.TimeIncrement = float(v); break;
        // Clamped before the cast, as a negative or large value would wrap around in 16 bits.
        case 23: p.NumberOfSamples = uint16_t(std::clamp(CountOf(std::nearbyint(v)), 0, kMaxSamples)); break;
        default: break;
      }
    }
  }

  void ReadWavefieldHeader() {
    ProfileState& p = Profile;
    std::string line;
    std::vector<double> first, second, third;
    // Collects numbers from one line up to the first text that is none. At the end of the file the
    // list stays empty.
    auto numbers = [&](std::vector<double>& out) {
      if (!ReadTextFileLine(text_, line)) return;
      std::istringstream in(line);
      double v = 0;
      while (in >> v) out.push_back(v);
    };
    numbers(first);
    numbers(second);
    numbers(third);
    // Pads short lines with zeros, which makes the fixed indexes below valid whatever the header
    // held.
    first.resize(3, 0);
    second.resize(7, 0);
    third.resize(4, 0);
    tracesPerLine_ = std::max(CountOf(first[0]), 1);
    const int32_t samples = std::clamp(CountOf(first[1]), 0, kMaxSamples);
    if (Import.ImportDisplayTarget == 2) {
      p.ProfileDirectionAxis = "X";
      p.ProfileConstantAxis = "Y";
      p.StartX = p.EndX = second[0];
      p.StartY = third[1];
      p.EndY = p.StartZ = p.EndZ = 0;
      p.DistanceDimension = "METER";
    }
    p.DataContent = "FD-Snapshots";
    // Multiplied and clamped as doubles, so a huge product cannot overflow the integer: 20 * 50
    // gives 1000 traces.
    p.NumberOfTraces = int32_t(std::clamp(first[0] * third[0], 0.0, 1048576.0));
    // The header has one grid step, used along both axes.
    p.TimeIncrement = p.TraceIncrement = float(second[6]);
    Import.ImportTraceIncrementMissing = !(second[6] > 0);
    p.StartTime = second[2];
    Import.LineDistance = float(third[3]);
    p.NumberOfSamples = uint16_t(samples);
    p.TimeRange = float(samples) * p.TimeIncrement;
  }

  bool WavefieldTrace(int32_t n) {
    FillHeader(n);
    CurrentTraceHeader.EnsembleNumber = (n - 1) / tracesPerLine_ + 1;
    ClearTraceData();
    const int32_t count = Profile.NumberOfSamples;
    const float scaling = Profile.InputValueScaling;
    std::string line;
    int32_t i = 0, numbers = 0;
    while (i < count && ReadTextFileLine(text_, line)) {
      for (int32_t col = 0; col < 8 && i < count; ++col) {
        // Fields are cut by column, ten characters each, so neighbouring numbers may touch.
        // Columns beyond a short line are empty and still count as samples of value 0. With 20
        // samples a trace takes three lines and uses four fields of the last; the next trace
        // starts on a new line.
        const std::string field = size_t(col * 10) < line.size() ? line.substr(size_t(col * 10), 10) : std::string();
        ++i;
        TraceData[size_t(std::min(i, kMaxSamples))] = float(CountedNumber(field, numbers)) * scaling;
      }
    }
    return numbers > 0 || NoNumber();
  }

  void ReadGeotomcgHeader() {
    ProfileState& p = Profile;
    Import.ImportTraceIncrementMissing = false;
    p.DataContent = "const.offset";
    p.ProfileDataType = 0;
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    p.StartY = p.EndY = p.StartZ = p.EndZ = 0;
    p.DistanceDimension = "METER";
    std::string line;
    // Counts sit in the seventh line as its fourth and seventh words. One more line is skipped
    // after it, so the samples begin with the ninth.
    SkipLines(6);
    if (ReadTextFileLine(text_, line)) {
      size_t pos = 0;
      std::string item;
      for (int k = 1; k <= 7; ++k) {
        item = NextItem(line, pos, false);
        if (k == 4)
          p.NumberOfSamples = uint16_t(std::clamp(CountOf(std::nearbyint(PlainNumber(item))), 0, kMaxSamples));
        if (k == 7) p.NumberOfTraces = std::max(CountOf(PlainNumber(item)), 0);
      }
    }
    SkipLines(1);
  }

  bool GeotomcgTrace(TImportConversion& C, int32_t n) {
    ProfileState& p = Profile;
    FillHeader(n);
    ClearTraceData();
    const int32_t count = p.NumberOfSamples;
    const float scaling = p.InputValueScaling;
    std::string line;
    double firstTime = 0, lastTime = 0, position = 0;
    int32_t read = 0, numbers = 0;
    while (read < count && ReadTextFileLine(text_, line)) {
      size_t pos = 0;
      const double time = CountedNumber(NextItem(line, pos, false), numbers);
      position = CountedNumber(NextItem(line, pos, false), numbers);
      const double value = CountedNumber(NextItem(line, pos, false), numbers);
      ++read;
      if (read == 1) firstTime = time;
      lastTime = time;
      // Needs no bounds check: the loop stops at the sample count, which the header clamped to
      // kMaxSamples.
      TraceData[size_t(read)] = float(value) * scaling;
    }
    if (numbers == 0) return NoNumber();
    const int32_t fileTrace = C.FileTraceCounter;
    if (fileTrace == 1) {
      p.ProfileStart = position;
      // Uses the whole span, which evens out rounding in the single times: 0 to 99.8 over 500
      // lines gives 99.8 / 499 = 0.2.
      if (count > 1) p.TimeIncrement = float(std::fabs(firstTime - lastTime) / double(count - 1));
      p.StartTime = firstTime;
      p.TimeRange = float(count) * p.TimeIncrement;
    }
    if (fileTrace == 2) {
      // Relies on ProfileStart still holding the position of the first trace.
      p.TraceIncrement = float(std::fabs(p.ProfileStart - position));
      p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
      SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
    }
    if (fileTrace == p.NumberOfTraces) {
      p.ProfileStart = -position;
      p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
      SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
    }
    return true;
  }

  bool ThreeColumnTrace(int32_t n) {
    ProfileState& p = Profile;
    ClearTraceData();
    std::string line;
    // The trial counts the lines itself, so a count from an earlier import must not remain.
    if (firstPass_) p.NumberOfSamples = 0;
    // One heading line stands before the first trace and has to be passed on both readings of it.
    if (firstPass_ || n == 1) ReadTextFileLine(text_, line);
    double previousTime = 0, position = 0, time = 0, value = 0;
    int32_t lines = 0, numbers = 0;
    const int32_t wanted = p.NumberOfSamples;
    while ((firstPass_ || lines < wanted) && ReadTextFileLine(text_, line)) {
      size_t pos = 0;
      // An empty item keeps the value of the line before.
      auto take = [&](double& v) {
        // A semicolon separates too, but a run of separators is skipped as one, so two semicolons
        // in a row do not make an empty item; items are missing only at the end of a line.
        const std::string item = NextItem(line, pos, true);
        double parsed = 0;
        if (!item.empty() && TryParseReal(item, parsed)) {
          v = parsed;
          ++numbers;
        }
      };
      take(position);
      take(time);
      take(value);
      ++lines;
      if (firstPass_) {
        if (lines == 2) p.TimeIncrement = float(time - previousTime);
        // A time that steps back belongs to the next trace. Leaving before the count is updated
        // keeps that line out: times 0, 0.5, 1, 0 give 3 samples. Equal times do not end the
        // trace.
        if (lines >= 2 && time < previousTime) break;
        p.NumberOfSamples = uint16_t(std::min(lines, kMaxSamples));
        p.ProfileStart = position;
      } else if (n == 2 && lines == 1) {
        // ProfileStart comes from the trace before, so the spacing is known once the first line of
        // trace 2 is read. Spacing 0 marks the increment as missing.
        p.TraceIncrement = float(position - p.ProfileStart);
        Import.ImportTraceIncrementMissing = p.TraceIncrement == 0;
        Import.ImportReadTraceIncrement = p.TraceIncrement != 0;
        if (p.TraceIncrement != 0) {
          p.ProfileEnd = p.ProfileStart + p.TraceIncrement;
          SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
        }
      }
      previousTime = time;
      // The trial may run past kMaxSamples lines when the time does not step back, hence the
      // bound.
      if (lines <= kMaxSamples) TraceData[size_t(lines)] = float(value) * p.InputValueScaling;
    }
    if (numbers == 0) return NoNumber();
    SetBareTraceHeader(n);
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    // Shot and receiver share the position of the last line read.
    h.ShotX = h.ReceiverX = position;
    return true;
  }

  std::ifstream text_;
  int32_t tracesPerLine_ = 1;
  int32_t code_ = 30;
  // True only during the trial read in OpenInput. It lets the formats set their counts and keeps
  // NoNumber from taking an empty first trace for the end of the file.
  bool firstPass_ = false;
  bool ended_ = false;  // only blank lines were left
  // This and line_ are members so that their memory is reused from trace to trace.
  std::vector<double> values_;
  std::string line_;
};

}  // namespace

// Returns how many runs were real numbers, which can be less than the size of Values: a run that
// does not parse is stored as 0 to keep later samples in their places. MatrixTrace treats a result
// of 0 as no trace.
size_t SplitAsciiMatrixLine(const std::string& Line, std::vector<double>& Values) {
  Values.clear();
  size_t numbers = 0;
  size_t at = 0;
  bool end = false;
  // Starts as a blank so that the first pass of the skipping loop loads the first character.
  char current = ' ';
  auto next = [&] {
    if (at < Line.size())
      current = Line[at++];
    else
      end = true;
  };
  while (!end && current != '\r' && current != '\n') {
    while (!end && !IsNumberChar(current) && current != '\r' && current != '\n') next();
    // The number is parsed where it stands in the line, not copied a character at a time.
    size_t from = at, to = at;
    if (!end && IsNumberChar(current)) {
      // The index already stands one past the current character, so the run starts one before it.
      from = at - 1;
      while (at < Line.size() && IsNumberChar(Line[at])) ++at;
      to = at;
      next();
    }
    // Separators and blanks after a line's last number (as spreadsheets
    // write them) end the line: they hold no further sample.
    if (from == to) break;
    double v = 0;
    if (MatrixNumber(Line.data() + from, Line.data() + to, v)) ++numbers;
    Values.push_back(v);
  }
  return numbers;
}

std::unique_ptr<ImportFormatReader> MakeAsciiReader() { return std::make_unique<AsciiReader>(); }
