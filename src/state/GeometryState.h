#pragma once
// Options of the trace header window and the file header editor that the
// coordinate operations read during a run (the windows fill them from their
// controls and show what a run writes back), and the values the operations
// leave for their callers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TraceHeaderOptionsState {
  // Where the latitude (the first geographic coordinate; in grid form the
  // northing) is stored: 0 "x-coord", 1 "y-coord".
  int32_t UTMLatitudeCoordinate = 0;
  int32_t UTMConversionDegree = 0;  // 0 "degree", 1 "arcsec"
  int32_t UTMConversionZone = 0;    // 0 "automatic", 1 "distinct zone"
  // Text of the zone list: the chosen zone, "zone" while none is chosen; an
  // automatic run puts the zone it found here.
  std::string UTMComboBox = "zone";
  // Zone text ("32U") of the last receiver converted with an automatic zone.
  std::string UTMActZone;
  bool CalculateDistanciesUseZCoordinate = false;
  bool CorrectOffsetReadFromFile = false;
  // The offsets come from the file only while the trace header window is the
  // active window; it sets this on activation and clears it on deactivation.
  bool TraceHeaderWindowActive = false;
  bool IgnoreTimeCollect = false;

  // File header editor: the chosen item text of its data-format box and the
  // label that tells the format of the file.
  std::string OutputFormatBox = "new 16 bit integer";
  std::string ActDataFormat;
};

struct CoordinateRunState {
  // Distance of the first trace for the distance operations, and the distance
  // "calculate distancies" gave to the last trace.
  float StartDistance = 0;
  double EndDistance = 0;
  // PROJ's text of the last failed initialisation.
  std::string ProjInitErrorText;
};

// Receiver intervals of a non-equidistant spread are kept for this many rows.
constexpr int32_t kReceiverIntervalCount = 1024;

// The trace-header table (one exists at a time) and its file-header group.
struct TraceHeaderTableState {
  // Who opened it: 0 the import, 1 the 2D window's trace-gain mode, 2 the
  // header editors and the 2D window's menu, 3 the 2D edition's geometry panel.
  int32_t TraceHeaderTableCaller = 0;
  bool TraceHeaderTableModified = false;
  // Every trace of the last load had receiver x and y of 0.
  bool AllReceiverCoordinatesZero = false;
  bool InterpolationPending = false;
  double InterpolationFirstValue = 0, InterpolationSecondValue = 0;
  int32_t InterpolationColumn = 0, InterpolationFirstRow = 0;
  // Cell of the last right click: the column the single-column tools work on.
  int32_t TraceHeaderGridColumn = 0, TraceHeaderGridRow = 0;
  std::vector<double> ViewedColumnValues;
  bool HeaderEditsChanged = false;
  // [1..1024]; kept for the program's run, shared by every table.
  std::array<double, kReceiverIntervalCount + 1> ReceiverIntervals{};
  bool UpdateOnlyShotCoordinatesState = false;
};

// Values of the trace header window and the file header editor that outlive them.
struct HeaderWindowState {
  // Radius and circle centre of the window; the update operations take them
  // as their first three values.
  float Radius = 0, XMid = 0, YMid = 0;
  // "nr. traces" of the ensemble numbering and its kind: 0 "equidistant",
  // 1 "distance markers", 2 "comment markers", 3 "constr.change markers".
  int32_t Create3DTraces = 0;
  int32_t Create3DEnsembles = 0;
  // The file header editor stored new values (the opener replots).
  bool FileHeaderSaved = false;
};

constexpr int kAsciiExportFieldCount = 14;

// The free layout of the trace-header ASCII export; fields 1..14 at [1..14].
struct TraceHeaderAsciiState {
  std::array<bool, kAsciiExportFieldCount + 1> Ticked{};
  std::array<int32_t, kAsciiExportFieldCount + 1> Places{};
  int32_t AsciiExportFieldCount = 0;
  bool AsciiExportClicksRenumber = true;
  int32_t Separator = 0;  // 0 tab, 1 blank, 2 comma
  int32_t NthTrace = 1;
  std::string FileName = "FileName";
  bool DstFormat = false;
};

extern TraceHeaderOptionsState TraceHeaderOptions;
extern TraceHeaderTableState TraceHeaderTable;
extern HeaderWindowState HeaderWindows;
extern TraceHeaderAsciiState TraceHeaderAscii;
extern CoordinateRunState CoordinateRun;

void ResetGeometryState();
