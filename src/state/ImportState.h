#pragma once
// Import variables that other subsystems read, and the controls of the import
// dialog whose state the import steps read (the dialog binds them).
#include <cstdint>
#include <string>
#include <vector>

constexpr int kFileNameListCapacity = 5000;

struct ImportState {
  std::string ImportFormat;  // acquisition format keyword, e.g. "RADAN", "SEGY"
  bool WarnMarkerCodeLimit = true;
  // Remembered choices of the import dialog.
  uint16_t ImportMinMarkerValue = 57471, ImportMaxMarkerValue = 61184;
  int32_t LatLongStoreCode = 0;
  // SavedImportSwapBytes is the "swap bytes" setting the readers follow
  // (ImportSwapBytes): the SEG-Y header check may switch it.
  bool SavedImportReadStartTime = false, ImportApplyProcessingFlow = false, SavedImportSwapBytes = false;
  int32_t FreeFileHeaderSize = 1024, FreeTraceHeaderSize = 256;  // bytes the free format skips
  std::string ImportCombineMode;  // "no" after start-up
  // What the 2D window does with a file named on the command line: import it
  // with this format code, or (StartFileMode 1 raw, 2 processed) open it.
  int32_t DirectImportFormat = 0, StartFileMode = 0;
  // Line slot of the 2D window that shows a converted file (1 or 2).
  int32_t ImportTargetSlot = 1;

  // The run in work: input files (names without folder, [1..FileNameListCount]),
  // the file being converted and its number in the list.
  std::vector<std::string> FileNameList = std::vector<std::string>(kFileNameListCapacity + 1);
  int32_t FileNameListCount = 0;
  std::string ImportInputFileName;
  int32_t ImportFileIndex = 0;
  // Traces of the current recording that went into earlier output files.
  int32_t ImportSplitTraceOffset = 0;
  // Geometry file of the sequences "geometry file" and "geometry filelist", or
  // the list of the sequence "multi components".
  std::string MultiComponentFileName;
  float LineDistance = 0;
  int32_t ImportNextLineNumber = 0;
  // Values as the import dialog leaves them after its creation.
  bool ImportSwapHeader = false, ImportControlFormat = true, ImportReadTraceIncrement = true;
  bool ImportReadCoordinates = false, ImportReadStackRate = true, ImportAutoMode = false;
  bool ImportCheckExistingFiles = true;
  bool ImportTraceIncrementMissing = false;
  // Trace increment of the 2D lines of a 3D file, antenna increment of
  // multichannel data.
  float ImportLineTraceIncrement = 0;
  int32_t ImportTracesPer2DLine = 0;
  int32_t ImportMaxTracesPerLine = 1048576;
  // Where a finished conversion is shown: 0 the 2D window, 1 the 3D window,
  // 2 and 3 nowhere.
  int32_t ImportDisplayTarget = 0;
  bool ImportErrorFlag = false;
  // Set by the RADAN header reader.
  int32_t ImportBitsPerSample = 0;
  float MetersPerMark = 0;
  // The factor the conversion in work multiplies its samples by to fit a
  // 16-bit profile (1 when they fit as they are); the profile records it.
  double ImportSampleScale = 1;
  // What the post-import step did to the output profile.
  bool ImportFileFlipped = false, ImportFileProcessed = false;
  bool ImportFlipIdsFile = false;  // set by the IDS header reader
  float DistanceCalculationStart = 0;
  bool Seg2SampleIntervalRead = false;
  int32_t Seg2TerminatorSize = 0;

  // Controls of the import dialog.
  bool Meandering = false, MoveReceivers = false, MoveShots = false, FixEndCoordinate = false;
  bool ApplyProcessingFlow = false;
  // Items of the lists "update traceheaders" (0 "no" .. 15 "Marker-GPS") and
  // of the coordinate conversions (0 "no" .. 6 "Swiss CH1903+_LV03").
  int32_t UpdateTraceHeaders = 0, UTMConversion = 0;
  bool UTMConversionEnabled = true;
  int32_t UTMLatitudeCoordinate = 0, GPSLatitudeCoordinate = 0;  // 0 "x-coord", 1 "y-coord"
  bool UpdateTraceheadersImportDir = false, GPSReadFromoneSingleFile = false;
  std::string OpenGPSDialog1FileName;  // the GPS open dialog keeps its last choice
  bool NoDegreeConversion = false, ConsiderBlankGPSLines = false, OffsetOnXPostition = false;
  bool CorrectForOffset = false, CalculateDistancies = false, CalculateDistanciesEnabled = true;
  bool UseSweepLengthInsteadSampleNumber = false, ManualSampleNumber = false, TimeIncrementInPs = false;
  bool ReadTraceInc = true;
  bool ReadMarkerEvent = false;  // "ignore stringlengths" for SEG-2
  // Option check boxes the conversion reads; their meaning follows the input
  // format (SwapBytesBoolean is "swap bytes" for SEG-Y, "single header" for
  // RADAN, ...).
  bool ReadFileHeader = true, ReadTraceHeader = true, SwapBytesBoolean = false, IEEEBoolean = true;
  bool ReadStartTimeBoolean = false, ReadCoordinates = false, ControlFormatBoolean = true;
  bool Ignore32BitWheelMarker = true, UseDZXMarkers = true, CheckDataForNANValues = false, CheckTraceLength = false;
  bool UnsignedBoolean = false, CoordSecInDegree = false, IgnoreCoordinateScaler = false, UnsignedCoordinates = false;
  bool SEGYIgnoreGroupCoord = false;
  // Item of the SEG-Y sample format list: 0 "4 byte ibm", 1 "4 byte integer",
  // 2 "2 byte integer", 3 "4 byte fixed", 4 "4 byte IEEE", 5 "1 byte integer".
  int32_t SEGYDataFormat = 0;
  int32_t TimeResamplingEdit = 1;
  // The marker edits; with "ignore scaler" the SEG-Y coordinate and elevation scalers.
  std::string MinMarkerEdit = "57471", MaxMarkerEdit = "61184";
  bool ImportSeveralFiles = false;
};

extern ImportState Import;

void ResetImportState();
