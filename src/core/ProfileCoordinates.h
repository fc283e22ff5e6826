#pragma once
// Keeps the line's start and end coordinates, its position along and across the
// line, the trace count and the trace increment consistent.
#include <cstdint>

void UpdateProfileCoordinates(bool SetEnd);
void AdjustProfileCoordinates(bool KeepEnd);
void TraceIncrementFromCoordinates();
void SetTraceIncrementFromLength(int32_t& TraceCount);
void CheckProfileCoordinateRanges();
void GetProfileDirectionRange(double& StartValue, double& EndValue);
void SetProfileDirectionRange(double StartValue, double EndValue);
// A step's output: the line, its start kept, ends where its traces, one
// increment apart, end.
void EndProfileAtLastTrace();
void GetProfileConstantRange(double& StartValue, double& EndValue);
void SetProfileConstantRange(double StartValue, double EndValue);
void ShiftProfileConstantRange(float Delta);
