#pragma once
// Placing the profiles of a conversion run: sideways or along the line by the
// line distance, or from a geometry file with one line per recording; the
// lines of the multi-component list; and the packed date of RADAN headers.
#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kGeometryFileLineLimit = 5000;
constexpr int32_t kMaxComponentAngles = 64;

// Tokens: recording name, direction axis, constant axis, direction start and
// end, constant start and end, optional manual file name, optional comment
// (the rest of the line from the blank or tab after token 8). Error := False
// only when tokens 1 to 7 were all present and valid. Comment keeps its value
// when the line has no comment.
void ParseGeometryLine(const std::string& Line, std::string& FileName, char& DirectionAxis, bool& Error,
                       std::string& Comment, std::string& ManualName, double& ConstantEnd, double& ConstantStart,
                       double& DirectionEnd, double& DirectionStart, char& ConstantAxis);
// File name, two numbers, a count n (at most 64) and n angles into
// Angles[1..n]. An empty line changes nothing and is no error.
void ParseMultiComponentLine(const std::string& Line, std::string& FileName, double& FirstValue, bool& Error,
                             std::array<double, kMaxComponentAngles + 1>& Angles, int32_t& Count,
                             double& SecondValue);
// Before a "geometry file" run: every chosen input file must be named in the
// geometry file (letter case aside) and every line must parse.
void CheckGeometryFileNames(bool& Error, const std::string& GeometryFileName);
// Sets the geometry of the profile about to be converted by the sequence Mode
// (ImportCombineMode); Line is the line of a "geometry filelist" run.
void ReadGeometryFile(const std::string& Mode, const std::string& GeometryFileName, const std::string& InputFileName,
                      const std::string& Line, bool& Error, float& LineDistanceRef);
// DateOfAcquisition := "yyyy-mm-dd hh:mm:ss" from the DOS date and time word
// (little-endian, time in the low half).
void DecodeRadanDate(const uint8_t PackedDate[4]);
