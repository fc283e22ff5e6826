/*
 * Keeps the one services object the pick routines call through: a built-in default until another
 * is installed. The pointer is not owned, so an installed object must outlive its time as the
 * current one.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "picking/PickingServices.h"
#include "core/HeaderRecord.h"
#include "core/PickListService.h"
#include "picking/PickList.h"
#include "state/PickState.h"

namespace {

PickingWindowServices defaultServices;
PickingWindowServices* currentServices = &defaultServices;

// The repairs of PickList that the trace-number question offers.
class CurrentPickListRepairs : public PickListService {
 public:
  // The :: reaches the free function, which this method's name hides.
  void UpdatePickTraceNumbers() override { ::UpdatePickTraceNumbers(Picks.PickCount, Picks.PickList); }
  void UpdatePickDistances() override { ::UpdatePickDistances(Picks.PickCount, Picks.PickList); }
};

}  // namespace

void PickingWindowServices::MakeLineCurrent(int Slot) { ReadHeaderOfLineSlot(Slot); }

void PickingWindowServices::ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void PickingWindowServices::Pause(int Milliseconds) {
  if (Milliseconds <= 0) return;
  QElapsedTimer clock;
  clock.start();
  // Events run at least once, and a slow handler can stretch the wait.
  while (clock.elapsed() < Milliseconds) {
    ProcessEvents();
    QThread::msleep(1);
  }
}

PickingWindowServices& CurrentPickingWindowServices() { return *currentServices; }

PickingWindowServices* SetPickingWindowServices(PickingWindowServices* services) {
  // The default is reported as nullptr, so handing the result back later restores it too.
  PickingWindowServices* previous = currentServices == &defaultServices ? nullptr : currentServices;
  currentServices = services ? services : &defaultServices;
  return previous;
}

void InstallPickListService() {
  // Static, so the address handed over stays valid after the return.
  static CurrentPickListRepairs repairs;
  SetPickListService(&repairs);
}
