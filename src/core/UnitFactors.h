#pragma once
// Conversion factors and unit captions derived from the profile's distance and
// time keywords.
#include <string>

void DimensionFactors(float& DistanceFactor, float& TimeFactor, std::string& UnitCaption, bool Direct);
// The same factors unrounded: the form for a sample, trace or row index taken
// from a time, distance or velocity (a single 0.001 lies above 0.001).
void DimensionFactors(double& DistanceFactor, double& TimeFactor, std::string& UnitCaption, bool Direct);
void SlownessDimensionFactors(float& DistanceFactor, float& TimeFactor, std::string& UnitCaption, bool Direct);
void DistanceUnitsPerMeter(float& Factor);
void DistanceUnitsPerBaseUnit(float& Factor);
void TimeUnitsPerBaseTime(float& Factor);
void TimeFactorToMsOrNs(float& Factor);
void FrequencyUnitsPerBaseFrequency(float& Factor);
void FrequencyToPeriodFactor(float& Factor);

// A radar time unit: nanoseconds in any of their spellings, or picoseconds.
// Velocity rasters on such profiles may hold relative permittivities.
bool IsRadarTimeUnit(const std::string& TimeUnit);

// A unit of length the factors know ("MM", "CM", "METER", "INCH", "FOOT").
bool IsLengthUnit(const std::string& DistanceUnit);
