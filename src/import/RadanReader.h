#pragma once
// GSSI RADAN recordings (format code 1): one to eight channels of 8-, 16- or
// 32-bit scans, their marker scans, DZX marks and GPS time marks (TMF).
#include <memory>

#include "import/ImportConversion.h"

std::unique_ptr<ImportFormatReader> MakeRadanReader();
