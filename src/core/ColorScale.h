#pragma once
// The colour scale (PlotScale around AmplitudeZeroLevel) and the colour range
// (PointMinValue .. PointMaxValue) describe the same mapping: 4096 units of
// (amplitude - zero level) x PlotScale span the palette.

// True: range to scale; false: scale to range.
void SyncColorScaleAndRange(bool RangeToScale);

// The automatic colour range of a profile whose samples run from Minimum to
// Maximum (AutoScale): made symmetric around 0 with AutoScaleSymmetry, then
// the zero level and PlotScale follow as from a typed range.
void ApplyAutomaticColorRange(float Minimum, float Maximum);
