#pragma once
// IDS radar recordings (format code 19): tagged blocks, a data header, and
// traces each introduced by a tag word that carries its marker kind.
#include <cstdint>
#include <memory>
#include <string>

#include "import/ImportConversion.h"

// A tag word with its '0' characters in the second and third byte taken as 0.
uint32_t NormalisedIdsTag(uint32_t Word);

// The marker list of a recording: for "ABCD0001.dt" "mark0001.txt" in its folder.
std::string IdsMarkerFileName(const std::string& DataFileName);

std::unique_ptr<ImportFormatReader> MakeIdsReader();
