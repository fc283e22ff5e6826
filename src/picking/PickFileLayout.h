#pragma once
// The byte layouts of pick files: the list header, the current pick record,
// the three older record layouts after the same header, and the two legacy
// layouts without a list header. Little-endian, field by field.
#include <cstdint>

#include "state/PickState.h"

constexpr int kPickFileHeaderBytes = 145;
constexpr int kPickRecordBytes = 84;        // current layout
constexpr int kOldPickRecordBytes = 80;     // "old format": the time as a single
constexpr int kShortPickRecordBytes = 52;   // short save: eight singles
constexpr int kSinglePickRecordBytes = 44;  // read only: six singles, no z
constexpr int kLegacyPickRecordBytes = 28;  // legacy record file
constexpr int kLegacyBlockBytes = 64137;    // legacy block file and its "AMP" companion
constexpr int kLegacyBlockHeaderBytes = 137;
constexpr int kLegacyBlockRecords = 4000;
constexpr int kLegacyBlockRecordBytes = 16;

void PackPickFileHeader(const TPickFileHeader& Header, uint8_t* Out);
void UnpackPickFileHeader(const uint8_t* In, TPickFileHeader& Header);

// Records after the list header; record size 84, 80, 52 or 44.
void PackPickRecord(const TPickRecord& Pick, int RecordBytes, uint8_t* Out);
void UnpackPickRecord(const uint8_t* In, int RecordBytes, TPickRecord& Pick);

// A legacy 28-byte record.
void UnpackLegacyPickRecord(const uint8_t* In, TPickRecord& Pick);
// The list header fields of a legacy block header.
void UnpackLegacyBlockHeader(const uint8_t* In, TPickFileHeader& Header);
// A 16-byte record of a legacy block, with the amplitude from the same record
// of the "AMP" companion.
void UnpackLegacyBlockRecord(const uint8_t* In, const uint8_t* AmplitudeIn, TPickRecord& Pick);
