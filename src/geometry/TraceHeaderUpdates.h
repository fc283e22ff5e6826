#pragma once
// The "Update" group of the trace header window: the operation types, the
// options each shows, and the routine (with its settings) that carries each
// out. The table is data; the runner reaches the routines through an
// interface so a test can record what a type calls.
#include <cstdint>
#include <string>
#include <vector>

// Option controls of the group a type shows.
enum TraceHeaderUpdateShown : uint32_t {
  kShowCirclePanel = 1u << 0,
  kShowBoreholePositions = 1u << 1,  // the circle panel as "pos-borehole 1:", "pos-borehole 2:"
  kShowAsciiInterpolDistances = 1u << 2,
  kShowInterpolation0Panel = 1u << 3,
  kShowCalculateDistancesPanel = 1u << 4,
  kShowTopographyPanel = 1u << 5,
  kShowCorrectOffsetPanel = 1u << 6,  // "offset:", "lateral offset:" and smoothing
  kShowSubtractPanel = 1u << 7,       // the offset panel as "x-value:", "y-value:"
  kShowGpsTimesPanel = 1u << 8,
  kShowUtmPanel = 1u << 9,
  kShowNationalBox = 1u << 10,
  kShowLatitudeHintA = 1u << 11,  // where the latitude shall be stored
  kShowLatitudeHintB = 1u << 12,  // where the latitude has been stored
  kShowTraceDelay = 1u << 13,
  kShowNoDegree = 1u << 14,
  kShowBlankLines = 1u << 15,
  kShowMarkerMaster = 1u << 16,  // "consider blank lines" as "M-Master-Format"
  kUtmZoneFixed = 1u << 17,      // zone choice "distinct zone", disabled
};

enum class TraceHeaderUpdateRoutine {
  CoordinateOperation,  // ApplyTraceHeaderCoordinateOperation by the type's name
  ShotGeometry,
  ShotGeometryInterpolated,
  Topography,
  GpsTable,
  GpsMarker,
  MarkerGps,  // table format 3 with "M-Master-Format", else marker format 5
  IdsTimes,
  GpsTimes,
  GpsTimesSpatial,
  RamacBorehole,
  RamacBoreholeDeviation,
  Tabella,
  Interpolation,
  Interpolation0,
  InterpolationEqual,
  UtmConversion,
  UtmDegreeConversion,
  NationalConversion,
  SecondProfileMarkers,
};

struct TraceHeaderUpdateType {
  const char* Name;
  uint32_t Shown;
  TraceHeaderUpdateRoutine Routine;
  const char* Filter;  // the file dialog's filter; empty: no dialog
  int32_t Format;      // the reader's format
};

// Every type in the order of the type box.
const std::vector<TraceHeaderUpdateType>& TraceHeaderUpdateTypes();
// Names compare exactly; nullptr for a text that is no type.
const TraceHeaderUpdateType* FindTraceHeaderUpdateType(const std::string& Name);
// What the group shows for a type with the current choices ("M-Master-Format"
// ticked, the GPS times format).
uint32_t TraceHeaderUpdateLayout(const std::string& Name, bool MarkerMasterFormat, int32_t GpsTimesFormat);

// The window's choices a run reads.
struct TraceHeaderUpdateInputs {
  std::string DataFile;
  std::string Type;
  float Value1 = 0, Value2 = 0, Value3 = 0, Value4 = 0;
  // Texts of the offset panel ("offset:"/"x-value:", "lateral offset:"/"y-value:").
  std::string OffsetText, LateralOffsetText;
  int32_t SmoothTraces = 10;
  int32_t SmoothDirection = 0;
  int32_t TraceDelay = 0;
  bool NoDegreeConversion = false;
  bool ConsiderBlankLines = false;  // also "M-Master-Format"
  bool AsciiInterpolUseDistances = false;
  int32_t GpsTimesFormat = 0;
  bool GpsTimesLinear = false, GpsTimesCheckAccelerations = false, GpsTimesUseLineParts = false,
       GpsTimesCheckDeviation = false;
  bool TopographyShot = true, TopographyReceiver = true, TopographyUseX = true, ApplyXZTopography = false;
  std::string NationalConversion = "RD-conversion (netherlands)";
};

// The routines the types call, each with the settings the type chose.
class TraceHeaderUpdateRoutines {
 public:
  virtual ~TraceHeaderUpdateRoutines() = default;
  virtual void CoordinateOperation(const std::string& File, const std::string& Operation, float V1, float V2,
                                   float V3, float V4, bool& Error);
  virtual void ShotGeometry(const std::string& File, const std::string& Geometry, bool Interpolate, bool& Error);
  virtual void LineGeometry(const std::string& File, const std::string& Geometry, bool& Error);
  virtual void Topography(const std::string& File, const std::string& Topography, bool Shot, bool Receiver,
                          bool UseX, bool ApplyXZ, bool& Error);
  virtual void GpsTable(const std::string& File, const std::string& Gps, int32_t Delay, bool LatitudeToY,
                        int32_t Format, bool NoDegree, bool& Error);
  virtual void GpsMarker(const std::string& File, const std::string& Gps, int32_t Delay, bool LatitudeToY,
                         int32_t Format, bool BlankLines, bool NoDegree, bool& Error);
  virtual void IdsTimes(const std::string& File, const std::string& Times, int32_t Channel, bool& Error);
  virtual void GpsTimes(const std::string& File, const std::string& Gps, bool LatitudeToY, bool CheckDeviation,
                        bool UseLineParts, bool CheckAccelerations, bool Linear, int32_t Format, bool NoDegree,
                        bool& Error);
  virtual void Interpolate(const std::string& File, bool PresetFlags, bool DataTest, bool PositionTest,
                           int32_t Mode, bool& Error);
  virtual void RamacBorehole(const std::string& File, const std::string& Tlf, float Borehole1, float Borehole2,
                             bool Deviation, bool& Error);
  virtual void SecondProfileMarkers(const std::string& File, const std::string& Second, bool& Error);
  // The window's own steps.
  virtual void OpenTable() {}
  virtual void ReadWindowEdits() {}
  virtual void LoadTracePositions();
};

// What the window does after a run.
enum class TraceHeaderUpdateReload { None, TraceOnly, Full };

// "update": reads the header of the data file, asks, runs the type.
// Value1..Value4 of In are updated as the run takes them (the window shows
// them). Zone is the zone list's text ("zone" while none is chosen).
TraceHeaderUpdateReload RunTraceHeaderUpdate(TraceHeaderUpdateInputs& In, TraceHeaderUpdateRoutines& Routines);
