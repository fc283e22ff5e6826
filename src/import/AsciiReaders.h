#pragma once
// The text formats: "ASCII-MATRIX" (format code 30: one line of samples per
// trace), "ASCII-1COLUM" (31: one sample a line), "ASCII-1COLUM-VEXA" (32:
// blocks of a three-line head, one sample a line and a closing line),
// "ASCII-3D-ZELDRAN" (34: a 24-line head, then matrix lines),
// "FD-total wavefield" (35: three head lines, then 8 values of 10 characters
// a line), "ASCII-3COLUMS" (37: position, time, value a line; a falling time
// begins the next trace) and "ASCII-GEOTOMCG" (39: an 8-line head, then time,
// position, value a line).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ImportConversion.h"

// The samples of one ASCII-MATRIX line: numbers are runs of '+', '-', '.',
// digits, 'E' and 'e'; anything else separates them. Every pass over a
// separator run gives one value, so a line ending in separators gets a
// trailing 0; a run that does not convert is 0. Returns how many runs were
// numbers.
size_t SplitAsciiMatrixLine(const std::string& Line, std::vector<double>& Values);

std::unique_ptr<ImportFormatReader> MakeAsciiReader();
