#pragma once
// Text exchange of the layer model and its rasters: the ASCII model file (one
// line per layer point), the CSV table of layer depths and velocities along
// the profile, and the ".ras" file that holds the five FD raster files as one
// table. Numbers use "." whatever the decimal separator of the program.
#include <cstddef>
#include <string>

// Writes every point of CurrentModel; false after the message of a file that
// cannot be created.
bool WriteAsciiModelFile(const std::string& fileName);
// Empties CurrentModel and reads the file into it (layers in any order, a
// layer given again later goes on after its earlier points, up to 250); sets
// the model bounds and the window's model and plotted range. False after the
// message of a file that cannot be opened (the model stays empty).
bool ReadAsciiModelFile(const std::string& fileName);

// The table at positions XMin, XMin + increment, ... of CurrentModel. An
// increment that is not above 0 is refused with a message.
bool WriteModelTable(const std::string& fileName, float increment);

// How the raster exchange below shares its work out: rounds of about
// `roundBytes` of table text, each cut into at most `threads` parts done at
// once. The files written do not depend on it. 0 takes the defaults.
struct RasterExchangeSplit {
  int threads = 0;
  size_t roundBytes = 0;
};

// The raster set of `fdpName` (<base>.FDP, its ".FDR" and the other four)
// as the exchange file `exchangeName`. Files of the set that are missing give
// 0 in their column. False after a message when it cannot be written.
bool WriteRasterExchangeFile(const std::string& fdpName, const std::string& exchangeName,
                             const RasterExchangeSplit& split = {});
// The five raster files of `fdpName` from an exchange file whose grid must
// be that of ModelParameters. Nothing is replaced unless every value was read
// and written.
bool ReadRasterExchangeFile(const std::string& exchangeName, const std::string& fdpName,
                            const RasterExchangeSplit& split = {});
