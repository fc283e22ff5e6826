#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
