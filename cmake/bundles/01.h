#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
