#pragma once
// The program-wide state of the profile in work. There is no profile object:
// windows and routines read and write these variables, and a window switches
// the current profile by reading a profile header into them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A short text of at most 20 characters (header fields). Held as UTF-8; the
// limit is applied where it is stored into a record.
using Str20 = std::string;
constexpr int kStr20Capacity = 20;

constexpr int kMaxSamples = 65000;         // samples per trace
constexpr int kFilterArrayLength = 65537;  // FilterArray: index 0..65536
constexpr int kMaxTracesPerConversion = 1048576;
constexpr int kLineSlots = 12;
constexpr int kFlowSteps = 40;

// One trace: sample i at index i (1..NumberOfSamples); index 0 is not a sample.
using FilterArray = std::array<float, kFilterArrayLength>;
using FilterArray2D = std::vector<std::vector<float>>;
using FilterArray2DDouble = std::vector<std::vector<double>>;
using ScansArrayDouble = std::vector<double>;  // sized 1,048,576 when allocated
using ScansArrayDoublePointer = ScansArrayDouble*;
using T3DSmallIntArray = std::vector<std::vector<std::vector<int16_t>>>;
using T3DSingleArray = std::vector<std::vector<std::vector<float>>>;
using T3DDoubleArray = std::vector<std::vector<std::vector<double>>>;

// One step of a processing flow, 61 bytes on disk (layout in ProcessingFlow.h).
// The name is kept as its stored bytes: clearing an entry zeroes only the
// length, so the characters behind it survive a round trip as they were.
struct TProcessingFlowEntry {
  uint8_t NameLength = 0;               // 0 = empty entry
  std::array<uint8_t, 20> NameChars{};  // Windows-1252 bytes
  std::array<int16_t, 9> IntPar{};      // parameters 1..9 at [0..8]
  int16_t DialogCode = 0;               // 0 the 1D step dialog, 10 the 2D step dialog
  std::array<float, 4> Value{};         // values 1..4 at [0..3]
  std::array<uint8_t, 4> ValueUsed{};   // Boolean bytes as stored

  bool IsEmpty() const { return NameLength == 0; }
  std::string Name() const;            // UTF-8
  void SetName(const std::string& utf8);  // cut to 20 characters
};
using TProcessingFlow = std::array<TProcessingFlowEntry, kFlowSteps>;  // [0] = entry 1

// Variables of the current profile, the header texts and the saved input state.
struct ProfileState {
  int32_t NumberOfTraces = 0;
  uint16_t NumberOfSamples = 0;
  float TraceIncrement = 0;
  float TimeIncrement = 0;
  float TimeRange = 0;
  double StartTime = 0;
  int32_t DataFormatCode = 0;
  int32_t ProfileDataType = 0;
  int32_t MarkerMode = 0;
  Str20 DistanceDimension, TimeDimension, DistanceUnitCaption;
  bool TimeAxisIsTime = false;
  Str20 VelocityUnit, FrequencyUnit;
  Str20 ProfileDirectionAxis, ProfileConstantAxis;
  double StartX = 0, StartY = 0, StartZ = 0, EndX = 0, EndY = 0, EndZ = 0;
  double ProfileStart = 0, ProfileEnd = 0;
  double LinePosition = 0, LinePositionEnd = 0;
  int32_t LineNumber = 0;
  float LineIncrement = 0;
  float ShotPosition = 0, ShotOffset = 0, SourceReceiverDistance = 0, NominalFrequency = 0,
        ScansPerSecond = 0, MultiChannelNumber = 0, CMPBinSize = 0, OffsetBinSize = 0,
        InputValueScaling = 0;
  Str20 DataContent, DateOfAcquisition, ManualGainFileName, ManualFileName, FileNameSpecification;
  float FileNameFactor = 0;
  std::array<Str20, 13> HeaderComments;  // [1..12]
  std::array<std::string, 3> CommentText;  // [1] lines 1..6 joined, [2] lines 7..12
  std::array<float, 9> GainValueTimes{};     // [1..8]
  std::array<float, 9> GainValueDecibels{};  // [1..8]
  int32_t GainValueCount = 0;
  TProcessingFlow HeaderProcessingFlow{};
  int32_t FlowStepCount = 0;
  // Sixteen (low, high) pairs used by the time-slice engine; [0] = pair 1.
  std::array<std::array<int16_t, 2>, 16> TimeSliceClassRanges{};
  Str20 SpareText1, SpareText2;
  int32_t SpareInt1 = 0, SpareInt2 = 0;
  float SpareValue = 0;
  int32_t AxisLanguage = 0;  // 0 English, 1 German

  // Saved input state (SaveCurrentHeaderGlobals / RestoreCurrentHeaderGlobals).
  float InputTraceIncrement = 0, InputTimeIncrement = 0;
  int32_t InputNumberOfSamples = 0, InputNumberOfTraces = 0;
  double InputStartTime = 0;
  int32_t InputDataFormatCode = 0;
  Str20 InputProfileDirectionAxis, InputProfileConstantAxis;
};

// File names of the current work (UTF-8 paths as typed or derived).
struct ProfileFileNames {
  std::array<std::string, 13> DataFileNames;  // [1..12]; slot 1 is the primary profile
  std::string HeaderFileName, InputHeaderFileName;
  std::string NewDataFileName, NewHeaderFileName;
  std::string NewProcessedDataFileName, NewProcessedHeaderFileName;
  std::string OutputDataFileName, OutputHeaderFileName;
  std::string SecondDataFileName, SecondHeaderFileName;
  std::string AuxDataFileName, SavedInputDataFileName;
  std::string VelocityFileName, ProfileBaseName, TimeSliceBaseName;
  // Name filters of the last filtered opens of processed files (slot 1, slot 2).
  std::string DataFileMask, SecondDataFileMask;
};

struct DirectoryState {
  std::string ProjectDirectory, ProgramDirectory, SettingsDirectory, ProjectRootDirectory;
  std::string RawDataDirectory, ProcDataDirectory, ImportDirectory;
  std::string RawDataFolderPrefix;
};

// Flags every long operation and the file routines share.
struct CoreFlags {
  bool TraceWriteError = false;
  bool CancelFlag = false;
  // Memo line (0-based) that holds the running operation's progress line.
  int32_t StatusMemoLine = 0;
  bool ParameterFileReadError = false;
  bool ShowParameterFileErrors = true;
  uint8_t DiskDriveNumber = 0;
  // Set by edit steps and the blank-bitmap maker when their file could not be made.
  bool EditStepError = false;
};

extern ProfileState Profile;
// The profile variables as the program's start left them (start-up values and
// settings read): what a header value takes that nothing else gives it. Empty
// until the program has started.
extern std::optional<ProfileState> StartupProfile;
extern ProfileFileNames Files;
extern DirectoryState Dirs;
extern CoreFlags Flags;

void ResetProfileState();
