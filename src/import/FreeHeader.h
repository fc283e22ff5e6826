#pragma once
// The free binary formats ("FREE 8BIT" ... "FREE 64BIT FP") carry a file
// header and trace headers of a size typed in the dialog.
#include <cstdint>
#include <string>

#include "core/TraceFile.h"

constexpr int32_t kMaxFreeHeaderBytes = 200000;

// Reads and drops ByteCount bytes when 0 < ByteCount <= 200,000; other sizes
// skip nothing.
void SkipFreeHeader(RecordFile& File, int32_t ByteCount);

// The header sizes typed in the dialog ("fileheader", "traceheader") checked
// against the input of InputBytes bytes: a size below 0 or above Capacity,
// or headers that leave no room for a trace of TraceBytes bytes, cannot be
// the file's. Empty when they can; else the message that names the edit,
// the value and the file. Unit says what the sizes count ("bytes", "lines").
std::string FreeHeaderSizeProblem(int32_t FileHeader, int32_t TraceHeader, int64_t TraceBytes, int64_t InputBytes,
                                  int64_t Capacity, const std::string& Unit, const std::string& InputName);
