#pragma once
// IBM System/360 singles of single-precision samples straight from their
// bits: the bytes of IbmFloatBytes(double(Value)), without its logarithms.
#include <cstdint>

void FastIbmFloatBytes(float Value, uint8_t Bytes[4]);
// Count values, 4 bytes each.
void FastIbmFloatBlock(const float* Values, uint8_t* Bytes, int32_t Count);
