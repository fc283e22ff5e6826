#pragma once
// The whole-file routines behind the filter executor's rows.
#include "processing/WholeFileRoutines.h"

class WholeFileAlgorithms : public WholeFileServices {
 public:
  void Run(WholeFileCall& Call) override;
};

// Installs the one WholeFileAlgorithms of the program.
void InstallWholeFileAlgorithms();
