/*
 * Converts layer shows and their CODE tables between memory and fixed little-endian byte layouts,
 * and reads, writes and mirrors the files. A header's Layout field decides the record size, while
 * a CODE table's layout is told by its byte count. The reader opens a show, derives the number of
 * whole records from the file size, and then serves records by number, in sequence or as raw bytes
 * from a block buffer. Writers encode into byte buffers and pass them to replacing-file helpers.
 * The report comment is kept as a plain text file beside these.
 */
#include <algorithm>
#include <cstring>

#include "traveltime/LayerShowFiles.h"
#include "core/ReplacingFile.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"

namespace {

std::filesystem::path DiskPath(const std::string& Stored) { return ResolveCaseInsensitive(FromStoredName(Stored)); }

// A text field occupies Capacity + 1 bytes: the code name of capacity 40 at byte 0 is followed by
// the flag at byte 41, and the header's texts of capacity 20 stand 21 bytes apart. Text is UTF-8
// in memory and code page 1252 in the file.
void PutText(uint8_t* b, size_t Off, const std::string& Utf8, size_t Capacity) {
  le::putShortString(b, Off, Utf8ToCp1252(Utf8), Capacity);
}
std::string GetText(const uint8_t* b, size_t Off, size_t Capacity) {
  return Cp1252ToUtf8(le::getShortString(b, Off, Capacity));
}

void EncodeCodeEntry(const TLayerCodeClass& E, uint8_t* b) {
  PutText(b, 0, E.Name, 40);
  le::putU8(b, 41, E.InUse ? 1 : 0);
  le::putF32(b, 42, E.Low);
  le::putF32(b, 46, E.High);
}
TLayerCodeClass DecodeCodeEntry(const uint8_t* b) {
  TLayerCodeClass E;
  E.Name = GetText(b, 0, 40);
  // Only the value 1 counts as in use; any other byte reads as false.
  E.InUse = le::getU8(b, 41) == 1;
  E.Low = le::getF32(b, 42);
  E.High = le::getF32(b, 46);
  return E;
}

bool WriteBytes(const std::string& Target, const std::vector<uint8_t>& Bytes) {
  return ReplaceFileQuietly(Target, Bytes.data(), Bytes.size());
}

}  // namespace

void EncodeLayerShowHeader(const TLayerShowHeader& H, uint8_t* b) {
  // The fields do not cover the whole header (bytes 6 to 9 and 22 to 49 belong to none), so
  // clearing first gives those gaps a defined content.
  std::memset(b, 0, kLayerShowHeaderSize);
  le::putI16(b, 0, H.LayersPerRecord);
  le::putI16(b, 2, H.VelocityKind);
  le::putI16(b, 4, H.Layout);
  le::putF32(b, 10, H.Increment);
  le::putF32(b, 14, H.StartPosition);
  le::putF32(b, 18, H.SRDistance);
  PutText(b, 50, H.DistanceUnit, 20);
  PutText(b, 71, H.TimeUnit, 20);
  PutText(b, 92, H.VelocityUnit, 20);
  // Two empty texts fill the header to its end: 134 + 21 = 155 bytes. The decoder does not read
  // them.
  PutText(b, 113, "", 20);
  PutText(b, 134, "", 20);
}

TLayerShowHeader DecodeLayerShowHeader(const uint8_t* b) {
  TLayerShowHeader H;
  H.LayersPerRecord = le::getI16(b, 0);
  H.VelocityKind = le::getI16(b, 2);
  H.Layout = le::getI16(b, 4);
  H.Increment = le::getF32(b, 10);
  H.StartPosition = le::getF32(b, 14);
  H.SRDistance = le::getF32(b, 18);
  H.DistanceUnit = GetText(b, 50, 20);
  H.TimeUnit = GetText(b, 71, 20);
  H.VelocityUnit = GetText(b, 92, 20);
  return H;
}

