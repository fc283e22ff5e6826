#pragma once
// Independent work items of one loop spread over the cores. Each item is done
// by exactly one call, so a result never depends on the split or on thread
// timing. Chunks are small and taken by whichever thread is free, so a core
// busy with other work does not hold the loop up; the caller's thread works
// along and returns when every chunk is done.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// How many workers a loop of Count items is worth (1 for small loops).
int WorkersFor(size_t Count);

// Threads kept for the loops of one long operation, so that a loop per run of
// records does not start threads of its own each time.
class WorkerPool {
 public:
  explicit WorkerPool(int Workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return int(threads_.size()) + 1; }
  // Work(begin, end, worker) over [0, Count) in contiguous chunks; worker 0
  // is the calling thread, and no two calls run with the same worker at once.
  void ForEachChunk(size_t Count, const std::function<void(size_t, size_t, int)>& Work);

 private:
  void Serve(int worker);
  void TakeChunks(int worker);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t, size_t, int)>* work_ = nullptr;
  size_t count_ = 0, chunk_ = 0;
  std::atomic<size_t> next_{0};
  unsigned generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};
