#pragma once
// The drawing style of the 100 layer codes in ".lco" files, and a layer show
// written as an ASCII model file (one line per boundary point).
#include <string>

constexpr int kLayerColorFileSize = 600;
constexpr int kOldLayerColorFileSize = 500;

void SaveLayerShowColors(const std::string& FileName);
void LoadLayerShowColors(const std::string& FileName);

// ModelName becomes <project>/ASCII/<ModelName>.mod; an empty name does nothing.
void ExportLayerShowToModel(std::string& LayerShowFileName, std::string& ModelName, bool PinchingOut);
