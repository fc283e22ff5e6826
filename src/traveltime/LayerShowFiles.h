#pragma once
// Layer-show files (".LAY": a 155-byte header and one record per position)
// and their CODE files (".COD": the pick codes per layer and the position
// range each covers), both in their current and old layouts, read and
// written field by field.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "state/LayerShowState.h"

constexpr int kLayerShowHeaderSize = 155;
constexpr int kLayerRecordSize = 2808;
constexpr int kOldLayerRecordSize = 168;
constexpr int kOldLayerShowLayers = 10;
constexpr int kCodeTableSize = 50000;
constexpr int kOldCodeTableSize = 5000;
constexpr int kCodeEntrySize = 50;

void EncodeLayerShowHeader(const TLayerShowHeader& Header, uint8_t* Bytes);
TLayerShowHeader DecodeLayerShowHeader(const uint8_t* Bytes);
inline int LayerRecordSizeOf(const TLayerShowHeader& Header) {
  return Header.Layout != 0 ? kLayerRecordSize : kOldLayerRecordSize;
}
// Old records hold layers 1..10 only; the others are written nowhere.
void EncodeLayerRecord(const TLayerShowRecord& Record, bool OldLayout, uint8_t* Bytes);
// An old record comes back converted: layers 11..100 absent.
TLayerShowRecord DecodeLayerRecord(const uint8_t* Bytes, bool OldLayout);

void ClearLayerCodeTable(TLayerCodeTable& Table);
// Old tables (5,000 bytes) hold classes and layers 1..10.
std::vector<uint8_t> EncodeCodeTable(const TLayerCodeTable& Table, bool OldLayout);
// Bytes of 5,000 (old) or 50,000 (current) bytes.
TLayerCodeTable DecodeCodeTable(const std::vector<uint8_t>& Bytes);

// The CODE-file name of a layer-show file: its last three characters become "COD".
std::string LayerCodeFileName(const std::string& LayerShowName);

// The first class of Layer whose range holds X; Destination is left as it was
// when none does.
void FindLayerCodeName(int Layer, std::string& Destination, const TLayerCodeTable& Table, float X);

// Reads a CODE file (either layout) into Table; false when it cannot be
// opened or has neither size, with the message unless Quiet.
bool ReadLayerCodeFile(const std::string& CodeName, TLayerCodeTable& Table, bool Quiet = false);
bool WriteLayerCodeFile(const std::string& CodeName, const TLayerCodeTable& Table, bool OldLayout);

// A layer show open for reading records by number.
class LayerShowReader {
 public:
  // Opens the CODE file into Codes and the show, reads the header into
  // LayerShow.LayerShowHeader as well. False after the system's message.
  bool Open(const std::string& Name, TLayerCodeTable& Codes);
  // The show only, without messages (the print goes on without it).
  bool OpenQuiet(const std::string& Name);
  const TLayerShowHeader& Header() const { return header_; }
  int RecordSize() const { return recordSize_; }
  // Whole records only: a trailing part of a record is not one.
  int64_t RecordCount() const { return count_; }
  // Record n (1-based); false beyond the file.
  bool Read(int64_t n, TLayerShowRecord& Record);
  // The next record after the last one read (or the first).
  bool ReadNext(TLayerShowRecord& Record);
  bool Seek(int64_t n);
  // The bytes of the next record, read in blocks; nullptr at the end. The
  // pointer holds until the next call. Not to be mixed with ReadNext.
  const uint8_t* NextRaw();
  bool OldLayout() const { return recordSize_ == kOldLayerRecordSize; }
  void Close() { file_.close(); }

 private:
  bool OpenShow(const std::string& Name);
  std::ifstream file_;
  TLayerShowHeader header_;
  int recordSize_ = kLayerRecordSize;
  int64_t count_ = 0, next_ = 1;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> block_;
  int64_t blockFirst_ = 0, blockCount_ = 0;
};

// The position of a record (its first field) without decoding the rest.
float LayerRecordPosition(const uint8_t* Bytes);

// Writes a show and its CODE file (current layouts), each beside its target
// and renamed over it when complete; record n (0-based) of Count is made by
// Record on the way out. False when a file could not be written.
bool WriteLayerShowFiles(const std::string& Name, const TLayerShowHeader& Header, size_t Count,
                         const std::function<void(size_t, TLayerShowRecord&)>& Record, const TLayerCodeTable& Codes);

// The show mirrored at L: positions p become L - p, records in reverse order,
// code ranges mirrored about the start position; layouts kept.
void FlipLayerShowFile(const std::string& InputName, const std::string& OutputName, bool& Error, float L);

// "ReportComment.Txt" in the project folder.
void LoadReportComment(std::vector<std::string>& Memo);
void SaveReportComment(const std::vector<std::string>& Memo);
