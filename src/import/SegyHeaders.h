#pragma once
// The two file headers of SEG-Y recordings: 3,200 bytes of EBCDIC text and
// 400 bytes of numbers (big-endian with the "swap header" switch).
#include <cstdint>
#include <string>

#include "core/TraceFile.h"

constexpr int32_t kSegyTextHeaderBytes = 3200;
constexpr int32_t kSegyFileHeaderBytes = 400;

constexpr char kSegyCheckMessage[] = "error during checking fileheader values - please check format";

// The sample formats the trace readers decode: 1 (IBM float), 2 (int32), 3
// (int16), 5 (IEEE float) and 8 (int8).
bool IsKnownSegySampleFormat(int32_t Code);
// Factor from the milliseconds of SEG-Y times (microseconds x 0.001) to the
// profile's time unit, with the "ps/ns timeincr." option.
double SegyTimeUnitFactor();
// EBCDIC to the 8-bit code of the system, in place.
void ConvertEbcdic(uint8_t* Buffer, int32_t Length);
// Reads the 40 text lines; with "read traceincr." a line holding
// "TRACE INTERVAL" gives the trace increment. LastLine: the last line read.
void ReadSegyTextHeader(std::string& LastLine, RecordFile& File, bool& IncrementFound);
// Reads the numeric header into the time increment, the sample count and the
// range, and a measurement system of metres (1) or feet (2) into the distance
// unit; SampleFormat := the data sample format code, SampleCountOut := the
// sample count before the 65,000 limit. SwapOn is the "swap header" switch:
// with "control format", a first try that finds absurd values flips it and a
// second one shows the message.
void ReadSegyHeaders(RecordFile& File, bool& Error, bool& SwapOn, bool FirstTry, int32_t& SampleFormat,
                     int32_t& SampleCountOut);
// Both headers from the start of File, and once more with the other byte order
// when the first try fails; the samples are then read in the order that worked.
// IncrementFound: the text header gave the trace increment.
void ReadSegyFileHeaders(RecordFile& File, bool& Error, int32_t& SampleFormat, int32_t& SampleCountOut,
                         std::string& LastLine, bool& IncrementFound);
