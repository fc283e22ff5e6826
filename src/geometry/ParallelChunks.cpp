/*
 * Splits a loop into chunks that a fixed set of threads and the caller take from a shared counter.
 * ForEachChunk publishes the loop under the mutex and raises generation_, which wakes the threads
 * in Serve; it returns once each of them has reported back.
 */
#include <algorithm>

#include "geometry/ParallelChunks.h"

namespace {

constexpr size_t kItemsPerWorker = 2048;
constexpr size_t kItemsPerChunk = 1024;
constexpr int kMaxWorkers = 8;

}  // namespace

int WorkersFor(size_t Count) {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // 10000 items give 10000 / 2048 = 4 workers if there are that many cores.
  return int(std::clamp<size_t>(Count / kItemsPerWorker, 1, size_t(std::min(cores, kMaxWorkers))));
}

WorkerPool::WorkerPool(int Workers) {
  for (int w = 1; w < Workers; ++w) threads_.emplace_back(&WorkerPool::Serve, this, w);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::TakeChunks(int worker) {
  for (;;) {
    // Each fetch_add hands out a different start: 2500 items become 0-1024, 1024-2048 and
    // 2048-2500.
    const size_t begin = next_.fetch_add(chunk_);
    if (begin >= count_) return;
    (*work_)(begin, std::min(count_, begin + chunk_), worker);
  }
}

void WorkerPool::Serve(int worker) {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations keeps a thread from serving one loop twice.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    TakeChunks(worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

void WorkerPool::ForEachChunk(size_t Count, const std::function<void(size_t, size_t, int)>& Work) {
  if (threads_.empty() || Count <= kItemsPerChunk) {
    if (Count) Work(0, Count, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &Work;
    count_ = Count;
    chunk_ = kItemsPerChunk;
    next_ = 0;
    // Counts threads, not chunks, so work_ stays valid until the last one has left TakeChunks.
    pending_ = int(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
  TakeChunks(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
}
