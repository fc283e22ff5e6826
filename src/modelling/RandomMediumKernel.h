#pragma once
// Makes the processing kernel's trace resampling and random media the ones the
// model routines ask for (ProcessingKernelServices).
void InstallRandomMediumKernel();
