#pragma once
// The trace kernel's smoothed instantaneous frequency for the automatic
// picking's first arrivals; the program installs it at start-up.
class AutoPickTraceKernel;

AutoPickTraceKernel& ProcessingAutoPickKernel();
// Installs (true) or removes (false) the kernel.
void InstallAutoPickKernel(bool Install);
