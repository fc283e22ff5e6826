/*
 * Checks typed header sizes and skips the file header; the check belongs first, because
 * SkipFreeHeader silently ignores a size out of range.
 */
#include <vector>

#include "import/FreeHeader.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

void SkipFreeHeader(RecordFile& File, int32_t ByteCount) {
  if (ByteCount <= 0 || ByteCount > kMaxFreeHeaderBytes) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(ByteCount));
  File.ReadBlock(bytes.data(), ByteCount);
}

std::string FreeHeaderSizeProblem(int32_t FileHeader, int32_t TraceHeader, int64_t TraceBytes, int64_t InputBytes,
                                  int64_t Capacity, const std::string& Unit, const std::string& InputName) {
  const auto refused = [&](const char* Edit, int32_t Value) {
    return std::string(Edit) + " of " + FormatInt(Value) + " " + Unit + " does not fit import file " +
           ShownName(InputName) + " - please change";
  };
  if (FileHeader < 0 || FileHeader > Capacity || FileHeader > InputBytes) return refused("fileheader", FileHeader);
  // The test above keeps the right side from going negative. With 100 input bytes, a file header
  // of 20 and traces of 70, a trace header of 10 fits and 11 is refused.
  if (TraceHeader < 0 || TraceHeader > Capacity || int64_t(TraceHeader) + TraceBytes > InputBytes - FileHeader)
    return refused("traceheader", TraceHeader);
  return {};
}
