#pragma once
// Shared by the benchmarks: a scratch folder removed at exit and the plain
// reference read every profile benchmark reports beside its own figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace bench {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Root() const { return root_; }
  std::string File(const std::string& name) const { return (root_ / name).string(); }

 private:
  std::filesystem::path root_;
};

inline BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// Reads the whole file into a new block per iteration with pread.
inline void PlainReadIntoMemory(benchmark::State& state, const std::string& name) {
  const size_t bytes = std::filesystem::file_size(name);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes]);
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    while (fd >= 0 && done < bytes) {
      ssize_t n = ::pread(fd, block.get() + done, bytes - done, off_t(done));
      if (n <= 0) break;
      done += size_t(n);
    }
    if (fd >= 0) ::close(fd);
    if (done != bytes) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace bench
