/*
 * Converts RADAN scans of 8, 16 or 32 bits, interleaved over one or more channels, into traces.
 * OpenInput loads the side files with marks and GPS times, reads the first header, peeks at the
 * others and checks that whole scans fit; ReadChannelHeader can then read the headers again in
 * file order. ReadTrace takes one channel's part of a scan, looks for a marker in its second
 * sample, converts the samples and adds times and positions. Sizes per channel live in the
 * conversion object, while marker state, sample range and time marks are carried from trace to
 * trace in the reader.
 */
#include <algorithm>
#include <bit>
#include <span>
#include <unordered_map>
#include <vector>

#include "import/RadanReader.h"
#include "core/FileNameRoutines.h"
#include "core/NumericBasics.h"
#include "core/TraceChecks.h"
#include "display/ColorIndex.h"
#include "import/ImportReport.h"
#include "import/ImportTraceInput.h"
#include "import/RadanHeader.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int64_t kTimeMarkRecordBytes = 40;
constexpr int64_t kTimeMarkCapacity = 1048576;
constexpr char kStrangeFirstTrace[] =
    "strange values for first trace of first channel - please check if single header is correct";

// The GPS time marks of base + ".TMF".
struct TTimeMarks {
  bool Read = false;
  // Ticks are milliseconds: their differences are multiplied by 0.001 and added to clock times in
  // seconds.
  int32_t StartTick = 0, EndTick = 0;
  double StartLatitude = 0, StartLongitude = 0, StartAltitude = 0, StartTime = 0;
  double EndLatitude = 0, EndLongitude = 0, EndAltitude = 0, EndTime = 0;
  int64_t Count = 0;  // entries in the file
  int32_t FirstScan = 0, FirstTick = 0, LastScan = 0, LastTick = 0;
  // The tick of each scan number; where a scan appears twice the later entry holds.
  std::unordered_map<int32_t, int32_t> TickOfScan;
};

struct TimeMarkRecord {
  int32_t Tick;
  double Latitude, Longitude, Altitude, Time;
};

// Bytes 0 to 3 are not used; the tick follows at 4 and four doubles fill bytes 8 to 39. The angles
// and the clock time are converted here, so the rest of the code works in degrees and seconds.
TimeMarkRecord UnpackTimeMarkRecord(const uint8_t* b) {
  TimeMarkRecord r{};
  r.Tick = le::getI32(b, 4);
  DegMinToDegrees(r.Latitude, le::getF64(b, 8));
  DegMinToDegrees(r.Longitude, le::getF64(b, 16));
  r.Altitude = le::getF64(b, 24);
  HhmmssToSeconds(r.Time, le::getF64(b, 32));
  return r;
}

