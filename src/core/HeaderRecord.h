#pragma once
// The profile header file: one record in the current layout (3,568 bytes) or
// the older one (2,196 bytes), packed from and unpacked into the current-profile
// state and the display settings.
#include <array>
#include <cstdint>
#include <string>

constexpr int kHeaderRecordBytes = 3568;
constexpr int kOldHeaderRecordBytes = 2196;
// Files larger than this are read in the current layout, others in the old one.
constexpr int kOldHeaderFileLimit = 2198;

using TFileHeaderRecord = std::array<uint8_t, kHeaderRecordBytes>;
using TOldFileHeaderRecord = std::array<uint8_t, kOldHeaderRecordBytes>;

void ClearHeaderRecord(TFileHeaderRecord& record);
void PackFileHeader(TFileHeaderRecord& record);
void UnpackFileHeader(const TFileHeaderRecord& record, int Slot, int UnpackMode);
void HeaderRecordOldToNew(TFileHeaderRecord& newRecord, const TOldFileHeaderRecord& oldRecord);
void HeaderRecordNewToOld(const TFileHeaderRecord& newRecord, TOldFileHeaderRecord& oldRecord);

// NameSelector 0: HeaderFileName, 1: NewHeaderFileName, 3: InputHeaderFileName.
void ReadParameterFile(int Slot, int UnpackMode, int NameSelector);
// The same, taking the profile's own values that an unpack keeping the
// program's plot settings leaves (line number, spare integers, input value
// scaling) from the header too: for a reader that writes the header back.
void ReadParameterFileWithOwnValues(int Slot, int UnpackMode, int NameSelector);
// False after one message when a header could not be written ("disk full"
// for a full disk); the header of that name is then as it was, and a second
// target is not tried.
bool WriteParameterFile(bool ToCurrentAndNew);
bool WriteParameterFileOld(bool ToCurrentAndNew);
// The line increment of the header file HeaderName rewritten, the rest of the
// file as it holds it (either layout); replaced only when wholly written.
// False after its message when the file cannot be read or written.
bool WriteHeaderLineIncrement(const std::string& HeaderName, double LineIncrement);
// The trace count the current layout's full-count field of HeaderName
// states, as it stands there; 0 for the old layout (which has none) and for
// a file that cannot be read. Fallback, where given, receives the 16-bit
// count beside it as the reader takes it. Whether the reader takes the full
// count or that one: FullTraceCountTaken.
int32_t StatedFullTraceCount(const std::string& HeaderName, int32_t* Fallback = nullptr);
bool FullTraceCountTaken(int32_t Stated);
void ReadHeaderOfLineSlot(int Slot);
void ReadHeaderOfLineSlotFull(int Slot);
void SetDefaultHeaderValues();

// Keep and restore the header variables of the input profile around work that
// loads another header.
void SaveCurrentHeaderGlobals();
void RestoreCurrentHeaderGlobals();