void EncodeLayerRecord(const TLayerShowRecord& R, bool OldLayout, uint8_t* b) {
  const int size = OldLayout ? kOldLayerRecordSize : kLayerRecordSize;
  std::memset(b, 0, size_t(size));
  le::putF32(b, 0, R.Position);
  le::putI32(b, 4, R.Head2);
  const int layers = OldLayout ? kOldLayerShowLayers : kLayerShowLayers;
  // Both layouts store the same four floats, 16 bytes, per layer; the current one spaces the
  // entries 28 bytes apart and leaves the rest zero. Layer 3 starts at 8 + 2 * 16 = 40 in an old
  // record and at 8 + 2 * 28 = 64 in a current one. EncodeLayerRecord and DecodeLayerRecord must
  // agree on this.
  const size_t entrySize = OldLayout ? 16 : 28;
  for (int i = 1; i <= layers; ++i) {
    const TLayerEntry& e = R.Entry[size_t(i)];
    const size_t o = 8 + entrySize * size_t(i - 1);
    le::putF32(b, o, e.Time);
    le::putF32(b, o + 4, e.Depth);
    le::putF32(b, o + 8, e.Velocity);
    le::putF32(b, o + 12, e.Amplitude);
  }
}

TLayerShowRecord DecodeLayerRecord(const uint8_t* b, bool OldLayout) {
  TLayerShowRecord R;
  R.Position = le::getF32(b, 0);
  R.Head2 = le::getI32(b, 4);
  const int layers = OldLayout ? kOldLayerShowLayers : kLayerShowLayers;
  const size_t entrySize = OldLayout ? 16 : 28;
  for (int i = 1; i <= layers; ++i) {
    TLayerEntry& e = R.Entry[size_t(i)];
    const size_t o = 8 + entrySize * size_t(i - 1);
    e.Time = le::getF32(b, o);
    e.Depth = le::getF32(b, o + 4);
    e.Velocity = le::getF32(b, o + 8);
    e.Amplitude = le::getF32(b, o + 12);
  }
  return R;
}

void ClearLayerCodeTable(TLayerCodeTable& Table) {
  for (auto& row : Table)
    for (TLayerCodeClass& e : row) e = TLayerCodeClass{};
}

std::vector<uint8_t> EncodeCodeTable(const TLayerCodeTable& T, bool OldLayout) {
  const int layers = OldLayout ? kOldLayerShowLayers : kLayerShowLayers;
  // The stride is the number of layers times 50 bytes. Class 2, layer 3 lies at 500 + 100 = 600 in
  // an old table and at 5000 + 100 = 5100 in a current one.
  const size_t classStride = OldLayout ? 500 : 5000;
  std::vector<uint8_t> bytes(OldLayout ? kOldCodeTableSize : kCodeTableSize, 0);
  for (int c = 1; c <= kLayerCodeClasses; ++c)
    for (int j = 1; j <= layers; ++j)
      EncodeCodeEntry(T[size_t(c)][size_t(j)], bytes.data() + size_t(c - 1) * classStride + size_t(j - 1) * 50);
  return bytes;
}

TLayerCodeTable DecodeCodeTable(const std::vector<uint8_t>& Bytes) {
  TLayerCodeTable T;
  ClearLayerCodeTable(T);
  const bool old = Bytes.size() == size_t(kOldCodeTableSize);
  // A buffer of neither size yields an empty table rather than an error, so callers that must tell
  // the difference check the size first, as ReadLayerCodeFile does.
  if (!old && Bytes.size() != size_t(kCodeTableSize)) return T;
  const int layers = old ? kOldLayerShowLayers : kLayerShowLayers;
  const size_t classStride = old ? 500 : 5000;
  for (int c = 1; c <= kLayerCodeClasses; ++c)
    for (int j = 1; j <= layers; ++j)
      T[size_t(c)][size_t(j)] = DecodeCodeEntry(Bytes.data() + size_t(c - 1) * classStride + size_t(j - 1) * 50);
  return T;
}

