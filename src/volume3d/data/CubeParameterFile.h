#pragma once
// "Cube3DPar.txt" of the project: the view of the rotatable cube and the three
// points of the individual cut, one integer a line.
#include <array>
#include <cstdint>
#include <string>

constexpr int kCubeParameterLines = 18;
constexpr char kCubeParameterFileName[] = "Cube3DPar.txt";

// [1..18]: angles x, y, z; scales x, y, z; magnification; the nine cut
// points; the tolerance; 1 when z is flipped.
using TCubeParameters = std::array<int32_t, kCubeParameterLines + 1>;

std::string CubeParameterFilePath();
// False when the file cannot be written (nothing is reported).
bool WriteCubeParameterFile(const std::string& path, const TCubeParameters& values);
// The number of leading lines read as integers (0 when the file does not open);
// reading stops at the first line that is no integer.
int ReadCubeParameterFile(const std::string& path, TCubeParameters& values);
