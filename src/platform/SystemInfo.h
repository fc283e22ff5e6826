#pragma once
// Machine facts the program asks for: memory for the "80 % of memory" rule and
// free disk space for the "not enough space on disk" checks. Tests install a
// FakeSystemInfo to play small or full machines.
#include <cstdint>
#include <filesystem>
#include <optional>

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual uint64_t totalMemory() = 0;
  virtual uint64_t availableMemory() = 0;
  // The memory limit of the control group the program runs in, when one is
  // set; a machine's total says nothing about what a container may use.
  virtual std::optional<uint64_t> memoryLimit() { return std::nullopt; }
  // Free bytes on the file system holding `path` (or its nearest existing
  // parent); nullopt when it cannot be determined.
  virtual std::optional<uint64_t> freeSpace(const std::filesystem::path& path) = 0;
};

SystemInfo& CurrentSystemInfo();
// nullptr restores the real machine; returns the one installed before.
SystemInfo* SetSystemInfo(SystemInfo* info);

class FakeSystemInfo : public SystemInfo {
 public:
  uint64_t total = 16ull << 30;
  uint64_t available = 8ull << 30;
  std::optional<uint64_t> free = 100ull << 30;
  std::optional<uint64_t> limit;
  int freeSpaceQueries = 0;

  uint64_t totalMemory() override { return total; }
  uint64_t availableMemory() override { return available; }
  std::optional<uint64_t> memoryLimit() override { return limit; }
  std::optional<uint64_t> freeSpace(const std::filesystem::path&) override {
    ++freeSpaceQueries;
    return free;
  }
};

class ScopedFakeSystemInfo {
 public:
  ScopedFakeSystemInfo() : previous_(SetSystemInfo(&fake_)) {}
  ~ScopedFakeSystemInfo() { SetSystemInfo(previous_); }
  FakeSystemInfo* operator->() { return &fake_; }

 private:
  FakeSystemInfo fake_;
  SystemInfo* previous_;
};
