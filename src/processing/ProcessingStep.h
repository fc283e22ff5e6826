#pragma once
// The current processing step and its 61-byte flow entry, the flows of 40
// entries, and ".pfl" flow files (one flow, 2,440 bytes, nothing else).
#include <cstdint>
#include <string>

#include "state/CurrentStep.h"

// CurStepParam1..8 and CurStepValue1..4 by number (k outside the range
// reaches parameter 1 or value 1).
int32_t& CurStepParam(int k);
float& CurStepValue(int k);

// Name, low 16 bits of the dialog code and of parameters 1..8, values and
// their flags; element 9 of the integers is left as it is. False when a
// parameter lies outside -32768..32767, so that it would come back changed:
// the flow editor refuses such a step (the entry then holds the low 16 bits).
bool CurrentStepToFlowEntry(TProcessingFlowEntry& Entry);
// The stored step becomes the current step (integers sign-extended); integer
// element 9 is not read.
void FlowEntryToCurrentStep(const TProcessingFlowEntry& Entry);

// The ten steps a flow never holds.
bool IsFlowStepExcluded(const std::string& StepName);
void ClearFlowStepFileNames();

// A ".pfl" file into Flow: "error during opening input file " + name (error,
// Abort) when it cannot be opened, is not exactly 2,440 bytes long or holds a
// name length above 20; Flow is then unchanged.
bool LoadFlowFile(const std::string& FileName, TProcessingFlow& Flow);
// Flow as one 2,440-byte ".pfl" file; an existing file is replaced only when
// the new one is complete. "error during opening output file " + name (error,
// Abort) when it cannot be written.
bool SaveFlowFile(const std::string& FileName, const TProcessingFlow& Flow);