std::string Width10(int64_t value) {
  std::string text = FormatInt(value);
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

std::string GpsTimesLine(const std::string& lead, double start, double end) {
  return lead + "gps-start time " + FormatFixed(start, 10, 2) + " gps-end time " + FormatFixed(end, 10, 2);
}

bool IsWheelMarker(int32_t d) {
  // The marker words have their top bit set and are negative as int32_t, so the comparison is made
  // unsigned.
  const uint32_t u = uint32_t(d);
  return u == 0xE4000000u || u == 0xE2000000u || u == 0xE6000000u;
}

class RadanReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override;
  // A scan is read whole or not at all: the channels of a scan cut off at
  // the end of the file get no trace of it, so that every channel's profile
  // holds the whole scans.
  bool InputExhausted(TImportConversion& C) override {
    if (!C.Input.IsOpen()) return true;
    const int64_t at = C.Input.PositionBytes();
    // At the start of a scan all its channels must still be there: two channels of 512 16-bit
    // samples need 2048 bytes, so 1500 left end the reading.
    if (C.Channels >= 2 && C.TraceCounter % C.Channels == 0) return at + ScanBytes(C) > C.InputSize;
    return at >= C.InputSize;
  }
  bool ReadTrace(TImportConversion& C) override;
  void ReadChannelHeader(TImportConversion& C, int32_t Channel) override;
  void PositionAtFirstScan(TImportConversion& C) override;
  // 16-bit words less 32768 reach -32768; 8-bit values times 16 stay within
  // +-2048 unless scaled.
  TSampleKind SampleKind(const TImportConversion&) override {
    const int32_t bits = Import.ImportBitsPerSample;
    if (bits == 16) return TSampleKind::Int16;
    return bits == 8 && Profile.InputValueScaling == 1 ? TSampleKind::Int16Layout : TSampleKind::Other;
  }

 private:
  bool Refuse(TImportConversion& C);
  void PeekChannelHeaders(TImportConversion& C);
  int64_t FirstScanByte(const TImportConversion& C) const;
  static int64_t ScanBytes(const TImportConversion& C);
  bool ScansFitFile(TImportConversion& C, const std::string& Replaced);
  void ReadTimeMarks(TImportConversion& C);
  void Report(TImportConversion& C, const std::string& text);
  void MarkerOf8BitScan(int32_t n, int32_t channels);
  void MarkerOf16BitScan(int32_t n);
  void MarkerOf32BitScan(int32_t d, int32_t n, int32_t scan);
  void ApplyTimeMarks(TImportConversion& C, int32_t n, int32_t r, int64_t scanBytes);
  void ScaleToRange(int32_t count);

  TRadanHeaderInfo info_;
  TDzxMarks dzx_;
  // Trace numbers in ascending order, as the binary search for 32-bit scans needs; the file may
  // list them otherwise.
  std::vector<int32_t> dzxSorted_;
  TTimeMarks tmf_;
  std::vector<uint8_t> raw_;
  std::vector<uint16_t> words_;
  // Set by a marked 8-bit or 16-bit scan so that the following unmarked one also gets the pattern,
  // starting with direction_.
  bool pending_ = false;
  int32_t direction_ = 1;
  int16_t keptMarker_ = 0;
  TAmplitudeRange range_;  // of the 32-bit samples read so far
};

void RadanReader::Report(TImportConversion& C, const std::string& text) {
  if (C.Report) C.Report->WriteLine(text, kImportReportWidth);
}

// A header the scans cannot be read by is told, and the file is not converted.
bool RadanReader::Refuse(TImportConversion& C) {
  const int32_t bits = Import.ImportBitsPerSample;
  const std::string name = Import.ImportInputFileName;
  std::string why;
  // A truncated header sets Refused as well, so it has to be tested first to give the right
  // reason.
  if (info_.Truncated)
    why = "file ends within the header";
  else if (info_.Refused)
    why = "samples per scan " + FormatInt(info_.Samples) + " not within 1..65000";
  else if (bits != 8 && bits != 16 && bits != 32)
    why = "bits per sample " + FormatInt(bits) + " not 8, 16 or 32";
  if (why.empty()) return false;
  C.Input.Close();
  ShowErrorOk("error during reading fileheader " + ShownName(name) + " - " + why);
  return true;
}

