#pragma once
// The scan increment of a grid of x- and y-scans against the trace increment:
// the increment the traces are resampled to so that scans meet at grid
// points, and the trace counts that follow from it.
#include "volume3d/data/ScanAssembly.h"

// The trace increment to resample to: LineIncrement divided by the nearest
// whole number of trace increments. When the counts disagree with the grid
// that increment spans, asks to take over the computed counts (OK sets them).
double CheckScanGridSize(TScanGrid& Grid, double LineIncrement, double TraceIncrement);

// Traces per scan (-1) must be whole multiples of the scans across (-1) for the
// expansion to meet the other scans. False when the interpolation is to be
// switched off (the user cancelled, or a direction has only one scan); OK
// trims the counts.
bool CheckScanMultiples(TScanGrid& Grid);