// "LINE1.LAY" gives "LINE1.COD". The extension is assumed to have three characters; a name shorter
// than that becomes just "COD".
std::string LayerCodeFileName(const std::string& Name) {
  return Name.substr(0, Name.size() >= 3 ? Name.size() - 3 : 0) + "COD";
}

void FindLayerCodeName(int Layer, std::string& Destination, const TLayerCodeTable& T, float X) {
  if (Layer < 1 || Layer > kLayerShowLayers) return;
  for (int c = 1; c <= kLayerCodeClasses; ++c) {
    const TLayerCodeClass& e = T[size_t(c)][size_t(Layer)];
    // Both ends of a range belong to it, so at an edge shared by two classes the lower class
    // number wins. A class without a name is passed over, and InUse plays no part here.
    if (!e.Name.empty() && e.Low <= X && X <= e.High) {
      Destination = Utf8Left(e.Name, 40);
      return;
    }
  }
}

bool ReadLayerCodeFile(const std::string& CodeName, TLayerCodeTable& Table, bool Quiet) {
  const auto path = DiskPath(CodeName);
  const int64_t size = FileSizeOrMinusOne(path);
  std::ifstream in(path, std::ios::binary);
  // 5,000 bytes are the old layout; any other file holds the current table
  // in its first 50,000 bytes, and one too short for it is none.
  if (!in || (size != kOldCodeTableSize && size < kCodeTableSize)) {
    if (!Quiet) ShowErrorAbort("error during opening CODE-file " + CodeName);
    return false;
  }
  const int64_t tableSize = size == kOldCodeTableSize ? kOldCodeTableSize : kCodeTableSize;
  std::vector<uint8_t> bytes(size_t(tableSize), 0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(tableSize));
  if (!in) {
    if (!Quiet) ShowErrorAbort("error during opening CODE-file " + CodeName);
    return false;
  }
  // Table is assigned only after a complete read, so a failed call leaves the caller's table as it
  // was.
  Table = DecodeCodeTable(bytes);
  return true;
}

bool WriteLayerCodeFile(const std::string& CodeName, const TLayerCodeTable& Table, bool OldLayout) {
  return WriteBytes(CodeName, EncodeCodeTable(Table, OldLayout));
}

bool LayerShowReader::OpenShow(const std::string& Name) {
  file_.close();
  // Closing a stream does not reset its error state, so it is cleared here for a reader that is
  // used again.
  file_.clear();
  const auto path = DiskPath(Name);
  file_.open(path, std::ios::binary);
  uint8_t head[kLayerShowHeaderSize];
  if (!file_ || !file_.read(reinterpret_cast<char*>(head), kLayerShowHeaderSize)) {
    file_.close();
    return false;
  }
  header_ = DecodeLayerShowHeader(head);
  recordSize_ = LayerRecordSizeOf(header_);
  const int64_t size = FileSizeOrMinusOne(path);
  // Integer division drops an incomplete last record: an old show of 709 bytes has (709 - 155) /
  // 168 = 3 records.
  count_ = size > kLayerShowHeaderSize ? (size - kLayerShowHeaderSize) / recordSize_ : 0;
  buffer_.assign(size_t(recordSize_), 0);
  next_ = 1;
  // An empty block range makes NextRaw read afresh instead of serving bytes of the show opened
  // before.
  blockFirst_ = blockCount_ = 0;
  return true;
}

bool LayerShowReader::Open(const std::string& Name, TLayerCodeTable& Codes) {
  // The CODE file comes first: without it the show is not opened. If the show itself then fails,
  // Codes has already been replaced, but the shared header has not.
  if (!ReadLayerCodeFile(LayerCodeFileName(Name), Codes)) return false;
  if (!OpenShow(Name)) {
    ShowErrorAbort("error during opening layershow-file " + Name);
    return false;
  }
  LayerShow.LayerShowHeader = header_;
  return true;
}

