#pragma once
// The kernel steps of the gain and inverse-Q units and the ensemble scan of
// background removal by line parts: the trace kernel's default services.
#include "processing/TraceKernelServices.h"

TraceKernelServices& ProcessingKernelServices();

// The display's AGC and stripe compensation through the kernel's gain
// routines; the program installs them at start-up.
void InstallDisplayGainKernel();
