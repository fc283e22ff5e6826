#pragma once
// The GN borehole reflector migration: picked reflections of a borehole-radar
// profile become reflector points beside the borehole, one reflector class
// (a code, or a block of 25 codes) at a time, each on the side its direction
// angle names. Also the direction-angle file (".GNA") of the pick save dialog.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picking/PickAsciiExport.h"
#include "state/PickExportState.h"
#include "state/PickState.h"

constexpr int32_t kMaxGNAxisPoints = 65000;

struct TGNMigrationOptions {
  int32_t Resolution = 1;          // f: axis points per trace increment ("resolution")
  int32_t MinCode = 0, MaxCode = 9999;
  double Extrapolation = 0;        // axis extension beyond both profile ends
  int32_t StartEndPicks = 1;       // m: picks at each end of a segment marked start or end
  int32_t StopCriterion = 2;       // s: axis points in a row that may use one start or end pick
  bool SpreadFilter = false;       // "stop.crit.2"
  int32_t SpreadFactor = 3;
  bool AllCodes = false;           // every code its own class, else blocks of 25
  bool SwitchAngles = false;       // a becomes 360 - a
  bool RotationAroundZ = true;     // every class migrated upwards in a rotated frame
  bool Projection = false;         // the axis straightened in plan view
  bool View3D = false;             // the result shown in the 3D point view
  std::string OutputFolder;        // with its trailing separator
  std::string BoreholeFileName;    // the track file
};

// The borehole axis: point i at [i - 1], its position along the path and its
// coordinates.
struct TGNAxis {
  std::vector<double> Position, X, Y, Z;
  size_t Size() const { return Position.size(); }
};

enum class TGNMark : int8_t { None, Start, End };

// A pick of the class being migrated: its axis point (0-based), offset, time
// and what the result line carries.
struct TGNClassPick {
  int32_t AxisIndex = 0;
  double Offset = 0;
  double Time = 0;
  int32_t Code = 0;
  float Amplitude = 0;
  TGNMark Mark = TGNMark::None;
};

struct TGNClassSettings {
  int32_t Angle = 0;  // direction angle of the class, degrees
  double Velocity = 0;
  bool RotationAroundZ = true;
  bool Projection = false;
  int32_t StopCriterion = 2;
  bool SpreadFilter = false;
  int32_t SpreadFactor = 3;
};

// A kept reflector point of axis point AxisIndex (0-based).
struct TGNPoint {
  int32_t AxisIndex = 0;
  int32_t Code = 0;
  float Amplitude = 0;
  double X = 0, Y = 0, Z = 0;
};

// Reads the borehole track file and lays the axis over the profile (its
// positions every TraceIncrement / Resolution from ProfileStart minus the
// extension to the profile end plus it). AxisLines are the lines of the axis
// file. False, after the specific message where there is one, when the track
// cannot give an axis.
bool BuildGNAxis(const TGNMigrationOptions& Options, TGNAxis& Axis, std::vector<std::string>& AxisLines);

// The marks of a class's picks in list order: runs of one code are segments;
// the first m picks of a segment are start picks, the last m end picks, a
// later mark overwriting an earlier one.
void MarkGNSegments(std::vector<TGNClassPick>& Picks, int32_t StartEndPicks);

// Migrates one class over the axis; the points kept, in axis order.
std::vector<TGNPoint> MigrateGNClass(const TGNAxis& Axis, const std::vector<TGNClassPick>& Picks,
                                     const TGNClassSettings& Settings);

// One line of the result file (66 characters unless a number overflows).
std::string GNResultLine(const TGNPoint& Point, int32_t Angle, double Position);

// The whole run: the axis file "emrbohr.txt" in the project's ASCII folder,
// then <OutputFolder><FileName>.GNZ class by class (cancellable between
// classes). Velocity is in profile distance units per time unit. Failed is set
// when the track gives no axis or nothing could be written. Picks without an
// axis point within 0.01 or without a readable trace are left out and their
// number is reported.
void MigrateGNReflectors(int32_t Count, TPickList& List, const std::string& FileName,
                         const std::string& DataFileName, bool& Failed, bool UseTraceHeaderPositions,
                         float Velocity, const TGNMigrationOptions& Options, TExportListing& Listing);

// The ".GNA" file: 400 lines, each the class code (i - 1) x 25 and the angle
// right-aligned in 6 characters. Save stores the angles in GNDirectionAngles
// as well; both are silent when the file cannot be used.
bool SaveDirectionAngleFile(const std::string& Path, const std::array<int32_t, kGNDirectionClasses + 1>& Angles);
// Reads angles into GNDirectionAngles until the first line that does not hold
// two integers; false when the file cannot be opened.
bool LoadDirectionAngleFile(const std::string& Path);
