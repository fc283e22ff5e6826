#pragma once
// Makes the processing kernel's random media the ones the model rasteriser
// asks for (ProcessingKernelServices), at start-up.
void InstallRandomMediumKernel();
