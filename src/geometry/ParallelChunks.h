#pragma once
// Independent work items of one loop spread over the cores. Each item is done
// by exactly one call, in no particular order, so a result never depends on
// the split or on thread timing; the caller's thread takes the first chunk and
// waits for the others.
#include <cstddef>
#include <functional>

// How many chunks a loop of Count items is worth splitting into (1 for small loops).
int ChunkWorkers(size_t Count);
// Work(begin, end, worker) over [0, Count) in Workers contiguous chunks, worker 0..Workers-1.
void ForEachChunk(size_t Count, int Workers, const std::function<void(size_t, size_t, int)>& Work);
