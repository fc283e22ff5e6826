#pragma once
// The text lines at the start of ABEM recordings (traces from byte 2048).
#include <cstdint>
#include <istream>

void ReadAbemHeader(std::istream& HeaderFile, float& ShotPos, float& FirstReceiver, int32_t& TraceCountOut,
                    float& LastReceiver);
