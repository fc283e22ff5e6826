#pragma once
// The current layer show and the run parameters of the layer-show tasks
// (create from picks, report, layer velocities), with the layer-show
// window's choices that the tasks read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kLayerShowLayers = 100;     // layers per record
constexpr int kLayerCodeClasses = 10;     // code classes per layer
constexpr int kMaxLayerShowPickFiles = 500;
constexpr int32_t kMaxLayerShowPositions = 1048576;

// Strings are UTF-8 here and Windows-1252 short strings in the files.
struct TLayerShowHeader {
  int16_t LayersPerRecord = 100;
  int16_t VelocityKind = 0;  // 0 mean, 1 layer (interval), 3 pick velocities
  int16_t Layout = 1;        // 0: old 168-byte records
  float Increment = 0, StartPosition = 0, SRDistance = 0;
  std::string DistanceUnit, TimeUnit, VelocityUnit;
};

struct TLayerEntry {
  float Time = 0, Depth = 0, Velocity = 0, Amplitude = 0;
};

// Entries are indexed 1..100; entry 0 is unused.
struct TLayerShowRecord {
  float Position = 0;  // relative to the header's start position
  int32_t Head2 = 0;
  std::array<TLayerEntry, kLayerShowLayers + 1> Entry{};
};

struct TLayerCodeClass {
  std::string Name;  // global code of the pick file; empty = free
  bool InUse = false;
  float Low = 1.0e10f, High = -1.0e10f;
};

// [class 1..10][layer 1..100]
using TLayerCodeTable =
    std::array<std::array<TLayerCodeClass, kLayerShowLayers + 1>, kLayerCodeClasses + 1>;

struct LayerShowState {
  std::string LayerShowFileName;
  std::string SecondLayerShowFileName;  // drawn in image 4 beside the second profile
  TLayerShowHeader LayerShowHeader;  // of the last opened show
  TLayerCodeTable LayerShowLayerNames{};
  std::array<bool, kLayerShowLayers + 1> LayerPresent{};  // drawn in the time image
  int32_t SavedPlotMarginTop = 0;  // top margin of the last layer-show image

  float LayerShowStart = 0, LayerShowEnd = 0, LayerShowIncrement = 0, LayerShowAverage = 0;
  int32_t LayerShowPositionCount = 0;
  float LayerShowSRDistance = 0, LayerShowReferenceAmplitude = 0;
  std::string LayerShowBaseName, LayerShowOutputName, LayerVelocityFileName, ReferencePickFileName;
  std::vector<std::string> LayerShowPickFiles;  // full paths, at most 500

  // Layer-show creation.
  int32_t VelocityChoice = 0;  // mean single, layer single, velocity file, mean pick velocities
  bool InterpolateLayer = false, InterpolateLayerBetweenComments = false;

  // Report.
  std::string ReportLayerList, ReportCode;
  std::vector<std::string> ReportComment;  // the memo's lines
  int32_t ReportDigits = 9, ReportDecimals = 3;
  int32_t Separator = 0;  // tab, blank, comma
  bool ReportThickness = false, ReportVelocity = false, ReportAmplitudes = false, ReportTravelTimes = false;
  int32_t AmplitudeOutput = 3;  // low, mean, high, unnormalised
  bool CheckForAmplitudes = false, ReportCoreData = false, ReportMarkerComments = false;
  bool ReportConstructionData = false, XYZCoordinates = false, ReportLayerCodes = false;
  bool DepthThicknessInMM = false, ReverseChainage = false, ReportComments = false;
  bool ReportStatisticSummary = false;
  // One row per stretch between comment markers instead of equally spaced rows.
  bool SummaryConstructionData = false, SummaryConstructionRezero = false;
  bool SummaryConstructionCheckForSingleValues = false, SummaryConstructionCalculateThicknesses = false;
  int32_t SummaryAverage = 0;  // aver, med, mode
  bool CorrectGainCurve = false, CorrectTransmissionLoss = false, CorrectSpreading = false;

  // Layer velocities.
  int32_t VelocityType = 0;     // layer, mean
  int32_t ReferenceChoice = 0;  // manual, reference picks
  std::string ReferenceAmplitudeText;
  bool UseConstructionChanges = false;
};

extern LayerShowState LayerShow;

void ResetLayerShowState();
