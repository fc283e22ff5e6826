#pragma once
// The kernel steps of the gain and inverse-Q units (and, through the
// max-phase unit, the onset alignment): the trace kernel's default services.
#include "processing/TraceKernelServices.h"

TraceKernelServices& ProcessingKernelServices();
