#pragma once
// The raster text files of one raster: created for its first plane, appended
// to by every plane, published under their names when the last plane is done.
// Until then they are written beside their targets, so a failed or cancelled
// raster leaves the earlier raster files as they were.
#include <cstdint>
#include <string>

#include "state/ModelParameters.h"

enum class RasterFileKind { FDP, FDS, FDD, FDQ, FDI };
constexpr int kRasterFileKinds = 5;

// Writes "FDEM.DAT" (model and output name n), then creates the raster files
// the raster needs in ProjectDirectory/MODEL (".FDP"; ".FDS" and ".FDD" unless
// SourceType is -1; ".FDQ" and, below wave type 10, ".FDI" for the exploding
// reflector; the layer-number file for SourceType -1, named after "final
// model:" while "Tomo" is down). The expected size grows by
// (NX + 1) (NZ + 1) 8 for every file. Error after the message of a file that
// cannot be created or of "FDEM.DAT".
void CreateRasterOutputFiles(const std::string& n, const TModelParameters& params, bool& error);
int64_t RasterExpectedSize();

bool RasterFileOpen(RasterFileKind kind);
// The name the file will have, and the one it is written under until then.
std::string RasterFileName(RasterFileKind kind);
std::string RasterScratchName(RasterFileKind kind);
// Appends text; false after the message of a failed write.
bool AppendToRasterFile(RasterFileKind kind, const std::string& text);
// Ends the writing of one file (it stays unpublished); false after a message.
bool FinishRasterFile(RasterFileKind kind);
// Publishes every file of the set; false after the message of the first that fails.
bool CommitRasterFiles();
// Removes the unpublished files.
void DiscardRasterFiles();
