#pragma once
// Number texts of the export files. Files written for other programs carry
// "." as decimal point whatever separator the user set.
#include <string>

#include "platform/ScientificText.h"

// Sets the decimal separator to "." for its lifetime.
class PointDecimalScope {
 public:
  PointDecimalScope();
  ~PointDecimalScope();
  PointDecimalScope(const PointDecimalScope&) = delete;
  PointDecimalScope& operator=(const PointDecimalScope&) = delete;

 private:
  char saved_;
};

// The default real form: 23 characters, " 1.00000000000000E+0000".
std::string DefaultRealText(double Value);
void AppendDefaultRealText(std::string& Out, double Value);
// The shortest real form: 10 characters, " 1.0E+0000".
std::string ShortRealText(double Value);
