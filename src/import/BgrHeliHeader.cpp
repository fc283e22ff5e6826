/*
 * Reads the header through the shared ReadBgrNewLayout, passes the first calibration set and the
 * format values on from the parsed record, and takes the second set from the split text fields.
 */
#include "import/BgrHeliHeader.h"

bool ReadBgrHeliHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                       float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                       float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount,
                       float& CalibrationOffset2, float& CalibrationZero2, float& CalibrationFactor2) {
  BgrCalibration v;
  std::vector<std::string> f;
  const bool fits = ReadBgrNewLayout(File, CopyFile, CopyOn, {130, 14, 6, 14, 5, 16, 16, 16, 16, 16, 16, 16, 16, 4},
                                     false, GainWindows, v, f);
  v.Return(GainOffsetB, GainOffsetA, CalibrationOffset, CalibrationZero, CalibrationFactor, FloatSamples, StackCount);
  // The second set stands in the fields as factor, zero, offset, the reverse of the order of the
  // parameters.
  CalibrationFactor2 = float(BgrNumberOrZero(f[47]));
  CalibrationZero2 = float(BgrNumberOrZero(f[48]));
  CalibrationOffset2 = float(BgrNumberOrZero(f[49]));
  GainMode = false;
  return fits;
}
