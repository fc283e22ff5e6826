#include "processing/TraceKernelServices.h"

namespace {
TraceKernelServices defaultServices;
TraceKernelServices* current = &defaultServices;
}  // namespace

TraceKernelServices& CurrentTraceKernelServices() { return *current; }

TraceKernelServices* SetTraceKernelServices(TraceKernelServices* services) {
  TraceKernelServices* previous = current == &defaultServices ? nullptr : current;
  current = services ? services : &defaultServices;
  return previous;
}
