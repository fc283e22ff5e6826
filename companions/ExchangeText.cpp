/*
 * Turns exchange text into lines, paths, numbers and raster blocks, and wraps a program's run so
 * that a failure ends as a log line and a non-zero exit code. The number parsers answer false and
 * leave the refusal to the caller, while the file readers throw CompanionRefusal, which
 * RunCompanionTask catches. RasterTextFile loads the whole file and keeps one forward-only
 * position, so blocks have to be read in file order.
 */
#include <algorithm>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ExchangeText.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
  // Only blanks and tabs count. For text of blanks alone, a reaches b, the second loop stops at
  // once and the result is empty.
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return text.substr(a, b - a);
}

// Messages of the linked workbench code go to the log; errors make the run fail.
class LoggingPrompter : public Prompter {
 public:
  LoggingPrompter(fs::path folder, std::string program) : folder_(std::move(folder)), program_(std::move(program)) {}
  // Read by RunCompanionTask after the task: an error message turns a returned 0 into 1.
  bool sawError = false;
  void message(PromptKind kind, const std::string& text, PromptButton) override {
    if (kind == PromptKind::Error) sawError = true;
    AppendCompanionLog(folder_, program_, text);
  }
  bool askYesNo(const std::string& text) override {
    AppendCompanionLog(folder_, program_, text + " (answered no)");
    return false;
  }
  PromptAnswer askYesNoCancel(const std::string& text) override {
    AppendCompanionLog(folder_, program_, text + " (answered cancel)");
    return PromptAnswer::Cancel;
  }
  bool inputText(const std::string&, const std::string&, std::string&) override { return false; }

 private:
  fs::path folder_;
  std::string program_;
};

}  // namespace

std::vector<std::string> ReadExchangeLines(const fs::path& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CompanionRefusal(std::string("cannot read the ") + what + " " + file.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves CR in the line on every platform, so one is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // getline stops at the end of the file as well as on a read failure; only bad() tells the
  // failure apart.
  if (in.bad()) throw CompanionRefusal(std::string("error reading the ") + what + " " + file.string());
  return lines;
}

fs::path ExchangePath(const std::string& stored) {
  return ResolveCaseInsensitive(FromStoredName(Trimmed(stored)));
}

namespace {

template <typename Number>
bool ParseWhole(const std::string& text, Number& value) {
  // from_chars ignores the locale but accepts neither blanks nor a leading "+", hence the trimming
  // and the skip. Reaching last is what rejects "12x"; value may already hold 12 by then, so use
  // it only after true.
  const std::string t = Trimmed(text);
  if (t.empty()) return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (*first == '+') ++first;
  const auto r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

bool ParseExchangeReal(const std::string& text, double& value) { return ParseWhole(text, value); }

bool ParseExchangeInteger(const std::string& text, int64_t& value) { return ParseWhole(text, value); }

RasterTextFile::RasterTextFile(const fs::path& file) : name_(file.string()) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CompanionRefusal("cannot read the raster file " + name_);
  std::ostringstream all;
  all << in.rdbuf();
  text_ = all.str();
  size_t end = text_.find('\n');
  if (end == std::string::npos) end = text_.size();
  size_t length = end;
  if (length > 0 && text_[length - 1] == '\r') --length;
  // A full line is 120 or 80 characters: 120 % 12 is 0 and gives 12, 80 % 12 is 8 and gives 8. An
  // empty file gets 12.
  width_ = length % 12 == 0 ? 12 : 8;
}

bool RasterTextFile::NextLine(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  size_t stop = end;
  if (stop > pos_ && text_[stop - 1] == '\r') --stop;
  // The view points into text_ and lives no longer than this object. Without a final LF, pos_ ends
  // one past the size, which the test at the top still catches.
  line = std::string_view(text_).substr(pos_, stop - pos_);
  pos_ = end + 1;
  return true;
}

void RasterTextFile::ReadBlock(float* values, int64_t rows) {
  const size_t w = size_t(width_);
  int64_t k = 0;
  while (k < rows) {
    std::string_view line;
    if (!NextLine(line)) throw CompanionRefusal("raster file " + name_ + " ends early");
    // Each block starts on a new line: 23 rows are read as lines of 10, 10 and 3 fields.
    const int64_t fields = std::min<int64_t>(10, rows - k);
    if (line.size() != size_t(fields) * w)
      throw CompanionRefusal("raster file " + name_ + ": a line is not " + std::to_string(fields) + " fields of " +
                             std::to_string(width_) + " characters");
    for (int64_t f = 0; f < fields; ++f) {
      std::string_view field = line.substr(size_t(f) * w, w);
      while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
      // Parsed as double and then narrowed, so 1e-50, too small for float, becomes 0 instead of an
      // out-of-range refusal.
      double v = 0;
      const char* first = field.data();
      const char* last = field.data() + field.size();
      if (first < last && *first == '+') ++first;
      const auto r = std::from_chars(first, last, v);
      if (field.empty() || r.ec != std::errc() || r.ptr != last)
        throw CompanionRefusal("raster file " + name_ + ": \"" + std::string(line.substr(size_t(f) * w, w)) +
                               "\" is not a number");
      values[k++] = float(v);
    }
  }
}

void RasterTextFile::SkipBlocks(int64_t count, int64_t rows) {
  // Goes through ReadBlock, so skipped values are parsed too and a bad number among them also
  // refuses.
  std::vector<float> column(static_cast<size_t>(rows));
  for (int64_t b = 0; b < count; ++b) ReadBlock(column.data(), rows);
}

void AppendCompanionLog(const fs::path& folder, const std::string& program, const std::string& text) {
  {
    // Opened and closed for each message. A log that cannot be opened is passed over, and the
    // error output still gets the text.
    std::ofstream log(folder / (program + ".log"), std::ios::app | std::ios::binary);
    if (log) log << program << ": " << text << "\n";
  }
  // The workbench shows the last of these lines when the run fails.
  std::cerr << program << ": " << text << std::endl;
}

int RunCompanionTask(const std::string& program, int (*task)(const fs::path& folder)) {
  // A workbench that ended before this run leaves no reader of the error
  // output; the run still finishes.
  std::signal(SIGPIPE, SIG_IGN);
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  if (ec) return 1;
  LoggingPrompter prompter(folder, program);
  Prompter* previous = SetPrompter(&prompter);
  // Stays 1 when the task throws, since only a normal return overwrites it. CompanionRefusal is
  // itself a std::exception, so its handler has to come first.
  int code = 1;
  try {
    code = task(folder);
    if (code == 0 && prompter.sawError) code = 1;
  } catch (const CompanionRefusal& refusal) {
    AppendCompanionLog(folder, program, std::string("refused: ") + refusal.what());
  } catch (const std::exception& e) {
    AppendCompanionLog(folder, program, std::string("failed: ") + e.what());
  }
  // Reached after a failure as well; the prompter is a local object and must not stay registered
  // once this function returns.
  SetPrompter(previous);
  if (code == 0) AppendCompanionLog(folder, program, "finished");
  return code;
}
