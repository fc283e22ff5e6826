#pragma once
// Formats whose header and trace records are read by their own record
// routines: GEOSCAN32 (format code 10), INFRASENSE (16), YOKOGAWA (22),
// SES (36) and UWB-MEODAT (38). INFRASENSE and SES hold two channels per
// record: the first goes out on one call, the second on the next, so that
// the driver's turn-by-turn channel outputs receive them. UWB-MEODAT traces
// alternate between its two channels in the file.
#include <memory>

#include "import/ImportConversion.h"

std::unique_ptr<ImportFormatReader> MakeRecordReader();
