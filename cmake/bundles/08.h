#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
