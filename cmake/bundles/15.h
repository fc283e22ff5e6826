#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
