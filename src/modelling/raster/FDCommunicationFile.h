#pragma once
// "FDEM.DAT", the file through which the FD solver finds its parameter, raster
// and output files, and the check that existing raster files fit the raster
// parameters before a run reuses them.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

// The twelve lines of "FDEM.DAT" for model name m and output name o: the
// parameter and raster files, then the six output files by
// ModelParameters.OutputType and WaveType. Native paths.
std::vector<std::string> FDCommunicationLines(const std::string& m, const std::string& o);
// Writes them to FDCommunicationFileName(); on failure the warning
// "error during saving fd-communication file " + name and error := true.
void WriteFDCommunicationFile(const std::string& m, const std::string& o, bool& error);

// Bytes a raster file of `params` must have with values of `width`
// characters (the window's "3D-ray" / "3D-FD" boxes choose the plane count).
int64_t ExpectedRasterFileSize(const TModelParameters& params, int32_t width);

// Checks the raster files ProjectDirectory/MODEL/m + extension that a run of
// `params` needs; error := true after the first message.
void CheckModelRasterFiles(const std::string& m, const TModelParameters& params, bool& error);
// RasterValueWidth := 12 when the first line of the file has a length that
// is a multiple of 12, else 8.
void DetectRasterValueWidth(const std::string& fileName, bool& error);
void CheckRasterFileSize(const std::string& fileName, const TModelParameters& params, int64_t expected,
                         bool& error);
