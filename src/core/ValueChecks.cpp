#include "core/ValueChecks.h"

#include "platform/Numbers.h"

std::string NamedValue(const std::string& What, double Value) { return What + " " + FormatGeneral(Value, 7); }
