#include "import/BgrHeliHeader.h"

bool ReadBgrHeliHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                       float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                       float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount,
                       float& CalibrationOffset2, float& CalibrationZero2, float& CalibrationFactor2) {
  std::vector<int> widths = BgrNewLayoutWidths();
  widths.insert(widths.end(), {130, 14, 6, 14, 5, 16, 16, 16, 16, 16, 16, 16, 16, 4});
  const std::vector<std::string> f = ReadBgrFields(File, CopyFile, CopyOn, widths);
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
  CalibrationFactor2 = float(BgrNumberOrZero(f[47]));
  CalibrationZero2 = float(BgrNumberOrZero(f[48]));
  CalibrationOffset2 = float(BgrNumberOrZero(f[49]));
  GainMode = false;
  return fits;
}
