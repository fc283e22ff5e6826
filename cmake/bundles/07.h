#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
