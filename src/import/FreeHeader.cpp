#include "import/FreeHeader.h"

#include <vector>

void SkipFreeHeader(RecordFile& File, int32_t ByteCount) {
  if (ByteCount <= 0 || ByteCount > kMaxFreeHeaderBytes) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(ByteCount));
  File.ReadBlock(bytes.data(), ByteCount);
}