TInputOpening RadanReader::OpenInput(TImportConversion& C) {
  const std::string& name = Import.ImportInputFileName;
  if (!C.Input.Open(name, 1, RecordFileMode::Read)) {
    ShowErrorAbort("error during assigning import file " + ShownName(name));
    return TInputOpening::CannotOpen;
  }
  C.InputSize = C.Input.SizeBytes();
  dzx_ = {};
  if (Import.UseDZXMarkers) ReadRadanDzxMarkers(name, dzx_);
  dzxSorted_ = dzx_.Traces;
  std::sort(dzxSorted_.begin(), dzxSorted_.end());
  ReadTimeMarks(C);
  pending_ = false;
  direction_ = 1;
  keptMarker_ = 0;

  ReadRadanHeader(C.Input, info_, true);
  if (Refuse(C)) return TInputOpening::Failed;
  const int32_t bits = Import.ImportBitsPerSample;
  if (bits == 32) Profile.DataFormatCode = 3;
  const int32_t channels = info_.ChannelCount;
  C.Channels = channels >= 1 && channels <= kMaxImportChannels ? channels : 1;
  C.ChannelSamples[0] = Profile.NumberOfSamples;
  C.ChannelBits[0] = bits;
  PeekChannelHeaders(C);
  // Full scale comes to 2048 either way: unscaled 8-bit values reach 128 * 16 * 1, 16-bit values
  // 32768 * 0.0625.
  Plot.PlotScale = bits == 8 ? 1.0f : 0.0625f;
  range_ = TAmplitudeRange{};
  // A single channel is positioned now because ScansFitFile measures from the current position;
  // with several, the further headers are still to be read.
  if (C.Channels == 1) PositionAtFirstScan(C);
  std::string replaced;
  if (info_.DataOffsetReplaced)
    replaced = "header length (" + FormatInt(info_.StatedDataOffset) + ") of " + ShownName(name) + " is below the " +
               FormatInt(kRadanFixedHeaderBytes) + " bytes of its fields - the scans are read from byte " +
               FormatInt(FirstScanByte(C));
  if (!ScansFitFile(C, replaced)) {
    C.Input.Close();
    return TInputOpening::Failed;
  }
  if (Import.ImportTraceIncrementMissing && Profile.NumberOfSamples * C.Channels >= 1) {
    const int64_t bytes = bits == 32 ? 4 : bits == 16 ? 2 : 1;
    // With 1024 header bytes, one channel and 512 16-bit samples, a file of 1,025,024 bytes gives
    // 1000 scans; a cut last scan falls away in the division.
    C.FileScanCount =
        (C.InputSize - C.Input.PositionBytes()) / (int64_t(C.Channels) * Profile.NumberOfSamples * bytes);
  }
  return TInputOpening::Opened;
}

// The sample counts and sizes of the further channels, as the driver reads
// their headers once the outputs are made, so that a scan's length is known
// before: read from a file of its own, every value read put back. A header
// that cannot be used (refused when the driver reads it) leaves the channel
// as the first.
void RadanReader::PeekChannelHeaders(TImportConversion& C) {
  for (int32_t c = 1; c < C.Channels; ++c) {
    C.ChannelSamples[size_t(c)] = C.ChannelSamples[0];
    C.ChannelBits[size_t(c)] = C.ChannelBits[0];
  }
  if (C.Channels < 2) return;
  RecordFile file;
  if (!file.Open(Import.ImportInputFileName, 1, RecordFileMode::Read) || !file.SeekBytes(C.Input.PositionBytes()))
    return;
  // ReadRadanHeader writes into these globals, so both are saved whole and put back after the
  // loop; the info copy keeps info_ as the first header left it.
  const ProfileState profile = Profile;
  const ImportState import = Import;
  TRadanHeaderInfo info = info_;
  for (int32_t c = 1; c < C.Channels; ++c) {
    // With a single header this returns without changing any value, and each channel gets the
    // first one's sizes.
    ReadRadanHeader(file, info, false);
    const int32_t bits = Import.ImportBitsPerSample;
    if (info.Refused || (bits != 8 && bits != 16 && bits != 32)) break;
    C.ChannelSamples[size_t(c)] = Profile.NumberOfSamples;
    C.ChannelBits[size_t(c)] = Import.ImportBitsPerSample;
  }
  Profile = profile;
  Import = import;
}

// Where the scans of several channels begin: behind every channel's header
// block, or behind the first alone with "single header".
int64_t RadanReader::FirstScanByte(const TImportConversion& C) const {
  if (info_.Block1024) return kRadan32BitDataStart;
  // Three channels with 1024-byte blocks start at 3072, with a single header at 1024.
  return int64_t(info_.DataOffset) * (Import.SwapBytesBoolean ? 1 : C.Channels);
}

int64_t RadanReader::ScanBytes(const TImportConversion& C) {
  int64_t bytes = 0;
  for (int32_t c = 0; c < C.Channels; ++c)
    bytes += int64_t(C.ChannelSamples[size_t(c)]) * (C.ChannelBits[size_t(c)] / 8);
  return bytes;
}

