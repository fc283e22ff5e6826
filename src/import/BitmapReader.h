#pragma once
// Images as profiles ("BITMAP", format code 50): every pixel column is a
// trace, every row a sample, the grey value (R + G + B) / 3 its amplitude.
#include <memory>

#include "import/ImportConversion.h"

std::unique_ptr<ImportFormatReader> MakeBitmapReader();
