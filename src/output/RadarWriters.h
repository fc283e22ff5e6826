#pragma once
// The radar formats of other acquisition systems: GSSI DZT (16 or 32 bits),
// PulseEkko (.DT1 with its .HD text), Mala and Ramac borehole (.RD3 with a
// .RAD text) and the one-file-per-trace BGREMR layout built on the record
// file of the original recording. Values least significant byte first.
#include <cstdint>
#include <string>
#include <vector>

#include "output/BinaryExport.h"

constexpr int32_t kDztHeaderBytes = 1024;
constexpr int32_t kRadanClip32 = 1024000000;
constexpr int32_t kPulseEkkoCommentBytes = 28;
constexpr int32_t kBgrEmrRecordBytes = 1024;

void WriteDztHeader(BinaryExportState& E);
void WriteDztTrace(BinaryExportState& E);
void WritePulseEkkoHeader(BinaryExportState& E);
void WritePulseEkkoTrace(BinaryExportState& E);
void WriteMalaRadHeader(BinaryExportState& E);
void WriteRamacBoreholeRadHeader(BinaryExportState& E);
void WriteMalaTrace(BinaryExportState& E);

// The record file of a BGREMR recording: <project>/ROHDATA/<input base>.BGE.
std::string BgrEmrRecordFileName(const std::string& InputFileName);
// Opens it; false after "error during opening inputfile " + name.
bool OpenBgrEmrRecordFile(BinaryExportState& E);
// The name a record's first 8 bytes give: blanks, separators, control bytes
// and ".." become "_"; a name already written in this export gets "_2", "_3", ...
std::string BgrEmrBinName(const uint8_t* Record, std::vector<std::string>& Written);
// Writes trace E.TraceCounter as <ExportDirectory>/<name>.BIN (its record,
// then the samples); sets Error after a message when its record does not
// exist or the file cannot be written.
void WriteBgrEmrTrace(BinaryExportState& E);