// The scans behind the header blocks: a sample count of which the file
// cannot hold one scan is refused; bytes behind the last whole scan are told
// (once, and in the report), as they are not converted, in one box with
// Replaced, which tells a header value read otherwise than stated.
bool RadanReader::ScansFitFile(TImportConversion& C, const std::string& Replaced) {
  const std::string& name = Import.ImportInputFileName;
  const int64_t start = C.Channels == 1 ? C.Input.PositionBytes() : FirstScanByte(C);
  const int64_t scanBytes = ScanBytes(C);
  const int64_t data = C.InputSize - start;
  if (scanBytes <= 0 || data < scanBytes) {
    ShowErrorOk("error during reading fileheader " + ShownName(name) + " - samples per scan " +
                FormatInt(Profile.NumberOfSamples) + " do not fit the file size");
    return false;
  }
  // 10,000 data bytes in scans of 3072 give 3 scans and 784 bytes left.
  const int64_t left = data % scanBytes;
  const int64_t scans = data / scanBytes;
  std::string told = Replaced;
  if (left != 0) {
    std::string notImported = BytesNotImportedText(left, scans, "scan");
    // Channels of their own sizes: what each channel's profile holds, a
    // line each.
    if (C.Channels >= 2) {
      std::string kept = FormatInt(scans) + " scans";
      for (int32_t c = 0; c < C.Channels; ++c)
        kept += "\nchannel " + FormatInt(c + 1) + ": " + FormatInt(scans) + " traces of " +
                FormatInt(C.ChannelSamples[size_t(c)]) + " samples";
      notImported = BytesNotImportedText(left, "scan", kept);
    }
    told += (told.empty() ? "" : "\n") + notImported;
  }
  if (!told.empty()) TellReadAsTheFileHoldsIt(C, told);
  return true;
}

void RadanReader::ReadChannelHeader(TImportConversion& C, int32_t Channel) {
  // Channels must be read in ascending order from 0: only channel 0 rewinds, and each later header
  // is read where the one before ended.
  if (Channel == 0) C.Input.SeekBytes(0);
  ReadRadanHeader(C.Input, info_, Channel == 0);
  if (Refuse(C)) {
    C.ReaderError = true;
    return;
  }
  C.ChannelSamples[size_t(Channel)] = Profile.NumberOfSamples;
  C.ChannelBits[size_t(Channel)] = Import.ImportBitsPerSample;
}

void RadanReader::PositionAtFirstScan(TImportConversion& C) {
  // In the other cases the file already stands behind the last header read, where the scans begin.
  if (Import.ImportBitsPerSample == 32 && info_.Block1024) C.Input.SeekBytes(kRadan32BitDataStart);
}

// The file is optional: a start record, entries of scan number and tick, then an end record.
// Without it Read stays false, and ReadTrace skips ApplyTimeMarks.
void RadanReader::ReadTimeMarks(TImportConversion& C) {
  tmf_ = {};
  std::string name = Import.ImportInputFileName;
  StripFileExt(name);
  name += ".TMF";
  RecordFile file;
  if (!file.Open(name, 1, RecordFileMode::Read)) return;
  const int64_t size = file.SizeBytes();
  std::vector<uint8_t> bytes(size_t(std::max<int64_t>(size, 0)));
  if (size < 2 * kTimeMarkRecordBytes || !file.ReadBlock(bytes.data(), size)) {
    ShowErrorOk("error during reading file " + ShownName(name));
    return;
  }
  // 880 bytes hold 100 entries of 8 between the two 40-byte records, so the end record starts at
  // byte 840.
  const int64_t k = (size - 2 * kTimeMarkRecordBytes) / 8;
  const TimeMarkRecord start = UnpackTimeMarkRecord(bytes.data());
  const TimeMarkRecord end = UnpackTimeMarkRecord(bytes.data() + kTimeMarkRecordBytes + 8 * k);
  tmf_.Read = true;
  tmf_.Count = k;
  tmf_.StartTick = start.Tick;
  tmf_.StartLatitude = start.Latitude;
  tmf_.StartLongitude = start.Longitude;
  tmf_.StartAltitude = start.Altitude;
  tmf_.StartTime = start.Time;
  tmf_.EndTick = end.Tick;
  tmf_.EndLatitude = end.Latitude;
  tmf_.EndLongitude = end.Longitude;
  tmf_.EndAltitude = end.Altitude;
  tmf_.EndTime = end.Time;
  // The cap limits the lookup table and the last scan reported, while Count keeps the full number.
  const int64_t kept = std::min(k, kTimeMarkCapacity);
  for (int64_t j = 0; j < kept; ++j) {
    const uint8_t* e = bytes.data() + kTimeMarkRecordBytes + 8 * j;
    const int32_t scan = le::getI32(e, 0), tick = le::getI32(e, 4);
    tmf_.TickOfScan[scan] = tick;
    if (j == 0) {
      tmf_.FirstScan = scan;
      tmf_.FirstTick = tick;
    }
    tmf_.LastScan = scan;
    tmf_.LastTick = tick;
  }
  if (tmf_.EndTime == 0 && (k < 2 || !Import.ReadTraceHeader) && tmf_.StartTime > 0) {
    Report(C, "gps-end time not available - has been created automatically");
    // Ticks of 5000 and 65000 with a start time of 36000 s give an end time of 36060 s. If the
    // ticks do not increase, the end time stays 0 and ApplyTimeMarks may still derive it from the
    // scan rate.
    if (tmf_.StartTick < tmf_.EndTick)
      tmf_.EndTime = double(tmf_.EndTick - tmf_.StartTick) * 0.001 + tmf_.StartTime;
  }
  Report(C, GpsTimesLine("", tmf_.StartTime, tmf_.EndTime));
  if (k >= 1) {
    Report(C, "first scan " + Width10(tmf_.FirstScan) + " at time " + Width10(tmf_.FirstTick));
    Report(C, "last scan " + Width10(tmf_.LastScan) + " at time " + Width10(tmf_.LastTick));
  }
}

