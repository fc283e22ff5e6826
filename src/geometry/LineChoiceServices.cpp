/*
 * Keeps the installed line choice services in a slot that falls back to a plain base object, whose
 * loading, pick and print calls end in ThrowMissingService unless a derived class overrides them.
 */
#include "geometry/LineChoiceServices.h"

#include "platform/ServiceSlot.h"

namespace {
// Declared before the slot, which is given its address as the fallback.
LineChoiceServices quiet;
ServiceSlot<LineChoiceServices> slot("LineChoiceServices", &quiet);
}  // namespace

void LineChoiceServices::Load2DWindowLines() { ThrowMissingService("LineChoiceServices::Load2DWindowLines"); }
void LineChoiceServices::Load3DWindowLines() { ThrowMissingService("LineChoiceServices::Load3DWindowLines"); }
bool LineChoiceServices::LoadPickFiles(const std::vector<std::string>&, TPickList&, int32_t&) {
  ThrowMissingService("LineChoiceServices::LoadPickFiles");
}
void LineChoiceServices::PrintLineMap() { ThrowMissingService("LineChoiceServices::PrintLineMap"); }

LineChoiceServices& CurrentLineChoiceServices() { return slot.Get(); }

LineChoiceServices* SetLineChoiceServices(LineChoiceServices* Services) { return slot.Set(Services); }
