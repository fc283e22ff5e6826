#include <vector>

#include "platform/ServiceSlot.h"

namespace {

// Slots are objects of static duration in many files: the list is built as
// they are constructed, whatever the order of the files.
std::vector<ServiceSlotBase*>& Slots() {
  static std::vector<ServiceSlotBase*> slots;
  return slots;
}

}  // namespace

ServiceSlotBase::ServiceSlotBase(const char* Name) : name_(Name) { Slots().push_back(this); }

void ServiceSlotBase::Missing() const { ThrowMissingService(name_); }

void ThrowMissingService(const std::string& What) {
  throw MissingServiceError("no implementation installed for " + What);
}

void ForEachServiceSlot(const std::function<void(ServiceSlotBase&)>& Visit) {
  for (ServiceSlotBase* slot : Slots()) Visit(*slot);
}