// The second sample is the marker word. The pattern is written into raw_, so this must run before
// ReadTrace converts the samples.
void RadanReader::MarkerOf8BitScan(int32_t n, int32_t channels) {
  const int32_t count = Profile.NumberOfSamples;
  const int32_t w = count >= 2 ? raw_[1] : 0;
  uint16_t& low = Import.ImportMinMarkerValue;
  uint16_t& high = Import.ImportMaxMarkerValue;
  // The first trace settles which of the two ranges holds from here on: 0 selects the low one,
  // another value outside the current range the high one.
  if (n == 1 && Import.ReadMarkerEvent) {
    if (w == 0) {
      low = 90;
      high = 127;
    } else if (w < low || w > high) {
      low = 220;
      high = 239;
    }
  }
  int16_t& marker = CurrentTraceHeader.Marker;
  // 0xE5 is 229: with the range 220..239 it is caught here as marker 1, with 90..127 it reaches
  // the next branch and becomes marker 2. 0xE1 counts as marker 1 in either range.
  if ((w >= low && w <= high) || w == 0xE1) {
    WriteMarkerPattern8(+1, raw_.data(), count);
    marker = 1;
    pending_ = true;
    direction_ = 1;
  } else if (w == 0xD9 || w == 0xE5) {
    WriteMarkerPattern8(-1, raw_.data(), count);
    marker = 2;
    pending_ = true;
    direction_ = -1;
  } else if (pending_) {
    WriteMarkerPattern8(direction_, raw_.data(), count);
    // With several channels the pattern goes on through the last channel of the scan; Marker is
    // not set for these traces here.
    if (n % channels == 0) pending_ = false;
  }
}

void RadanReader::MarkerOf16BitScan(int32_t n) {
  const int32_t count = Profile.NumberOfSamples;
  const int32_t w = count >= 2 ? words_[1] : 0;
  uint16_t& low = Import.ImportMinMarkerValue;
  uint16_t& high = Import.ImportMaxMarkerValue;
  if (n == 1 && Import.ReadMarkerEvent) {
    if (w == 0 || w == 32767 || (w >= 20000 && w <= 30000)) {
      low = 20000;
      high = 30000;
    } else if (w < low || w > high) {
      low = 57471;
      high = 61184;
    }
  }
  int16_t& marker = CurrentTraceHeader.Marker;
  if ((w >= low && w <= high) || w == 0xE100) {
    WriteMarkerPattern16(+1, words_.data(), count);
    marker = 1;
    pending_ = true;
    direction_ = 1;
  } else if (w == 0xE500 || w == 0xD900) {
    WriteMarkerPattern16(-1, words_.data(), count);
    marker = 2;
    pending_ = true;
    direction_ = -1;
  } else if (pending_) {
    WriteMarkerPattern16(direction_, words_.data(), count);
    // Unlike the 8-bit case, one unmarked trace ends it, whatever its channel.
    pending_ = false;
  }
}