bool LayerShowReader::OpenQuiet(const std::string& Name) { return OpenShow(Name); }

bool LayerShowReader::Seek(int64_t n) {
  // One past the last record is a valid place to stand; the next read there returns false.
  // Clearing the stream below matters because a seek fails on a stream that still has its failure
  // state set.
  if (n < 1 || n > count_ + 1) return false;
  file_.clear();
  file_.seekg(std::streamoff(kLayerShowHeaderSize + (n - 1) * int64_t(recordSize_)));
  next_ = n;
  return bool(file_);
}

bool LayerShowReader::ReadNext(TLayerShowRecord& R) {
  if (next_ < 1 || next_ > count_) return false;
  if (!file_.read(reinterpret_cast<char*>(buffer_.data()), recordSize_)) return false;
  R = DecodeLayerRecord(buffer_.data(), recordSize_ == kOldLayerRecordSize);
  // The number advances only after a full read. ReadNext relies on the file position belonging to
  // next_, which Seek and OpenShow set up together.
  ++next_;
  return true;
}

const uint8_t* LayerShowReader::NextRaw() {
  if (next_ < 1 || next_ > count_) return nullptr;
  // Reads up to 256 records at once when the wanted one is outside the buffer: 600 records read
  // from the start arrive as 256, 256 and 88. The file position is then ahead of next_, which is
  // why ReadNext cannot take over in between.
  if (next_ < blockFirst_ || next_ >= blockFirst_ + blockCount_) {
    constexpr int64_t kBlockRecords = 256;
    const int64_t k = std::min(kBlockRecords, count_ - next_ + 1);
    block_.resize(size_t(k * recordSize_));
    file_.clear();
    file_.seekg(std::streamoff(kLayerShowHeaderSize + (next_ - 1) * int64_t(recordSize_)));
    if (!file_.read(reinterpret_cast<char*>(block_.data()), std::streamsize(block_.size()))) return nullptr;
    blockFirst_ = next_;
    blockCount_ = k;
  }
  const uint8_t* bytes = block_.data() + size_t((next_ - blockFirst_) * recordSize_);
  ++next_;
  return bytes;
}

float LayerRecordPosition(const uint8_t* Bytes) { return le::getF32(Bytes, 0); }

bool LayerShowReader::Read(int64_t n, TLayerShowRecord& R) {
  // Reading 1, 2, 3 and so on costs no seek, because next_ already matches; only a jump moves the
  // file position.
  if (n != next_ && !Seek(n)) return false;
  return ReadNext(R);
}

bool WriteLayerShowFiles(const std::string& Name, const TLayerShowHeader& Header, size_t Count,
                         const std::function<void(size_t, TLayerShowRecord&)>& Record, const TLayerCodeTable& Codes) {
  bool ok = true;
  {
    ReplacingFile out;
    out.Open(Name);
    uint8_t head[kLayerShowHeaderSize];
    EncodeLayerShowHeader(Header, head);
    out.Write(head, kLayerShowHeaderSize);
    const bool old = Header.Layout == 0;
    const size_t size = size_t(old ? kOldLayerRecordSize : kLayerRecordSize);
    // Records go out in blocks: one write per record is the slow part of a large show.
    constexpr size_t kBlock = 256;
    std::vector<uint8_t> block(kBlock * size);
    // The same record object is passed to Record each time and still holds the previous contents,
    // so the callback must set every field it cares about.
    TLayerShowRecord r;
    for (size_t n = 0; n < Count && out.IsOpen() && !out.Failed(); n += kBlock) {
      const size_t k = std::min(kBlock, Count - n);
      for (size_t i = 0; i < k; ++i) {
        Record(n + i, r);
        EncodeLayerRecord(r, old, block.data() + i * size);
      }
      out.Write(block.data(), int64_t(k * size));
    }
    ok = out.Commit();
  }
  // The CODE file is written even if the show could not be, because the call stands before ok in
  // the condition. It takes the current layout whatever the header's Layout says.
  return WriteLayerCodeFile(LayerCodeFileName(Name), Codes, false) && ok;
}

