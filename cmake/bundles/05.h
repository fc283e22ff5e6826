#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
