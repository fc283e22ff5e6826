/*
 * Reads seven grid values from a key file purely by line number; the keys themselves are not
 * compared.
 */
#include <string>
#include <vector>

#include "import/MalaGridFile.h"
#include "import/HeaderText.h"

// The parameters do not follow the order of the lines: GridValue4 stands before GridValue3.
void ReadMalaGridFile(std::istream& GridFile, int32_t& GridValue2, int32_t& TracesPerXLine, float& LineDistanceOut,
                      float& TraceIncrementOut, float& GridValue4, float& GridValue3, int32_t& TracesPerYLine) {
  const std::vector<std::string> lines = ReadHeaderLines(GridFile);
  // Lines count from 1; one beyond the end of a short file gives an empty text.
  auto value = [&](size_t n) { return n <= lines.size() ? KeyLineValue(lines[n - 1], false) : std::string(); };
  GridValue2 = IntegerOrZero(value(2));
  GridValue3 = float(NumberOrZero(value(3)));
  GridValue4 = float(NumberOrZero(value(4)));
  TraceIncrementOut = float(NumberOrZero(value(5)));
  LineDistanceOut = float(NumberOrZero(value(6)));
  TracesPerXLine = IntegerOrZero(value(7));
  TracesPerYLine = IntegerOrZero(value(8));
}
