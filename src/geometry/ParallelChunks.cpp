#include "geometry/ParallelChunks.h"

#include <algorithm>

namespace {

constexpr size_t kItemsPerWorker = 2048;
constexpr int kMaxWorkers = 8;

}  // namespace

int WorkersFor(size_t Count) {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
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

void WorkerPool::Serve(int worker) {
  unsigned seen = 0;
  for (;;) {
    const std::function<void(size_t, size_t, int)>* work;
    size_t begin, end;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      work = work_;
      begin = std::min(count_, size_t(worker) * chunk_);
      end = std::min(count_, begin + chunk_);
    }
    if (begin < end) (*work)(begin, end, worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

void WorkerPool::ForEachChunk(size_t Count, const std::function<void(size_t, size_t, int)>& Work) {
  const size_t chunk = (Count + size_t(Workers()) - 1) / size_t(Workers());
  if (threads_.empty() || Count == 0) {
    if (Count) Work(0, Count, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &Work;
    count_ = Count;
    chunk_ = chunk;
    pending_ = int(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
  Work(0, std::min(Count, chunk), 0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
}
