#pragma once
// The processing history of a profile: a flow of at most 40 steps of 61 bytes,
// stored in the header and in flow files.
#include <cstdint>

#include "state/ProfileState.h"

constexpr int kFlowEntryBytes = 61;
constexpr int kFlowBytes = kFlowEntryBytes * kFlowSteps;  // 2,440

// Entry layout: name string[20] at 0; nine int16 at 21..37; int16 dialog code
// at 39; four singles at 41..53; four Boolean bytes at 57..60.
void PackFlowEntry(const TProcessingFlowEntry& entry, uint8_t* out61);
void UnpackFlowEntry(const uint8_t* in61, TProcessingFlowEntry& entry);
void PackFlow(const TProcessingFlow& flow, uint8_t* out2440);
void UnpackFlow(const uint8_t* in2440, TProcessingFlow& flow);

void CountFlowSteps(const TProcessingFlow& Flow, int32_t& StepCount);
void ClearFlowSteps(TProcessingFlow& Flow);
void ClearFlowTable(TProcessingFlow& Flow);
void ClearFlowStep(TProcessingFlowEntry& Entry);
void AppendFlowStep(TProcessingFlowEntry Entry, TProcessingFlow& Flow);
