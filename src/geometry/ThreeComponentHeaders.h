#pragma once
// Three-component recordings store three consecutive traces per position.
#include <string>

// Every group of three traces gets the mean of its CMP x values (leaving out
// those just above or below a multiple of 90) in all three and the group's
// number as ensemble number; the traces of an incomplete last group stay as
// they are. Warns "sorting not correct" when the component numbers do not run
// 1, 2, 3, 1, .... Error: the run stopped, its message shown, file unchanged.
void AverageThreeComponentHeaders(const std::string& FileName, bool& Error);
