/*
 * Answers questions about memory and disk space from sysinfo, the control group files and statvfs.
 * CurrentSystemInfo gives the object installed last, or g_real when there is none. The installed
 * object is not owned here, so it must live until another one replaces it.
 */
#include <fstream>
#include <string>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include "platform/SystemInfo.h"

namespace {

class RealSystemInfo : public SystemInfo {
 public:
  uint64_t totalMemory() override {
    struct sysinfo si {};
    if (sysinfo(&si) != 0) return 0;
    return uint64_t(si.totalram) * si.mem_unit;
  }
  uint64_t availableMemory() override {
    struct sysinfo si {};
    if (sysinfo(&si) != 0) return 0;
    // Memory in the page cache is not counted, only free and buffer memory.
    return (uint64_t(si.freeram) + si.bufferram) * si.mem_unit;
  }
  std::optional<uint64_t> memoryLimit() override {
    // cgroup v2 first, then v1; "max" or an absurd v1 value means no limit.
    for (const char* file : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
      std::ifstream in(file);
      std::string text;
      // A file that does not exist fails here too, and the next one is tried.
      if (!(in >> text) || text == "max") continue;
      try {
        const uint64_t value = std::stoull(text);
        if (value > 0 && value < (uint64_t(1) << 60)) return value;
      } catch (...) {
      }
    }
    return std::nullopt;
  }
  std::optional<uint64_t> freeSpace(const std::filesystem::path& path) override {
    std::error_code ec;
    std::filesystem::path p = path.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(path, ec);
    // For /data/new/out with only /data present, the question is put for /data.
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
      // The root is its own parent; without this the loop might not end.
      if (p == p.parent_path()) break;
      p = p.parent_path();
    }
    struct statvfs st {};
    if (statvfs(p.c_str(), &st) != 0) return std::nullopt;
    return uint64_t(st.f_bavail) * st.f_frsize;
  }
};

RealSystemInfo g_real;
SystemInfo* g_info = nullptr;

}  // namespace

SystemInfo& CurrentSystemInfo() { return g_info ? *g_info : g_real; }
SystemInfo* SetSystemInfo(SystemInfo* info) {
  SystemInfo* old = g_info;
  g_info = info;
  return old;
}
