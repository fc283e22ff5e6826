#pragma once
// The 1024-byte text header of the BGR and DMT radar recordings: fixed-width
// fields, each followed by a separator byte, whose widths depend on the
// variant. The variants' readers are in BgrEmrHeader ... BgrBhruHeader.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"

constexpr int kBgrHeaderBytes = 1024;
constexpr int kBgrGainWindows = 16;
constexpr int kBgrTimeBlockBytes = 16;

// Gain windows [1..16], each start time, end time, gain 1, gain 2, gain 3 and
// a last value at [0..5].
using BgrGainWindows = std::array<std::array<int32_t, 6>, kBgrGainWindows + 1>;

// The fields of one header, [1..count] (zero bytes read as blanks). Every
// byte read, separators included, goes to CopyFile when CopyOn.
std::vector<std::string> ReadBgrFields(RecordFile& File, RecordFile& CopyFile, bool CopyOn,
                                       const std::vector<int>& Widths);
// A field's number, or that of its characters before the first one that does
// not fit; false when not even the first fits (or the field is blank).
bool BgrNumber(const std::string& Field, double& Value);
double BgrNumberOrZero(const std::string& Field);
// Fields 10 and 12 to 17: distance, source-receiver distance and the shot and
// receiver positions of CurrentTraceHeader.
void TakeBgrPositions(const std::vector<std::string>& Fields);
// Count windows of 19 characters from the start of a field.
void TakeBgrGainWindows(const std::string& Field, int32_t Count, BgrGainWindows& Windows);
// Gain and calibration values of the BGREMRNEW layout, which BGREMRHELI and
// DMTKR share.
struct BgrCalibration {
  float GainOffsetA = 0, GainOffsetB = 0;
  float CalibrationFactor = 0, CalibrationZero = 0, CalibrationOffset = 0;
  bool FloatSamples = false;
  int32_t StackCount = 0;
  // Into the readers' out arguments.
  void Return(float& OffsetB, float& OffsetA, float& CalOffset, float& CalZero, float& CalFactor, bool& Floats,
              int32_t& Stack) const {
    OffsetB = GainOffsetB;
    OffsetA = GainOffsetA;
    CalOffset = CalibrationOffset;
    CalZero = CalibrationZero;
    CalFactor = CalibrationFactor;
    Floats = FloatSamples;
    Stack = StackCount;
  }
};
// A header of the BGREMRNEW layout, whose first 45 fields BGREMRHELI and
// DMTKR share; Tail: the widths of the variant's fields after them. Reads
// the positions, fields 21 to 23, 29, 32, 34, 37 to 42 (41, 42: start time
// and samples into the profile and CurrentTraceHeader) and, with
// RecordAndCmp, fields 7 (field record number + 1) and 20 (CMP x x 0.1).
// False, after the check message, when the sample count cannot be right.
bool ReadBgrNewLayout(RecordFile& File, RecordFile& CopyFile, bool CopyOn, const std::vector<int>& Tail,
                      bool RecordAndCmp, BgrGainWindows& Windows, BgrCalibration& Values,
                      std::vector<std::string>& Fields);
// Field 7 (field record number + 1) and field 20 (CMP x x 0.1).
void TakeBgrRecordAndCmp(const std::vector<std::string>& Fields);

// False, after the check message, when the sample count is below 1 or above
// 65,000, the trace does not fit the rest of File, or the time range, time
// increment or start time read before is not a finite number.
bool BgrHeaderValuesFit(RecordFile& File, int64_t Count, bool FloatSamples);

// The 16-byte time block before each trace of "BGREMRHELI" recordings: the
// time into CurrentTraceHeader; SampleNumber: its sample number, -1 when it
// has fewer than two digits without its leading zeros.
bool ReadBgrTimeBlock(RecordFile& File, int32_t& SampleNumber);
