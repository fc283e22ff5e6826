#pragma once
// The whole-file routines of this build behind the filter executor's rows:
// installed at start-up, they take the rows they serve and hand the others
// to the services installed before them.
#include "processing/WholeFileRoutines.h"

class WholeFileAlgorithms : public WholeFileServices {
 public:
  bool Provides(WholeFileRoutine Routine) override;
  void Run(WholeFileCall& Call) override;
  // The services asked for the rows these do not serve (nullptr: none).
  WholeFileServices* Next = nullptr;
};

// Installs one WholeFileAlgorithms in front of the services in force.
void InstallWholeFileAlgorithms();