void FlipLayerShowFile(const std::string& InputName, const std::string& OutputName, bool& Error, float L) {
  // An empty name returns without touching Error, so the caller's earlier value stays.
  if (InputName.empty() || OutputName.empty()) return;
  Error = false;
  LayerShowReader in;
  if (!in.OpenQuiet(InputName)) {
    ShowErrorAbort("error during opening layershow-file " + InputName);
    Error = true;
    return;
  }
  const TLayerShowHeader header = in.Header();
  const bool old = header.Layout == 0;
  {
    ReplacingFile out;
    if (!out.Open(OutputName)) {
      ShowErrorAbort("error during opening output-file " + OutputName);
      Error = true;
      return;
    }
    uint8_t head[kLayerShowHeaderSize];
    EncodeLayerShowHeader(header, head);
    out.Write(head, kLayerShowHeaderSize);
    std::vector<uint8_t> bytes(size_t(in.RecordSize()));
    // A trailing part of a record is not flipped into a whole one.
    for (int64_t n = in.RecordCount(); n >= 1; --n) {
      TLayerShowRecord r;
      if (!in.Read(n, r)) {
        ShowErrorAbort("error during reading from file " + InputName);
        Error = true;
        return;
      }
      r.Position = L - r.Position;
      EncodeLayerRecord(r, old, bytes.data());
      out.Write(bytes.data(), int64_t(bytes.size()));
    }
    // The input is closed before the output takes its final name, which matters if both names are
    // the same file: Windows normally does not let an open file be replaced.
    in.Close();
    if (!out.Finish("error during opening output-file ")) {
      Error = true;
      return;
    }
  }
  const std::string inCode = LayerCodeFileName(InputName), outCode = LayerCodeFileName(OutputName);
  // ReadLayerCodeFile turns both layouts into one table, so the file size is kept to write the
  // output in the layout of the input. At this point the mirrored show is already in place; a CODE
  // error leaves it there.
  const int64_t codeSize = FileSizeOrMinusOne(DiskPath(inCode));
  TLayerCodeTable table;
  if (!ReadLayerCodeFile(inCode, table, true)) {
    ShowErrorAbort("error during opening CODE-file " + inCode);
    Error = true;
    return;
  }
  const float s = header.StartPosition;
  for (int c = 1; c <= kLayerCodeClasses; ++c)
    for (int j = 1; j <= kLayerShowLayers; ++j) {
      TLayerCodeClass& e = table[size_t(c)][size_t(j)];
      // Ranges include the start position while record positions do not, so s is taken off and
      // added again. With s = 10 and L = 100, the range 20 to 40 becomes 100 to 80 and is swapped
      // to 80 to 100, since FindLayerCodeName needs Low <= High.
      e.Low = s + (L - (e.Low - s));
      e.High = s + (L - (e.High - s));
      if (e.High < e.Low) std::swap(e.Low, e.High);
    }
  if (!WriteLayerCodeFile(outCode, table, codeSize == kOldCodeTableSize)) {
    ShowErrorAbort("error during opening output CODE-file " + outCode);
    Error = true;
  }
}

void LoadReportComment(std::vector<std::string>& Memo) {
  std::ifstream in(DiskPath(Dirs.ProjectDirectory + "/ReportComment.Txt"), std::ios::binary);
  // A missing file leaves Memo as it was instead of emptying it.
  if (!in) return;
  Memo.clear();
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the carriage return that SaveReportComment writes has
    // to be removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Memo.push_back(Cp1252ToUtf8(line));
  }
}

void SaveReportComment(const std::vector<std::string>& Memo) {
  std::string text;
  for (const std::string& line : Memo) text += Utf8ToCp1252(line) + "\r\n";
  ReplaceFileWith(Dirs.ProjectDirectory + "/ReportComment.Txt", text);
}
