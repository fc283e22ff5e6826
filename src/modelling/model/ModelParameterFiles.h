#pragma once
// The parameter records of the runs: defaults, the FD parameter text file
// ".FDR", the tomography parameter file ".TOR", the raster grids derived from
// the plotted model range, copies between the records, and the FD stability
// readout.
#include <cstdint>
#include <string>

#include "modelling/ModellingServices.h"
#include "state/ModelParameters.h"

void InitFDParameters(TModelParameters& record);
void InitTomographyParameters(TTomographyParameters& record);
void InitRayRasterParameters(TRayRasterParameters& record);

// Writes ProjectDirectory/MODEL/<modelName>.FDR. For the signal type
// "digitized signal" the source wavelet is chosen (a profile) first. False when
// the caller must not go on: the wavelet choice was cancelled or failed, or
// the file could not be written (after its message). An empty name writes
// nothing and counts as done.
bool WriteFDParameterFile(TModelParameters& record, const std::string& modelName);
// Defaults, then the values of the file's lines 1..49 as far as it holds them.
void ReadFDParameterFile(TModelParameters& record, const std::string& fileName);

// ProjectDirectory/MODEL/<modelName>.TOR, one record. Saving reports a file
// that cannot be written and returns false; loading leaves the record as it
// was when the file is missing or too short.
bool SaveTomographyParameterFile(const TTomographyParameters& record, const std::string& modelName);
void LoadTomographyParameterFile(TTomographyParameters& record, const std::string& modelName);

// The FD raster of ModelParameters from the plotted model range. The flag has no effect.
void UpdateRasterParameters(int flag);
// The wave type of the model the window shows. The parameter records follow
// the model only when a run or the wave-type box updates them, so they count
// only while there is no model.
int32_t ShownModelWaveType();
// Its time unit: "ns" for the radar wave types, "ms" for the seismic ones.
std::string ShownModelTimeUnit();
void UpdateTomographyRasterParameters(bool& error);
void UpdateRayRasterParameters(bool& error);
void RayRasterToFDParameters(const TRayRasterParameters& ray, TModelParameters& fd, int32_t waveType);
void TomographyToFDParameters(const TTomographyParameters& tomography, TModelParameters& fd, int32_t waveType);

// The critical increments of the current model and ModelParameters, shown in
// the FD panel through the window services and returned.
TFDCriticalValues ComputeFDCriticalValues();

// Nearest integer, halves to even, held within 32 bits (NaN gives 0).
int32_t NearestInt32(double value);
