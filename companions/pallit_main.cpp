// The network raytracer: started with no arguments in the folder that holds
// its "PALLIT.DAT".
#include "ExchangeText.h"
#include "NetworkRaytracer.h"
#include "state/ProgramState.h"

int main() {
  ResetProgramState();
  return RunCompanionTask("pallit", RunNetworkRaytracer);
}
