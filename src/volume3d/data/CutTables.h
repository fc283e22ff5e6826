#pragma once
// The cut shift table and the normalisation areas: their files in the project
// folder, the reset and generation of the areas, and the amplitude curve of a
// block of the cube.
#include <cstdint>
#include <string>
#include <vector>

#include "state/Volume3DState.h"

constexpr int kShift3DCutEntryBytes = 20;
constexpr int kShift3DCutFileBytes = kShift3DCutEntries * kShift3DCutEntryBytes;  // 2,000
constexpr int kNormalize3DCutAreaBytes = 36;
constexpr int kNormalize3DCurveBytes = kNormalizeCurveLength * 4;  // 262,148

// "shift3DCuts.fil" and "normalize3DCuts.fil" of the project folder.
std::string Shift3DCutsFileName();
std::string Normalize3DCutsFileName();

// Writers report failure through their result (the files are replaced only
// when written whole). Readers leave every table as it was when the file
// cannot be opened, and also when it is shorter than its records promise;
// that case is said in a message.
bool SaveShift3DCuts(const std::string& FileName);
bool LoadShift3DCuts(const std::string& FileName);
bool SaveNormalize3DCuts(const std::string& FileName);
bool LoadNormalize3DCuts(const std::string& FileName);

// Areas 0..10 emptied (x and y 0..0, z 1..CubeNZ, factor 1, curve values
// 0..CubeNZ cleared; smooth ranges kept) and the constant mode chosen.
void ResetNormalize3DCutTable();
// "normalize 3D cuts" switched on: every area gets its curve buffer; when one
// was created the table is reset. True when it reset.
bool PrepareNormalize3DCurves();
// "generate" for area n on the cube; true when its factor was set.
bool GenerateNormalize3DCutArea(int32_t n, const TCube3D& Cube);

// Mean absolute amplitude per sample over columns xStart..xEnd, yStart..yEnd
// and samples zStart..zEnd of the cube (Curve[1..n]); Mean the average of the
// curve. Mode 1 takes all samples and smooths the curve by a running median
// of Window time units. Envelope replaces each column by its envelope first.
void ComputeCubeAmplitudeCurve(const TCube3D& Cube, std::vector<float>& Curve, int32_t xStart, int32_t xEnd,
                               int32_t yStart, int32_t yEnd, int32_t zStart, int32_t zEnd, int32_t Mode,
                               float Window, bool Envelope, double& Mean);
