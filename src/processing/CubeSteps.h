#pragma once
// Steps that hold a whole 3D file in memory as a cube (lines by a change of
// the ensemble number, shorter lines filled with zeros): its expansion by
// interpolation, and the filtering of its time slices with a 2D filter.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// "expand 3D-file": r1 = rounded Value1 traces along and r2 = rounded Value2
// lines across per input step (below 1: 1), new cells interpolated linearly,
// first along the lines, then across. The history keeps the values as given.
void Expand3DFile(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// Where a 3D file's traces stand in its cube: line and place (both from 1) of
// every trace (index from 1), the number of lines and the longest line.
struct CubeShape {
  int32_t Lines = 0, Longest = 0;
  std::vector<int32_t> Line, Place;
};
CubeShape CubeShapeOfHeaders(const std::vector<int32_t>& Ensembles);  // Ensembles[0] unused
// The shape of the run's opened input from its trace headers; false when one
// cannot be read (the run has said so).
bool ReadCubeShape(WholeFileRun& Run, CubeShape& Shape);
// The run's input as Cube [line][place][sample] (short lines zero), after the
// status line "needed memory: " + Kilobytes + " kybte" and the memory
// question; false, Stop set and the run abandoned, when refused or not to be
// had or a trace cannot be read.
bool LoadCubeOfRun(WholeFileRun& Run, const CubeShape& Shape, int64_t Kilobytes, std::vector<float>& Cube,
                   FilterArray& Buffer, bool& Stop);
// Every input trace written again with its header and its cells of Cube, the
// count line every 50 traces; a Cancel ends the loop. The run is left to Finish.
void WriteCubeOfRun(WholeFileRun& Run, const CubeShape& Shape, const std::vector<float>& Cube, FilterArray& Buffer,
                    bool& Stop);

// The raster a time slice is written with: its traces are the places along
// the lines, its samples the lines.
struct TimeSliceRaster {
  int32_t Places = 0, Lines = 0, Slice = 1, Slices = 0;
  float StartTime = 0, TimeIncrement = 0, TraceIncrement = 0, LineIncrement = 0;
  double LinePosition = 0, ProfileStart = 0;
};

// The writer of a slice as the scratch profile "/DUMMYDAT.DAT" / ".PAR" in the
// project folder, which the 3D data subsystem provides through the program's
// composition.
class TimeSliceServices {
 public:
  virtual ~TimeSliceServices() = default;
  // Cells[p][l], p < Places, l < Lines. False when nothing usable was written.
  virtual bool WriteSliceProfile(const std::vector<std::vector<float>>& Cells, const TimeSliceRaster& Raster) = 0;
};
TimeSliceServices& CurrentTimeSliceServices();
// Returns the services installed before (nullptr: none).
TimeSliceServices* SetTimeSliceServices(TimeSliceServices* Services);

// Steps "speckle filter" and "2D-Walsh filter" on every time slice of the 3D
// file DataFileNames[1]: each slice written as the scratch profile, filtered
// into "/DUMMYDA1.DAT" and read back; then the cube written as the output.
// A Cancel or failure before the output pass leaves no output. SliceOnly
// writes slice Index (Direction 3) as the scratch profile and ends.
void FilterTimeSlices3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer,
                        bool SliceOnly = false, int32_t Direction = 3, int32_t Index = 1);
