#pragma once
// Finite-difference migration: downward continuation of a zero-offset
// section with the implicit 15-degree scheme in retarded time, over the
// velocity field of the project's VELOC0001.DAT.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// P[1..M] := the solution of -b[x] P[x-1] + e[x] P[x] - b[x] P[x+1] = r[x]
// (x = 2..M-1), (e[1] - b[1]) P[1] - b[1] P[2] = r[1] and -b[M] P[M-1] +
// (e[M] - b[M]) P[M] = r[M]; arrays from 1, M >= 2.
void SolveFDTridiagonal(int32_t M, const std::vector<float>& b, const std::vector<float>& e,
                        const std::vector<float>& r, std::vector<float>& P);

// The values and profile of "FD-migration" it can run on (Samples samples,
// Traces traces); else false after one box naming what is missing: checked
// before anything of the run is written, its velocity raster included.
bool FDMigrationValuesAccepted(const WholeFileParameters& P, int32_t Samples, int32_t Traces);

// Step "FD-migration": Value1 the main frequency, Param1 0 a continuation
// step every second time sample, else the estimated step length.
void FDMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& OutputSamples);
