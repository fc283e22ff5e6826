#pragma once
// The layer report: the current layer show as a fixed-width text table, one
// row per report position with the averaged depth or thickness of each
// chosen layer and optionally velocity, amplitude, travel time, core values,
// trace coordinates and comment-marker texts.
#include <array>
#include <string>
#include <vector>

#include "state/LayerShowState.h"

// "1,3-5,4" -> 1, 3, 4, 5: numbers 1..100 and rising ranges, sorted, each once.
std::vector<int> ParseReportLayerList(const std::string& Text);

using TReflectionCoefficients = std::array<float, kLayerShowLayers + 1>;  // [1..100]

// Corrects a pick amplitude for the gain curve of the profile, the
// transmission loss through the boundaries above layer Layer and the
// geometrical spreading.
void CorrectPickAmplitude(float& Amplitude, float Time, const TReflectionCoefficients& R, bool GainCurve,
                          bool Spreading, bool TransmissionLoss, int Layer);

// Whether a report name is one of the devices LPT1, LPT2, COM1, COM2.
bool IsReportDevice(const std::string& Name);

// Writes LayerShow.LayerShowOutputName from LayerShow.LayerShowFileName.
// True when a report file was written (not a device), for listing it.
bool CreateLayerReport(bool& Error);

// Median (type 1) of the depths and thicknesses of a row, or the most frequent
// depth (type 2, the first one reached on a tie) with the median thickness;
// the median is the element at n div 2 (1-based) of the ascending order. Only
// for more than one sample: otherwise Depth and Thickness stay.
void ReportMedianOrMode(std::vector<float> Depths, std::vector<float> Thicknesses, double& Depth, double& Thickness,
                        int Type);
