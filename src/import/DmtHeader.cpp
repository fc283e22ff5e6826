#include "import/DmtHeader.h"

bool ReadDmtHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                   float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                   float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount) {
  std::vector<int> widths = BgrNewLayoutWidths();
  widths.insert(widths.end(), {34, 12, 6, 12, 5, 116, 16, 16, 16, 16, 16, 16, 16, 4});
  const std::vector<std::string> f = ReadBgrFields(File, CopyFile, CopyOn, widths);
  TakeBgrRecordAndCmp(f);
  TakeBgrPositions(f);
  BgrCalibration v;
  const bool fits = TakeBgrNewLayoutFields(File, f, GainWindows, v);
  for (size_t w = 1; w <= kBgrGainWindows; ++w) GainWindows[w][2] = GainWindows[w][3] = 0;
  GainOffsetA = v.GainOffsetA;
  GainOffsetB = v.GainOffsetB;
  CalibrationFactor = v.CalibrationFactor;
  CalibrationZero = v.CalibrationZero;
  CalibrationOffset = v.CalibrationOffset;
  FloatSamples = v.FloatSamples;
  StackCount = v.StackCount;
  GainMode = true;
  return fits;
}
