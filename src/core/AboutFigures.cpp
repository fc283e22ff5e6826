/*
 * Gathers memory, disk and colour figures and turns them into display text. CollectAboutFigures
 * combines the system info object, the Linux status file of the process and the allocator's own
 * count, and sends the byte counts through FormatKilobytes. No figure is kept here between calls,
 * so each call asks its sources again.
 */
#include <malloc.h>
#include <fstream>
#include <sstream>

#include "core/AboutFigures.h"
#include "core/MachineCaps.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "state/ProfileState.h"

const char* const kFullEditionText = "Vorlen-Win  1.0";
const char* const kLumox2DEditionText = "Vorlen2DLumox 1.0";
const char* const kCrossholeEditionText = "tervala testing 1.0";

namespace {

// User address space of a 64-bit Linux process (47 bits).
constexpr uint64_t kVirtualAddressSpace = uint64_t(1) << 47;

// The kernel gives VmSize in kB, hence the factor 1024. The result is 0 when the file does not
// open or has no such line.
uint64_t VirtualBytesInUse() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) {
      std::istringstream in(line.substr(7));
      uint64_t kb = 0;
      in >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

}  // namespace

std::string FormatKilobytes(uint64_t bytes) {
  const uint64_t kb = bytes / 1024;
  std::string digits = kb == 0 ? std::string() : std::to_string(kb);
  // The grouping character is the one that is not the decimal separator.
  const char group = DecimalSeparator() == ',' ? '.' : ',';
  // Working from the right keeps the remaining positions valid: 1234567 gets a mark at 4, then at
  // 1, and becomes 1,234,567.
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), 1, group);
  return digits + " KB";
}

std::string ColorsAvailableText(int32_t bitsPerPixel) {
  if (bitsPerPixel <= 7) return "16";
  if (bitsPerPixel <= 15) return "256";
  if (bitsPerPixel <= 23) return "High Color";
  return "True Color";
}

AboutFigureTexts CollectAboutFigures() {
  SystemInfo& info = CurrentSystemInfo();
  const uint64_t total = info.totalMemory();
  const uint64_t available = info.availableMemory();
  // The figures are unsigned, so a plain subtraction would wrap to a huge number if available
  // exceeded total.
  const uint64_t used = total > available ? total - available : 0;
  const uint64_t virtualUsed = VirtualBytesInUse();
  AboutFigureTexts t;
  t.PhysMem = FormatKilobytes(total);
  t.FreeRes = std::to_string(total ? used * 100 / total : 0) + " %";
  t.AvailMem = FormatKilobytes(available);
  t.TotalVirt = FormatKilobytes(kVirtualAddressSpace);
  t.AvailVirt = FormatKilobytes(kVirtualAddressSpace > virtualUsed ? kVirtualAddressSpace - virtualUsed : 0);
  const auto free = info.freeSpace(FromStoredName(Dirs.ProjectDirectory));
  t.FreeDiskSpace = FormatKilobytes(free ? *free : 0);
  t.TotalMemoryAllocated = FormatKilobytes(mallinfo2().uordblks);
  t.ColorsAvailable = ColorsAvailableText(MachineCaps.ScreenBitsPerPixel);
  return t;
}
