#pragma once
// SEG-Y traces (format code 20) and the SEGY-PRISM variant (code 47): the
// 240-byte trace header into CurrentTraceHeader and the samples into
// TraceData, with the file headers read first when "read fileheader" is on.
#include <cstdint>
#include <memory>

#include "import/ImportConversion.h"

constexpr int32_t kSegyTraceHeaderBytes = 240;

// What the trace readers keep from trace to trace of one recording.
struct TSegyTraceState {
  int32_t SampleFormat = 3;  // SEG-Y data sample format code
  // "read traceheader" takes each trace's sample count; false when those
  // counts were found not to fit the file.
  bool TraceCounts = true;
  // The bytes behind the last whole trace were told when the file opened.
  bool RemainderTold = false;
  // The offset field is taken as it stands, as the standard has it, instead
  // of under the coordinate scalar as this program writes it.
  bool UnscaledOffsets = false;
  int32_t LastMarkerEvent = 0;
  double RunningDistance = 0, PreviousReceiverX = 0, PreviousReceiverY = 0;
};

// One trace at the current position of C.Input. With HeaderPass only the
// header is read and the profile values of the first trace are set. False
// when the trace could not be read whole.
bool ReadSegyTrace(TImportConversion& C, TSegyTraceState& S, bool HeaderPass);
bool ReadSegyPrismTrace(TImportConversion& C, TSegyTraceState& S, bool HeaderPass);

std::unique_ptr<ImportFormatReader> MakeSegyReader();
std::unique_ptr<ImportFormatReader> MakeSegyPrismReader();
