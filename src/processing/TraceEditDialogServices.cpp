#include "processing/TraceEditDialogServices.h"

namespace {
TraceEditDialogServices defaultTraceEditDialog;
TraceEditDialogServices* installedTraceEditDialog = nullptr;
}  // namespace

TraceEditDialogServices& CurrentTraceEditDialogServices() {
  return installedTraceEditDialog ? *installedTraceEditDialog : defaultTraceEditDialog;
}

TraceEditDialogServices* SetTraceEditDialogServices(TraceEditDialogServices* Services) {
  TraceEditDialogServices* previous = installedTraceEditDialog;
  installedTraceEditDialog = Services;
  return previous;
}
