#include "import/BgrEmrNewHeader.h"

bool ReadBgrEmrNewHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                         float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                         float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount) {
  std::vector<int> widths = BgrNewLayoutWidths();
  widths.insert(widths.end(), {173, 16, 16, 16, 16, 16, 16, 16, 16, 4});
  const std::vector<std::string> f = ReadBgrFields(File, CopyFile, CopyOn, widths);
  TakeBgrRecordAndCmp(f);
  TakeBgrPositions(f);
  BgrCalibration v;
  const bool fits = TakeBgrNewLayoutFields(File, f, GainWindows, v);
  GainOffsetA = v.GainOffsetA;
  GainOffsetB = v.GainOffsetB;
  CalibrationFactor = v.CalibrationFactor;
  CalibrationZero = v.CalibrationZero;
  CalibrationOffset = v.CalibrationOffset;
  FloatSamples = v.FloatSamples;
  StackCount = v.StackCount;
  GainMode = v.CalibrationFactor == 0 && v.CalibrationZero == 0 && v.CalibrationOffset == 0;
  return fits;
}
