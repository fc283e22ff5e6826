#pragma once
// Travel times of one 2D line taken out of a 3D refraction survey: receivers
// on the line, shots on one side of it within a distance.
#include <cstdint>
#include <string>
#include <vector>

struct TExtractRow {
  double Time = 0;
  int32_t Code = 0;
  double ShotX = 0, ShotY = 0, ShotZ = 0, ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0;
};

// Records of eight values (time, code, shot x y z, receiver x y z), spread
// over lines as needed; the rest of the line after the eighth is skipped.
// Stops at the end, at an empty line or at a value that is not a number.
// False (with the message) when the file cannot be opened.
bool ReadThreeDPickFile(const std::string& Name, std::vector<TExtractRow>& Rows);

// The cells of a table row: reals in 12 significant digits, the code as an integer.
std::vector<std::string> ExtractRowCells(const TExtractRow& Row);
// Cells back to a row; empty cells and non-numbers give 0, the code is rounded.
TExtractRow ExtractRowFromCells(const std::vector<std::string>& Cells);

// Replaces the window's travel times by the rows on the line at lateral
// position L (YDirection: the line runs along y and is turned onto x) whose
// shots lie within the signed deviation Dv; returns how many were taken.
int32_t ExtractTwoDTravelTimes(const std::vector<TExtractRow>& Rows, float L, float Dv, bool YDirection);
