#pragma once
// Reading one trace of a loaded data file, drawing a trace or a spectrum into
// a small preview image, and filling a trace-header record from the current
// trace header.
#include <QImage>
#include <cstdint>
#include <span>

#include "state/TraceBuffers.h"

// Trace N of DataFileNames[Slot] (N clamped to 1..NumberOfTraces as it stood
// before the file's header is read) into TraceData and CurrentTraceHeader,
// after making that file's header current. Error: empty slot, or
// "error during reading file " + name (error, Abort).
void ReadTraceOfLoadedFile(bool& ErrorFlag, int Slot, int32_t TraceNumber);

// Values[1..n] as one black polyline on aqua, time (or frequency) start +
// (i - 1) step down the image, or across it with TimeAcross; amplitudes from
// the centre or, OneSided, from the left (bottom) margin. With Compute Max is
// the largest |value| (halved when OneSided), otherwise Max scales the
// drawing; Max is returned either way. Writes the pixel mapping of image
// ImageNumber (1..6) into ExampleImageScales.
void DrawTraceInImage(std::span<const float> Values, QImage& Image, int32_t n, float Start, float Step,
                      bool TimeAcross, int ImageNumber, bool OneSided, bool Compute, float& Max);

// The record := the fields of CurrentTraceHeader with the trace number, the
// sample count NumberOfSamples and the marker given.
void FillTraceHeaderRecord(TTraceHeaderRecord& Record, int32_t TraceNumber, int16_t Marker);
