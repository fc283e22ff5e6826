#pragma once
// The profile header file: one record in the current layout (3,568 bytes) or
// the older one (2,196 bytes), packed from and unpacked into the current-profile
// state and the display settings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// What the reader refuses in Record before it unpacks it (counts, format
// code, the axis values), as its message names the header Name; empty when
// the record opens.
std::string HeaderRecordRefusal(const TFileHeaderRecord& Record, const std::string& Name);

// A header file as a window read it, beside the record the current profile
// packed to right after: a write over it keeps the stored bytes of every
// field whose value has not changed since, so that a value the reader holds
// in single precision (0.05), in its own ranges (a bin size of 0) or in its
// own words ("NS" as "ns", a blank plot mode as "Pointmode") comes back as
// it was.
struct THeaderAsRead {
  TFileHeaderRecord Stored{};  // in the current layout
  TFileHeaderRecord Packed{};
  bool Valid = false;
};
// HeaderName as it stands beside the current profile, which holds what was
// just read from it; not Valid when the file cannot be read whole.
THeaderAsRead HeaderAsRead(const std::string& HeaderName);

// The reals the profile holds in single precision, as a user typed them: a
// typed value is written with the digits of its text while the profile
// still holds it.
enum class THeaderSingle : uint8_t {
  TraceIncrement,
  TimeIncrement,
  LineIncrement,
  SourceReceiverDistance,
  ShotPosition,
  ShotOffset,
  NominalFrequency,
};
constexpr size_t kHeaderSingleCount = 7;
using THeaderTypedValues = std::array<std::optional<double>, kHeaderSingleCount>;
inline std::optional<double>& TypedValue(THeaderTypedValues& Typed, THeaderSingle Field) {
  return Typed[size_t(Field)];
}

struct THeaderWrite {
  const THeaderAsRead* AsRead = nullptr;  // none or not Valid: every field as the profile packs it
  THeaderTypedValues Typed{};
  // The program's plot settings (plot mode, wiggle line style, fill mode,
  // scale norm, clip, plot and wiggle scale, zero level) go into the header
  // even where they did not change; a blank text keeps the stored one.
  bool PlotSettings = false;
};
// The record the current profile is written as.
TFileHeaderRecord HeaderRecordToWrite(const THeaderWrite& Write);
// Record to OutputHeaderFileName, in the older layout with Old; as
// WriteParameterFile.
bool WriteHeaderRecord(const TFileHeaderRecord& Record, bool Old);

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
