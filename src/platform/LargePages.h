#pragma once
// Blocks of tens of megabytes (whole profiles, cubes) on the machine's large
// pages where the kernel gives them: a fresh block then faults in a few dozen
// times instead of thousands of times, which cost more than reading the file
// into it.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// An allocator that leaves trivial elements uninitialised where a vector
// would value-initialise them, so that growing a large block writes nothing:
// its pages are first touched by whoever fills them.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() noexcept = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// v := n elements left as they were or uninitialised (v's allocator must not
// initialise them), in a fresh block advised for large pages when v's own
// block is too small. The caller writes every element it needs.
template <class T>
void ResizeOnLargePages(std::vector<T, DefaultInitAllocator<T>>& v, size_t n) {
  if (v.capacity() < n) {
    std::vector<T, DefaultInitAllocator<T>>().swap(v);
    v.reserve(n);
    AdviseLargePages(v.data(), n * sizeof(T));
  }
  v.resize(n);
}
