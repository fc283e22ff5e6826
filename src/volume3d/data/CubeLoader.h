#pragma once
// Loading a 3D file or DuroRev3O text data into a 16-bit cube: line grouping,
// memory and size limits, the load options per trace, the slice filters and
// the cube geometry. The window's part of a load (controls, replots, the
// query panel, the adjustment of two files) is reached through
// Cube3DLoadServices.
#include <cstdint>
#include <string>
#include <vector>

#include "state/Volume3DState.h"

// The memo lines a load writes ("reading 3D-data", then the progress line).
class Load3DMemo {
 public:
  virtual ~Load3DMemo() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& line) = 0;
  // Replaces line `index` (0-based); adds lines up to it when missing.
  virtual void ReplaceLine(int index, const std::string& line) = 0;
};

// A memo held as lines: the window copies it into its memo, tests read it.
class Load3DLineMemo : public Load3DMemo {
 public:
  std::vector<std::string> lines;
  void Clear() override { lines.clear(); }
  void Add(const std::string& line) override { lines.push_back(line); }
  void ReplaceLine(int index, const std::string& line) override;
};

// What "project/reconstruct" hands the reconstruction of a cube slot.
struct TProjectReconstructRequest {
  int32_t Slot = 1;
  int32_t PointsX = 0, PointsY = 0;
  bool LinesAlongY = false;  // direction axis "Y", constant axis "X"
  float NominalFrequency = 0, Velocity = 0, ThresholdFactor1 = 0, ThresholdFactor2 = 0;
  int32_t CellSize = 0;
  int32_t Second = 0, Third = 0, Fourth = 0;
};

// The 3D window's side of a load; the defaults do what a headless load needs.
class Cube3DLoadServices {
 public:
  virtual ~Cube3DLoadServices() = default;
  // Captions of the three cut-direction buttons; which of the two direction
  // images is shown.
  virtual void SetCutDirectionCaptions(const std::string& /*x*/, const std::string& /*y*/,
                                       const std::string& /*z*/, bool /*showSnapshotImage*/,
                                       bool /*showZImage*/) {}
  // Shows the panel "max. 3D-datapoints reached" modally; the answer is left in
  // QueryResults (neither flag set = cancel).
  virtual void ShowMax3DPointsQuery() {}
  // Captions of the next/previous part buttons, which are enabled.
  virtual void EnableSubdivisionButtons(const std::string& /*next*/, const std::string& /*previous*/) {}
  // Unchecks "second 3D-file", hides the second image box and re-lays out.
  virtual void SecondViewOff() {}
  // Checks or unchecks "free of distortion" without replotting.
  virtual void SetDistortionFreeChecked(bool checked) { Volume3D.DistortionFreeChecked = checked; }
  // Hands a second file of another raster to the adjustment of two 3D files
  // with the processing label typed; true when it took over.
  virtual bool StartAdjustment(const std::string& /*label*/) { return false; }
  // The options dialog shows its slice filters (its primary option was last
  // "envelope timeslices only"): the envelope slices of a load are filtered.
  virtual bool SliceFiltersOffered() { return false; }
  // Runs the reconstruction on the slot's cube; false when it is not available.
  virtual bool ProjectReconstruct3D(const TProjectReconstructRequest& request);
  // Spin-edit ranges, replot or second view after a finished load.
  virtual void AfterLoad(int32_t /*slot*/, bool /*displayable*/) {}
};

Cube3DLoadServices& CurrentCube3DLoadServices();
// nullptr restores the defaults; returns the one installed before.
Cube3DLoadServices* SetCube3DLoadServices(Cube3DLoadServices* services);

// One call of the loader.
struct TCube3DLoadRequest {
  std::string FileName;  // in/out: a DuroRev3O load names its data file here
  bool KeepSubdivision = false;  // the next or previous part of subdivided lines
  int32_t Kind = 0;              // 0 profile or 3D file, 1 DuroRev3O description
  int32_t Slot = 1;              // 1 primary, 2 second file
};

// Reads the file into Cube. Aborted := true when the load gave up.
void Read3DDataIntoRam(TCube3DLoadRequest& Request, TCube3D& Cube, Load3DMemo& Memo, bool& Aborted);

// Cube geometry from the current profile and Max3DPointsX/Y.
void SetCubeGeometryFromHeader();

// True when the lines run along x (direction axis "X", constant axis "Y").
bool CubeLinesAlongX();

// The memory a cube of these points needs, in bytes (index 0 of every level
// included), and the limit of 80 % of the machine's memory it is checked
// against (the control group's limit when that is smaller).
uint64_t Cube3DMemoryNeed(int32_t pointsX, int32_t pointsY, int32_t samples);
uint64_t Cube3DMemoryLimit();
