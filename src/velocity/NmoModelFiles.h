#pragma once
// Text files the CMP velocity window writes from 1D models: the core file
// (".COR", one block of layers per model), the model exports (depth or time
// against RMS, mean or interval velocity) and the 2D model list (".2DM").
#include <cstdint>
#include <string>
#include <vector>

#include "velocity/VelocityAnalysis.h"

constexpr int32_t kMaxExportedLayers = 100;

// The items of SaveModelFormat, in order.
enum ModelExportFormat : int32_t {
  kExportDepthVrms = 0,
  kExportDepthMean = 1,
  kExportTimeVrms = 2,
  kExportTimeMean = 3,
  kExportTimeInterval = 4
};
const char* ModelExportCaption(int32_t Format);
// ".DEPTH_VRMS", ".DEPTH_MEAN", ".TIME_VRMS", ".TIME_MEAN", ".TIME_VEL".
const char* ModelExportExtension(int32_t Format);

// The block of core CoreNumber for Model at Position (lines ended by CR LF).
std::string CoreBlockText(const TNmoModel& Model, float Position, int32_t CoreNumber,
                          const std::string& DistanceDimension, double DistanceFactor);

// The whole export text of Model.
std::string ModelExportText(const TNmoModel& Model, int32_t Format, float Position, float SecondValue,
                            double DistanceFactor);

// The names of a 2D model list from the chosen files: the first 500 (with
// "max.number of 1D-files reached - truncated to 500", warning), without
// folder, upper case, sorted without regard to case.
std::vector<std::string> TwoDModelListNames(const std::vector<std::string>& ChosenFiles);
std::string TwoDModelListText(const std::vector<std::string>& Names);

// Writes Text to FileName (beside it first, renamed over it when complete).
bool WriteNmoTextFile(const std::string& FileName, const std::string& Text);

// A name typed for a new file: not empty, no path separator, no "..".
// Otherwise "invalid filename: " + Name (error, Abort) and false.
bool AcceptTypedFileName(const std::string& Name);
