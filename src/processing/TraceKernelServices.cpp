#include "processing/TraceKernelServices.h"

#include "processing/KernelGainServices.h"

namespace {
TraceKernelServices* current = nullptr;
}  // namespace

TraceKernelServices& CurrentTraceKernelServices() { return current ? *current : ProcessingKernelServices(); }

TraceKernelServices* SetTraceKernelServices(TraceKernelServices* services) {
  TraceKernelServices* previous = current;
  current = services;
  return previous;
}
