// Comment markers of a long recording: 30,000 distinct texts given codes one
// call at a time (each call finds its text and appends it to COMMENT.FIL),
// beside writing the same lines plainly: appended one by one, each line its
// own open, write and close, as a file kept complete after every marker must
// be; and, for scale, all lines in one stream. The literal algorithm, which
// re-reads the whole file per call, runs on 3,000 texts for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "import/CommentMarkers.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

constexpr int kTexts = 30000;
constexpr int kLiteralTexts = 3000;

using bench::Folder;

std::vector<std::string> Texts(int count) {
  std::vector<std::string> texts;
  texts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) texts.push_back("marker " + std::to_string(i * 7919 % 100003) + " at trace");
  return texts;
}

std::filesystem::path CommentFile() { return Folder().Root() / "COMMENT.FIL"; }

// Texts given codes one call at a time into a fresh marker file.
void AppendCommentMarkersDistinct(benchmark::State& state) {
  const int count = int(state.range(0));
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = Folder().Root().string();
  const std::vector<std::string> texts = Texts(count);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(CommentFile());
    state.ResumeTiming();
    for (const std::string& t : texts) {
      std::string text = t;
      int32_t code = 0;
      AppendCommentMarkers(text, code, "");
      benchmark::DoNotOptimize(code);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void PlainAppendLines(benchmark::State& state) {
  const std::vector<std::string> texts = Texts(kTexts);
  const std::string name = CommentFile().string();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(CommentFile());
    state.ResumeTiming();
    for (const std::string& t : texts) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      const std::string line = t + "\r\n";
      benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
      ::close(fd);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
}

void PlainWriteLinesInOneStream(benchmark::State& state) {
  const std::vector<std::string> texts = Texts(kTexts);
  for (auto _ : state) {
    std::ofstream out(CommentFile(), std::ios::binary | std::ios::trunc);
    for (const std::string& t : texts) out << t << "\r\n";
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
}

// One call of the literal algorithm: the file read from its first line.
int32_t LiteralAppend(const std::string& text) {
  std::ifstream in(CommentFile(), std::ios::binary);
  std::string line;
  int32_t n = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++n;
    if (line == text) return 100 + n;
  }
  std::ofstream out(CommentFile(), std::ios::binary | std::ios::app);
  out << text << "\r\n";
  return 101 + n;
}

void LiteralAlgorithm3000(benchmark::State& state) {
  const std::vector<std::string> texts = Texts(kLiteralTexts);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(CommentFile());
    state.ResumeTiming();
    for (const std::string& t : texts) benchmark::DoNotOptimize(LiteralAppend(t));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLiteralTexts);
}

}  // namespace

BENCHMARK(AppendCommentMarkersDistinct)->Arg(kTexts)->Arg(kLiteralTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainAppendLines)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteLinesInOneStream)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralAlgorithm3000)->Unit(benchmark::kMillisecond);
