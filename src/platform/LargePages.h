#pragma once
// Blocks of tens of megabytes (whole profiles, cubes) on the machine's large
// pages where the kernel gives them: a fresh block then faults in a few dozen
// times instead of thousands of times, which cost more than reading the file
// into it.
#include <cstddef>
#include <vector>

// Asks for large pages for the whole large pages inside [data, data + bytes),
// before the block is first touched; does nothing for small blocks.
void AdviseLargePages(void* data, size_t bytes);

// v := n copies of value, in a fresh block advised for large pages when v's
// own block is too small (a block that is large enough is kept).
template <class T>
void AssignOnLargePages(std::vector<T>& v, size_t n, const T& value = T()) {
  if (v.capacity() < n) {
    std::vector<T>().swap(v);
    v.reserve(n);
    AdviseLargePages(v.data(), n * sizeof(T));
  }
  v.assign(n, value);
}