// Scan is the number of the scan group within the recording, from 1.
void RadanReader::MarkerOf32BitScan(int32_t d, int32_t n, int32_t scan) {
  uint16_t& low = Import.ImportMinMarkerValue;
  uint16_t& high = Import.ImportMaxMarkerValue;
  if (n == 1 && Import.ReadMarkerEvent) {
    if (d == 0) {
      low = 20000;
      high = 30000;
    } else if (d < low || d > high) {
      low = 57471;
      high = 61184;
    }
  }
  if (!dzxSorted_.empty()) {
    // Marks from the DZX file replace the marker word entirely: a scan not listed gets no marker
    // here even if its word is set.
    if (std::binary_search(dzxSorted_.begin(), dzxSorted_.end(), scan)) CurrentTraceHeader.Marker = 2;
    return;
  }
  // The 16-bit pattern has nothing to change in a 32-bit scan: only the
  // marker word is set.
  if (d != 0 && d != 0x9201 && (!IsWheelMarker(d) || !Import.Ignore32BitWheelMarker)) {
    CurrentTraceHeader.Marker = 2;
    pending_ = true;
    direction_ = -1;
  }
}

void RadanReader::ApplyTimeMarks(TImportConversion& C, int32_t n, int32_t r, int64_t scanBytes) {
  TTraceHeaderRecord& h = CurrentTraceHeader;
  const int32_t channels = C.Channels;
  // Counts scans from 0, like the keys looked up in TickOfScan: trace 5 of two channels belongs to
  // scan 2.
  const int32_t group = (r - 1) / channels;
  // With tick entries each scan gets its own time, and the start and end positions are not used; a
  // scan without an entry leaves TimeCollect as it is.
  if (Import.ReadTraceHeader && tmf_.Count >= 2) {
    const auto it = tmf_.TickOfScan.find(group);
    if (it != tmf_.TickOfScan.end()) h.TimeCollect = double(it->second - tmf_.StartTick) * 0.001 + tmf_.StartTime;
    return;
  }
  // The file already stands behind this trace, so in the last scan at most the other channels'
  // parts remain: with two channels of 1024 bytes each, 1024 or fewer. Scan 0 is left to the start
  // record.
  if (group != 0 && C.Input.PositionBytes() >= C.InputSize - int64_t(channels - 1) * scanBytes) {
    h.ReceiverX = tmf_.EndLatitude;
    h.ReceiverY = tmf_.EndLongitude;
    h.ReceiverZ = tmf_.EndAltitude;
    if (tmf_.EndTime == 0 && tmf_.StartTime > 0 && Profile.ScansPerSecond > 0) {
      // 6000 traces at 100 scans per second add 60 s. Storing the result makes the calculation and
      // its report line happen once.
      tmf_.EndTime = double(n) / double(Profile.ScansPerSecond) + tmf_.StartTime;
      Report(C, GpsTimesLine("calculated from no of scans - ", tmf_.StartTime, tmf_.EndTime));
    }
    h.TimeCollect = tmf_.EndTime;
  }
  if (group == 0) {
    h.ReceiverX = tmf_.StartLatitude;
    h.ReceiverY = tmf_.StartLongitude;
    h.ReceiverZ = tmf_.StartAltitude;
    h.TimeCollect = tmf_.StartTime;
  }
}

// 32-bit samples reach far beyond the +-32,768 that the scale set at opening
// shows, and need not centre on 0: the colours span the range of the samples
// converted so far, as they are written, so that the profile's header shows
// its data in the first picture.
void RadanReader::ScaleToRange(int32_t count) {
  if (count < 1) return;
  range_.Add(TraceData.data() + 1, count);
  ScaleColorsToAmplitudes(range_.Lowest, range_.Highest, Import.ImportSampleScale);
}

