#pragma once
// Finishing an output profile of the conversion: reversing a line that runs
// against its axis, the fixed and the user's import flows, and the settled
// header with its trace coordinates.
#include <cstdint>
#include <string>

#include "core/ProfileConsistency.h"

// The check every converted profile passes before it is published: whether
// the header in the profile state describes the trace file DataFileName.
// False after one box (error, OK) giving the value and InputName, the file
// converted, or the records and the trace file, then " - no profile written".
bool CheckConvertedProfile(const std::string& DataFileName, const TProfileCheck& Check, const std::string& InputName);

// Project directory + "/importprocessingflow.pfl".
std::string ImportFlowFileName();
// Flipped is the caller's ImportFileFlipped; LineStart/LineEnd receive the
// range along the profile direction before any flip. False when the header
// the flows were to read was refused (told once): the profile is not whole.
bool ApplyImportProcessing(bool& Flipped, double& LineStart, double& LineEnd);
// LineIndex: 0, or the number (from 0) of the output within a split recording.
// False when the header would not describe the traces written, or when a
// header or a trace-header update could not be written (told once): the
// profile is not whole.
bool FinishImportedFile(bool WriteOutput, bool Flipped, int32_t LineIndex);
// Writes the finished profile's header to HeaderFileName and NewHeaderFileName;
// leaves the profile's scaling as the new header tells it and Entered as the
// scaling entered. False, after its one message, when a header could not be
// written.
bool WriteImportedHeaders(float& Entered);
