/*
 * Hands one list of field widths to the shared layout reader and passes the calibration it
 * collected on to the caller's references.
 */
#include "import/DmtHeader.h"

bool ReadDmtHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                   float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                   float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount) {
  BgrCalibration v;
  std::vector<std::string> f;
  const bool fits = ReadBgrNewLayout(File, CopyFile, CopyOn, {34, 12, 6, 12, 5, 116, 16, 16, 16, 16, 16, 16, 16, 4},
                                     true, GainWindows, v, f);
  // Cleared after the read, so nothing the reader stored in these entries survives, even when the
  // check failed.
  for (size_t w = 1; w <= kBgrGainWindows; ++w) GainWindows[w][2] = GainWindows[w][3] = 0;
  v.Return(GainOffsetB, GainOffsetA, CalibrationOffset, CalibrationZero, CalibrationFactor, FloatSamples, StackCount);
  GainMode = true;
  return fits;
}
