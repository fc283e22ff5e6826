/*
 * Shrinks a block to the whole 2 MiB pages inside it and asks the kernel to back those with large
 * pages, without touching the content.
 */
#include <sys/mman.h>
#include <cstdint>

#include "platform/LargePages.h"

void AdviseLargePages(void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  if (!data || bytes < kLargePage) return;
  // Start rounds up and end rounds down: 5 MiB from address 3 MiB gives 4 to 8 MiB. A 2 MiB block
  // that is not aligned leaves nothing to ask for.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  // A refusal only leaves the small pages.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
