#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
