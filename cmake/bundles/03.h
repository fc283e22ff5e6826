#include <QCheckBox>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
