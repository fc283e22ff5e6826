#include <cmath>
#include <fstream>
#include <string>
#include <vector>
