#pragma once
// The ".obm" baseline file of a Mala grid survey: for every recording the
// distance at which its line crosses the baseline, and its angle.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kBaselineEntryLimit = 5000;
constexpr int32_t kBaselineAngleTable = 65000;

// Asks for the baseline file and reads it. Error: cancelled or the user chose
// to cancel the correction. EntryNames[1..EntryCount]; FlippedFiles and
// FileDistances [1..FileNameListCount] for the chosen input files;
// EntryAngles[1..65000] is cleared. BaselinePosition: the number in the
// dialog's "baseline pos." edit.
void ReadMalaBaseline(bool& Error, std::vector<std::string>& EntryNames, std::vector<bool>& FlippedFiles,
                      bool Meandering, float& BaselinePosition, int32_t& EntryCount, std::vector<float>& EntryAngles,
                      std::vector<float>& FileDistances);

// Moves a line that crosses the baseline at Distance (from its start; from its
// end when the line was recorded backwards) so that the crossing lies at
// Position; End follows from the traces.
void PlaceLineOnBaseline(double& Start, double& End, float Position, float Distance, bool Flipped, int32_t Traces,
                         double TraceIncrement);
