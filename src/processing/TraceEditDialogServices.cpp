/*
 * Keeps the installed dialog services in one slot and gives the base class its behaviour for the
 * calls that need a real dialog. The slot is built with a plain base-class object at hand; on such
 * an object these four calls end in ThrowMissingService, while the ones with empty bodies in the
 * header do nothing.
 */
#include "processing/TraceEditDialogServices.h"

#include "platform/ServiceSlot.h"

namespace {
TraceEditDialogServices quietTraceEditDialog;
ServiceSlot<TraceEditDialogServices> slot("TraceEditDialogServices", &quietTraceEditDialog);
}  // namespace

void TraceEditDialogServices::ReadFlowControls(TTraceEditFlowControls&) {
  ThrowMissingService("TraceEditDialogServices::ReadFlowControls");
}
void TraceEditDialogServices::ShowDialog() { ThrowMissingService("TraceEditDialogServices::ShowDialog"); }
void TraceEditDialogServices::FormActivate() { ThrowMissingService("TraceEditDialogServices::FormActivate"); }
void TraceEditDialogServices::PresentStoredStep(const std::string&) {
  ThrowMissingService("TraceEditDialogServices::PresentStoredStep");
}

TraceEditDialogServices& CurrentTraceEditDialogServices() { return slot.Get(); }

TraceEditDialogServices* SetTraceEditDialogServices(TraceEditDialogServices* Services) { return slot.Set(Services); }
