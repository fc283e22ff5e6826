#pragma once
// The example trace preview of the 1D processing step dialog: one trace of
// the primary data file before and after the current step with both
// amplitude spectra, the reference trace of the steps that build one, and
// the external traces and wavelets the steps load from files.
#include <cstdint>
#include <string>

#include "processing/FilterStepExecutor.h"

class RecordFile;

// Draws trace ExampleTraceNumber (held within the profile) of DataFileNames[1]
// into Images[1], its spectrum into Images[3], the current step's result and
// its spectrum into Images[2] and Images[4], and a reference trace into
// Images[5]. ErrorFlag: no primary file, or "error during reading file " +
// name. The header variables come back as they were.
void PlotExampleTrace(bool& ErrorFlag, const TStepImages& Images);

// Every preview image back to its first sample and unzoomed.
void ResetExampleScales();

// What a loaded trace becomes.
enum class TExternalTraceKind {
  DesiredWavelet,  // ExternalTrace 1, "desired wavelet file"
  ExternalTrace,   // ExternalTrace 1, "external trace" (background removal)
  InputWavelet,    // ExternalTrace 2, "input wavelet file"
};
// Asks for a processed data file and takes its first trace, resampled to
// the input's sample interval, drawn into Image as image ImageNumber (5 or
// 6). False when the user cancels or the file cannot be read (the message
// shown, FilterStepError set); nothing is then loaded.
bool LoadExternalTrace(TPlotPictureTarget* Image, int ImageNumber, TExternalTraceKind Kind);

// Asks for a name and writes the reference trace of the preview as a profile
// of one trace with its header. False when cancelled or not written.
// DefaultExt: the extension a name typed without one gets.
bool SaveReferenceTrace(const TStepImages& Images, const std::string& DefaultExt = "DAT");

// Mode 0 the largest |sample|, mode 1 the largest jump between neighbouring
// samples of the primary data file, scanned once per file state and kept
// while the file is unchanged.
float CachedFileScan(RecordFile& File, int32_t Mode);
