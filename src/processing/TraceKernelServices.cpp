/*
 * Hands the kernel the services object that ProcessingKernelServices supplies.
 */
#include "processing/TraceKernelServices.h"

#include "processing/KernelGainServices.h"

TraceKernelServices& CurrentTraceKernelServices() { return ProcessingKernelServices(); }
