#pragma once
// The free binary formats ("FREE 8BIT" ... "FREE 64BIT FP") carry a file
// header and trace headers of a size typed in the dialog.
#include <cstdint>

#include "core/TraceFile.h"

constexpr int32_t kMaxFreeHeaderBytes = 200000;

// Reads and drops ByteCount bytes when 0 < ByteCount <= 200,000; other sizes
// skip nothing.
void SkipFreeHeader(RecordFile& File, int32_t ByteCount);
