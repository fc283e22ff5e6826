/*
 * Leaves the decoding to ReadBgrNewLayout, adding the ten field widths that complete the 1024
 * bytes, and then derives the gain mode from the calibration values.
 */
#include "import/BgrEmrNewHeader.h"

bool ReadBgrEmrNewHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                         float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                         float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount) {
  BgrCalibration v;
  std::vector<std::string> f;
  const bool fits = ReadBgrNewLayout(File, CopyFile, CopyOn, {173, 16, 16, 16, 16, 16, 16, 16, 16, 4}, true,
                                     GainWindows, v, f);
  // Runs for a refused header too; the values were decoded before the sample count was checked.
  v.Return(GainOffsetB, GainOffsetA, CalibrationOffset, CalibrationZero, CalibrationFactor, FloatSamples, StackCount);
  GainMode = v.CalibrationFactor == 0 && v.CalibrationZero == 0 && v.CalibrationOffset == 0;
  return fits;
}
