#pragma once
// The fixed-width GN reflector list of a borehole-radar profile: one line per
// picked reflection with positions, direction remark, offset, time, depth,
// amplitude class and code.
#include <cstdint>
#include <string>

#include "picking/PickAsciiExport.h"
#include "state/PickState.h"

struct TGNListOptions {
  bool UseTraceHeaderPositions = false;  // source and receiver from the trace headers
  std::string DirectionText;             // "Richt.,Pos.": direction, comma, position remark
  std::string ObjectNumberText;          // "ONR:"
  bool AirTrigger = false;               // "Lufttriggerung"
};

// One line of the list (107 characters unless a number overflows its field).
std::string GNReflectorLine(const TPickRecord& Pick, double SourceX, double ReceiverX, double Offset,
                            double Velocity, const TGNListOptions& Options);
// Class 1 for the strongest amplitudes .. GNAmplitudeClassCount for the weakest.
int32_t GNAmplitudeClass(float Amplitude);

// Writes <project>/ASCII/<FileName>.GNP for Count picks of List (sorted in
// place). Velocity (m/ns in the dialog; 0 means 0.13) returns the velocity
// used, in profile units. Picks whose trace cannot be read are left out and
// their number is reported.
void ExportGNReflectorList(int32_t Count, TPickList& List, const std::string& FileName,
                           const std::string& DataFileName, bool& Failed, const TGNListOptions& Options,
                           float& Velocity, TExportListing& Listing);
