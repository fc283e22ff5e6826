#pragma once
// The kernel steps of the gain and inverse-Q units and the ensemble scan of
// background removal by line parts: the trace kernel's default services.
#include "processing/TraceKernelServices.h"

TraceKernelServices& ProcessingKernelServices();
