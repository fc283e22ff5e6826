#pragma once
// Preparing tomography runs: joining and normalising the data files into
// ASCII/DUMMY.TOM, the scans of their ranges, the surface rows of the start
// raster and the parameter sets of a batch file ("tomo*.txt"). No widgets;
// messages through the Prompter.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

// ASCII/DUMMY.TOM of the project.
std::string DummyTomographyFilePath();

// Several files: every non-empty line of each into DUMMY.TOM (after asking
// when it exists), which becomes the data file; one file: that file. False
// when the user declined or a file could not be used.
bool CombineTomographyDataFiles(const std::vector<std::string>& files, std::string& dataFile);
// Fewer than 8 numbers on the first line: the short 2D format. False after
// its message when the file cannot be opened or a short file is meant for 3D.
bool CheckTomographyDataFormat(const std::string& file, bool threeD, bool& shortFormat);
// True when the chosen second coordinate (0 y, 1 z) is 0 in every line while
// the other is not.
bool ChosenSecondCoordinateAlwaysZero(const std::string& file, int32_t chosen);

// Loads the data as picks (short or 8-column format), flips the second
// coordinate about the altitude reference when asked, optionally restricts
// the rays to the maximum angle, and writes them as DUMMY.TOM in the
// 8-column layout, which becomes the data file. False on failure.
bool ConvertTomographyDataFile(std::string& dataFile, bool shortFormat, bool flip, float altitudeReference,
                               bool restrictAngle, float maxAngle);

struct TTomographyDataScan {
  bool Any = false;
  double MeanVelocity = 0;
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 0;
};
// Ranges into DataRange and the ray velocities into RayMin/MaxVelocity; x
// less the offset. Velocities times 1000 for seismic wave types.
void ScanTomographyDataFile(const std::string& file, int32_t secondCoordinate, bool threeD, int32_t waveType,
                            double xOffset, TTomographyParameters& record);
// The mean apparent velocity and the ranges (x not shifted).
TTomographyDataScan ScanTomographyDataStatistics(const std::string& file, int32_t secondCoordinate, bool threeD,
                                                 int32_t waveType);
// x offset of data whose first receiver x exceeds 1,000,000 in magnitude.
double TomographyXOffsetOf(double firstReceiverX);

// The surface rows of the start raster MODEL/<startName>.FDP; topRow is
// sized to hold every raster column.
void ReadTopRowsFromRaster(const std::string& startName, const TTomographyParameters& record, int32_t waveType,
                           std::vector<int32_t>& topRow);

// Lines 1..16 of a batch file, values after the label.
constexpr int32_t kTomographyBatchLines = 16;
constexpr int32_t kTomographyBatchValues = 1000;
struct TTomographyBatch {
  std::array<std::vector<double>, kTomographyBatchLines + 1> Rows;  // [1..16]
  int32_t Runs = 0;
  bool ExtraLines = false;  // the file held more than 16 lines
};
bool ReadTomographyBatchFile(const std::string& file, TTomographyBatch& batch);
void ApplyTomographyBatchRun(const TTomographyBatch& batch, int32_t run, TTomographyParameters& record);
