#pragma once
// Whole-profile steps in the f-k domain besides the filters: constant-velocity
// Stolt migration of a profile (whole or ensemble by ensemble) and of a 3D
// file, and the radar antenna's directional sensitivity shown, applied or
// compensated.
#include <array>
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

// "fk migration (Stolt)": Value1 the time-scaling factor, Value2 the velocity,
// Value3/Value4 the migrated time window; Param1 1 migrates each ensemble
// on its own. One-trace ensembles pass unchanged.
void StoltMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// "3D-fk migration": Value1 scaling, Value2 velocity; Param2 1 weights the
// result by the 3D diffraction semblance (Value3 width, Value4 frequency).
void FKMigration3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// The antenna's relative sensitivity at 37 angles (radians) from -90 to +90
// degrees in steps of 5.
struct TAntennaPatternPoint {
  float Angle = 0, Value = 0;
};
const std::array<TAntennaPatternPoint, 37>& AntennaPatternTable();
// Sensitivity of the antenna at angle Theta (radians) from the table: linear
// between its points, extrapolated beyond +-90 degrees.
float AntennaSensitivity(float Theta);

// Multiplies (or, Divide, compensates) Transform.TransformArray by the
// sensitivity of each coefficient's propagation angle at medium velocity v.
void ApplyAntennaCharacteristic(int32_t nx, int32_t nt, bool Divide, float dk, float df, float v, bool LinearRule);

// "fk-antenna char.": Param1 0 shows the sensitivity as an f-k image, 1
// multiplies the data by it, 2 divides; Param2 1 the "lin.interpol." rule;
// Value1 the medium velocity.
void FKAntennaCharacteristic(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
