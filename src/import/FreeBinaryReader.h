#pragma once
// The free binary formats "FREE 8BIT" (2), "FREE 16BIT" (23), "FREE 32BIT"
// (25), "FREE 64BIT FP" (41) and "FREE 32BIT FP" (42): no header of their
// own, the sample count and increment come from the dialog, and a file
// header and trace headers of the sizes typed there are skipped.
#include <memory>

#include "import/ImportConversion.h"

std::unique_ptr<ImportFormatReader> MakeFreeBinaryReader();
