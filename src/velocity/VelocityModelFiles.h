#pragma once
// 1D velocity models (".VEL") and 2D model lists (".2DM"). Rows are indexed
// 1..kVelocityModelRows; a model of Count rows has its closing row at
// Count + 1. Depths are held in the profile's distance unit (metres in the
// file).
#include <cstdint>
#include <string>
#include <vector>

#include "state/VelocityModelState.h"

// Entries 1..1024 of both arrays := 0.
void ClearVelocityModel1D(TVelocityModelArray& Values1, TVelocityModelArray& Values2);

// A missing file: "1D-velocityfile <name> not found - velocities set to 0",
// cleared arrays, Count 0, Error set; a file without a row the same with
// "1D-velocityfile <name> holds no velocities - velocities set to 0". Rows beyond the 1,024th are not read
// (with a warning). ConvertTimeUnits turns velocities per second-based ms or
// µs into per ns-like units of the profile's TimeDimension.
void ReadVelocityFile1D(const std::string& FileName, std::string& Title, TVelocityModelArray& Velocities,
                        TVelocityModelArray& Depths, std::string& Label, int32_t& Count, float& Position,
                        float& SecondValue, bool& Error, bool ConvertTimeUnits);

// Whether FileName is a 1D model ReadVelocityFile1D takes; false after one
// message ("... not found", "... holds no velocities") when it is not, so a
// command can refuse it before it replaces the model it holds.
bool CheckVelocityFile1D(const std::string& FileName);

// Writes rows 1..Count + 1. With AskOverwrite an existing file is replaced
// only on Yes. False when nothing was written; a file that cannot be created
// is reported.
bool WriteVelocityFile1D(const std::string& FileName, const std::string& Title, const TVelocityModelArray& Velocities,
                         const TVelocityModelArray& Depths, const std::string& Label, int32_t& Count,
                         float Position, float SecondValue, bool AskOverwrite);

// ModelList[1..Count] := the names of the file (at most 500, each cut to 80
// characters; element 0 unused).
void Read2DModelFile(std::vector<std::string>& ModelList, int32_t& Count, const std::string& FileName,
                     bool& Error);

// Where a name of a 2D model list lives: <project>/ROHDATA/<name>, unless the
// name carries its own absolute path.
std::string VelocityModelFilePath(const std::string& Name);

// Reads every listed model (time units converted) into the scratch arrays and
// returns the plotting extent of the list.
void Get2DModelExtent(TVelocityModelArray& Velocities, TVelocityModelArray& Depths,
                      const std::vector<std::string>& ModelList, int32_t& Count, float& XMin, float& XMax,
                      float& ZMin, float& ZMax);
