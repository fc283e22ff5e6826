#pragma once
// Formats whose traces carry a 240-byte header in the manner of SEG-Y, with
// layouts of their own: KGS (format code 27), JSF sonar messages (28) and
// PS3-Sonne (29).
#include <cstdint>
#include <memory>

#include "import/ImportConversion.h"

constexpr int32_t kJsfMessageHeaderBytes = 16;
constexpr int32_t kJsfSonarMessage = 80;

// What the readers keep from trace to trace of one recording.
struct THeaderedTraceState {
  int32_t SampleFormat = 1;
  int32_t LastMarkerEvent = 0;
  int64_t MessageEnd = 0;  // JSF: where the sonar message in work ends
};

// One PS3-Sonne sample word, stored as low byte L, high byte H.
double DecodePs3SonneWord(uint8_t Low, uint8_t High);

// Reads one message header; a message of another type than sonar data is
// read past. False at the end of the file. MessageType and BodyBytes of the
// header read.
bool SkipJsfMessages(TImportConversion& C, int32_t& MessageType, int64_t& BodyBytes);

// As ReadSegyTrace: one trace at the position of C.Input; HeaderPass stops
// after the header. False when the trace could not be read whole.
bool ReadJsfTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass);
bool ReadKgsTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass);
bool ReadPs3SonneTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass);

std::unique_ptr<ImportFormatReader> MakeHeaderedTraceReader();
