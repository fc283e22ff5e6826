#pragma once
// SEG-Y files of a profile: a new EBCDIC card header, binary header and trace
// headers, or the headers of an original SEG-Y file taken over; values in
// the byte order of SegyBigEndian.
#include <cstdint>

#include "output/BinaryExport.h"

constexpr int32_t kSegyCardHeaderBytes = 3200;
constexpr int32_t kSegyBinaryHeaderBytes = 400;
constexpr int32_t kSegyTraceHeaderBytes = 240;

// ASCII to EBCDIC, in place.
void AsciiToEbcdic(uint8_t* Text, int32_t Length);

// The code of the samples written: 3 for 16-bit data, 1 for IBM floats, 5 for
// IEEE floats.
int16_t SegySampleFormatCode();
// The sample interval of the binary header (may switch "ps timeincr." on;
// warns when it comes out 0) and of the trace headers.
int32_t SegyBinaryHeaderInterval();
int32_t SegyTraceHeaderInterval();
// The coordinate scalar of the scaling factor.
int16_t SegyCoordinateScalar(float Factor);

// Original-header mode: asks for the original file in the project's ASCII
// folder and opens it. False when the dialog is cancelled, or after
// "error during reading original SEGY-file" when the file cannot be opened.
bool ChooseOriginalSegyFile(BinaryExportState& E);
// Reads the original's binary header in the byte order of SegyBigEndian;
// true when its sample count and format code are plausible. The export calls
// it twice, toggling the byte order after a first refusal.
bool CheckOriginalSegyHeader(BinaryExportState& E, bool FirstPass);
// Both passes and the check that the original holds a trace for every trace
// of the profile; false after the message.
bool AcceptOriginalSegyFile(BinaryExportState& E);

void WriteSegyCardHeader(BinaryExportState& E);
void WriteSegyBinaryHeader(BinaryExportState& E);
void CopyOriginalSegyCardHeader(BinaryExportState& E);
void CopyOriginalSegyBinaryHeader(BinaryExportState& E);
void WriteSegyTrace(BinaryExportState& E);
