#include "geometry/ParallelChunks.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr size_t kItemsPerWorker = 2048;
constexpr int kMaxWorkers = 8;

}  // namespace

int ChunkWorkers(size_t Count) {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  return int(std::clamp<size_t>(Count / kItemsPerWorker, 1, size_t(std::min(cores, kMaxWorkers))));
}

void ForEachChunk(size_t Count, int Workers, const std::function<void(size_t, size_t, int)>& Work) {
  Workers = std::max(1, Workers);
  const size_t chunk = (Count + size_t(Workers) - 1) / size_t(Workers);
  std::vector<std::thread> threads;
  for (int w = 1; w < Workers; ++w) {
    const size_t begin = std::min(Count, size_t(w) * chunk), end = std::min(Count, begin + chunk);
    if (begin < end) threads.emplace_back(Work, begin, end, w);
  }
  Work(0, std::min(Count, chunk), 0);
  for (std::thread& t : threads) t.join();
}