bool RadanReader::ReadTrace(TImportConversion& C) {
  const int32_t n = C.TraceCounter, r = C.RunningTraceCounter, channels = C.Channels;
  const size_t channel = size_t((n - 1) % channels);
  const int32_t bits = C.ChannelBits[channel];
  // The marker methods read the sample count from Profile and SampleKind reads the bits, so both
  // must hold this channel's values, not those of the last header.
  Import.ImportBitsPerSample = bits;
  Profile.NumberOfSamples = uint16_t(C.ChannelSamples[channel]);
  const int32_t count = Profile.NumberOfSamples;
  const int32_t width = bits == 32 ? 4 : bits == 16 ? 2 : 1;
  // 16-bit scans are read straight into their words, the others as bytes.
  uint8_t* target = nullptr;
  if (width == 2) {
    words_.resize(size_t(count));
    target = reinterpret_cast<uint8_t*>(words_.data());
  } else {
    raw_.resize(size_t(count) * size_t(width));
    target = raw_.data();
  }
  const int64_t scanBytes = int64_t(count) * width;
  if (!C.Input.ReadBlock(target, scanBytes)) return false;

  // The trace's number within its channel's profile.
  CurrentTraceHeader.TraceNumber = (n - 1) / channels + 1;
  CurrentTraceHeader.SampleCount = count;
  const float scaling = Profile.InputValueScaling;
  if (width == 1) {
    MarkerOf8BitScan(n, channels);
    // Raw 0, 128 and 255 become -2048, 0 and 2032 before scaling.
    for (int32_t k = 1; k <= count; ++k) TraceData[size_t(k)] = float((int32_t(raw_[size_t(k - 1)]) - 128) * 16) * scaling;
  } else if (width == 2) {
    if constexpr (std::endian::native != std::endian::little)
      for (uint16_t& w : words_) w = le::getU16(reinterpret_cast<const uint8_t*>(&w), 0);
    MarkerOf16BitScan(n);
    // Raw 32768 is the zero line; InputValueScaling is not applied to 16-bit samples.
    for (int32_t k = 1; k <= count; ++k) TraceData[size_t(k)] = float(int32_t(words_[size_t(k - 1)]) - 32768);
  } else {
    const int32_t d = count >= 2 ? le::getI32(raw_.data(), 4) : 0;
    MarkerOf32BitScan(d, n, (r - 1) / channels + 1);
    for (int32_t k = 1; k <= count; ++k)
      TraceData[size_t(k)] = float(le::getI32(raw_.data(), size_t(k - 1) * 4)) * scaling;
  }
  // Without DZX marks the first channel decides for the whole scan, so the traces of one scan
  // carry the same marker in each channel's profile.
  if (dzxSorted_.empty()) {
    if ((n - 1) % channels != 0)
      CurrentTraceHeader.Marker = keptMarker_;
    else
      keptMarker_ = CurrentTraceHeader.Marker;
  }
  // The marker word must not show as signal: the first two samples become 0, or the third sample's
  // value in 32-bit scans, whose data may lie far from 0. This has to follow the marker search and
  // precede ScaleToRange, or the word would stretch the colour range.
  const float edge = width == 4 && count >= 3 ? TraceData[3] : 0.0f;
  TraceData[1] = edge;
  TraceData[2] = edge;
  if (width == 4) ScaleToRange(count);

  // Called after the read because ApplyTimeMarks recognises the last scan by the file position.
  if (tmf_.Read) ApplyTimeMarks(C, n, r, scanBytes);
  // If the further channels do have headers of their own, single header mode reads them as
  // samples; the first trace is tested for such odd values.
  if (Import.SwapBytesBoolean && r == 1 && channels >= 2) {
    bool irregular = false;
    IsIrregularTrace(std::span<const float>(TraceData.data(), size_t(count) + 1), count, irregular);
    if (irregular) ShowWarning(kStrangeFirstTrace);
  }
  return true;
}

}  // namespace

std::unique_ptr<ImportFormatReader> MakeRadanReader() { return std::make_unique<RadanReader>(); }
