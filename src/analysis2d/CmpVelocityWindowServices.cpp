#include "analysis2d/CmpVelocityWindowServices.h"

#include "platform/Prompter.h"

namespace {
CmpVelocityWindowServices defaultCmpVelocityWindow;
CmpVelocityWindowServices* currentCmpVelocityWindow = &defaultCmpVelocityWindow;
}  // namespace

bool CmpVelocityWindowServices::ShowCmpVelocityWindow(QWidget*) {
  ShowInformation("CMP velocity analysis: not available yet");
  return false;
}

CmpVelocityWindowServices& CurrentCmpVelocityWindowServices() { return *currentCmpVelocityWindow; }

CmpVelocityWindowServices* SetCmpVelocityWindowServices(CmpVelocityWindowServices* Services) {
  CmpVelocityWindowServices* before = currentCmpVelocityWindow;
  currentCmpVelocityWindow = Services ? Services : &defaultCmpVelocityWindow;
  return before == &defaultCmpVelocityWindow ? nullptr : before;
}
