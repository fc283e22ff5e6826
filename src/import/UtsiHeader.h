#pragma once
// The ".HDR" file of UTSI recordings: strings, each a length byte and its
// characters, with a few binary bytes after the sixth.
#include "core/TraceFile.h"

// False, after the check message, when the sample count it names is above
// 65,000.
bool ReadUtsiHeader(RecordFile& File);
