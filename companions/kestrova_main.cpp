// The finite-difference wave simulator: started with no arguments in the
// folder that holds its "FDEM.DAT".
#include "ExchangeText.h"
#include "FDSimulation.h"
#include "state/ProgramState.h"

int main() {
  ResetProgramState();
  return RunCompanionTask("kestrova", RunFDSimulation);
}
