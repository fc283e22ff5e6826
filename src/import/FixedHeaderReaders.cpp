/*
 * Reads four recording formats through one reader class. OpenInput opens the file and lets the
 * parser for the format code put sample count and times into Profile; the values are checked
 * against the file before a trace is read. ReadTrace then turns the raw integers of one trace into
 * floats in TraceData. NICOLET and GSF keep further header values in members for the trace loop.
 * The channels of a GSF file may differ, so their values are put into Profile again for each
 * trace.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "import/FixedHeaderReaders.h"
#include "core/ProfileCoordinates.h"
#include "core/UnitFactors.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "platform/BinaryIO.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kRadsysHeaderBytes = 256;
constexpr int32_t kNicoletHeaderBytes = 1084;
// A common part of 363 bytes, then one entry of 57 bytes per channel; with 8 channels that is 819
// bytes.
constexpr int32_t kGsfHeaderBytes = 363 + 57 * kMaxImportChannels;
constexpr int64_t kGsfFirstFormData = 1451;
constexpr int32_t kGsfTraceHeader = 40;
// The widths add up to the 1084 bytes of kNicoletHeaderBytes, so cutting the fields ends exactly
// at the end of the buffer. A changed width must keep that sum.
constexpr int kNicoletWidths[21] = {8, 12, 126, 12, 12, 24, 24, 24, 11, 24, 24, 357, 3, 171, 12, 12, 12, 156, 12, 24, 24};

// The number a field starts with: the longest leading run that converts.
double LeadingNumber(std::string text) {
  // Zero bytes count as padding like blanks; left in place they would stop the trimming below.
  std::replace(text.begin(), text.end(), '\0', ' ');
  const size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return 0;
  text = text.substr(from);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Tries the whole text first and drops one character at a time: "12.5xx" fails twice and then
  // gives 12.5.
  for (size_t len = text.size(); len > 0; --len) {
    double v = 0;
    if (TryParsePlainReal(text.substr(0, len), v)) return v;
  }
  // A field without a number gives the same 0 as a blank one, so callers cannot tell either from a
  // stored 0.
  return 0;
}

bool ReadBytesAt(RecordFile& File, int64_t Offset, uint8_t* Buffer, int64_t Bytes) {
  return File.SeekBytes(Offset) && File.ReadBlock(Buffer, Bytes);
}

class FixedHeaderReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    bool ok = true;
    // Where a separate fit check follows a parser, it runs only after the parser succeeded,
    // because it works on the values just parsed. The RADSYS and VIY parsers do their own check.
    switch (C.FormatCode) {
      case 13: ok = ReadNicoletHeader(C.Input, nicolet_) && NicoletTracesFit(C); break;
      case 24: ok = ReadRadsysHeader(C); break;
      case 45: ok = ReadGsfHeader(C, gsf_) && GsfTracesFit(C); break;
      default: ok = ReadViyHeader(C); break;
    }
    if (!ok) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    // The first channel's output is made from the values in force at the
    // opening: those of channel 1, not of the last channel read.
    if (C.FormatCode == 45) UseGsfChannel(1);
    if (C.FormatCode == 13) {
      // Two counts are needed from here on: FileSamples says how much to read per trace,
      // NumberOfSamples how much to fill. With 500 samples in this file and 800 in the largest,
      // each read takes 1000 bytes and samples 501 to 800 become 0.
      C.FileSamples = nicolet_.FileSamples;
      // Shorter traces of a joined line end in zeros.
      if (C.LargestFileSamples > 0) Profile.NumberOfSamples = uint16_t(std::min(C.LargestFileSamples, kMaxSamples));
    }
    else if (C.FormatCode != 45) C.FileSamples = Profile.NumberOfSamples;
    return TInputOpening::Opened;
  }

  void ReadChannelHeader(TImportConversion& C, int32_t Channel) override {
    // The channel tables start at index 1, hence the + 1. The other formats have one set of values
    // per file and need nothing here.
    if (C.FormatCode == 45) UseGsfChannel(Channel + 1);
  }

  bool ReadTrace(TImportConversion& C) override {
    const int32_t n = C.TraceCounter;
    const float scaling = Profile.InputValueScaling;
    const int32_t kept = Profile.NumberOfSamples;
    switch (C.FormatCode) {
      case 13: {
        const int32_t inFile = std::max(C.FileSamples, 0);
        // The file's whole trace is read even when fewer samples are kept; otherwise the next read
        // would start inside this trace.
        if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 2)) return false;
        // The offset is taken off the raw value before this factor applies: raw 300 with offset
        // 100, AmplitudeFactor 0.5 and scaling 1 gives 100.
        const double f = nicolet_.AmplitudeFactor * scaling;
        for (int32_t i = 1; i <= kept; ++i)
          TraceData[size_t(i)] =
              i <= inFile ? float((le::getI16(bytes_.data(), size_t(2 * (i - 1))) - nicolet_.AmplitudeOffset) * f) : 0.0f;
        break;
      }
      case 24:
        if (!ReadImportTraceBytes(C, bytes_, int64_t(kept) * 2)) return false;
        for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI16(bytes_.data(), size_t(2 * (i - 1))));
        break;
      // Leaves the method here because ReadGsfTrace fills the trace header itself; going on would
      // run SetBareTraceHeader again after the coordinates were stored.
      case 45: return ReadGsfTrace(C);
      default:
        if (!ReadImportTraceBytes(C, bytes_, int64_t(kept) * 4)) return false;
        for (int32_t i = 1; i <= kept; ++i)
          TraceData[size_t(i)] = float(le::getI32(bytes_.data(), size_t(4 * (i - 1)))) * scaling;
        break;
    }
    SetBareTraceHeader(n);
    return true;
  }

 private:
  // All values are read into locals and checked first, so a refused header leaves Profile as it
  // was.
  bool ReadRadsysHeader(TImportConversion& C) {
    ProfileState& p = Profile;
    uint8_t h[kRadsysHeaderBytes];
    if (!ReadBytesAt(C.Input, 0, h, kRadsysHeaderBytes)) return false;
    const int32_t samples = le::getI16(h, 160);
    const double length = le::getF32(h, 198);
    const float range = le::getF32(h, 202);
    // The length matters only when coordinates are wanted, so a length that is not finite does not
    // refuse the file otherwise.
    if (!FirstTraceFits(C, samples, kRadsysHeaderBytes, 2 * int64_t(samples)) || !AllFinite({range}) ||
        (Import.ImportReadCoordinates && !AllFinite({length})))
      return false;
    p.NumberOfSamples = uint16_t(samples);
    p.TimeRange = range;
    const int32_t zero = le::getI16(h, 209);
    if (Import.ImportReadCoordinates) {
      double start = 0, end = 0;
      GetProfileDirectionRange(start, end);
      PlaceRangeOnProfileAxis(start, start + length);
    }
    p.TraceIncrement = 0;
    p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
    // The stored zero position counts samples from 1: position 1 gives a start time of 0, position
    // 11 with an increment of 0.5 gives -5.
    if (Import.SavedImportReadStartTime) p.StartTime = double(1 - zero) * p.TimeIncrement;
    return C.Input.SeekBytes(kRadsysHeaderBytes);
  }

  // The header has a part of variable length: byte 14 counts 2-byte units that stand before the
  // second fixed block. A count of 10 puts that block at byte 15 + 20 = 35. As in
  // ReadRadsysHeader, Profile is written only after the check.
  bool ReadViyHeader(TImportConversion& C) {
    ProfileState& p = Profile;
    uint8_t head[15];
    if (!ReadBytesAt(C.Input, 0, head, 15)) return false;
    const int64_t dataOffset = le::getI32(head, 8);
    const int32_t skip = 2 * head[14];
    uint8_t b[37];
    if (!ReadBytesAt(C.Input, 15 + skip, b, 37)) return false;
    // Offsets from byte 15 + 2n.
    const float range = float(le::getF64(b, 5));
    // The mask keeps the lower 16 bits, so the count cannot be negative before it is limited to
    // kMaxSamples.
    const int32_t samples = std::min<int32_t>(le::getI32(b, 13) & 0xFFFF, kMaxSamples);
    const double increment = le::getF64(b, 22);
    const int32_t factor = le::getU16(b, 30);
    const int32_t zero = le::getI32(b, 33);
    // A factor of 0 counts as not given; multiplying by it would wipe out the increment.
    const double mm = factor != 0 ? increment * factor : increment;
    float perMeter = 1;
    DistanceUnitsPerMeter(perMeter);
    // An increment of 0 means the header has none: Profile.TraceIncrement and the missing flag
    // then stay as they are.
    const bool takeIncrement = mm != 0 && Import.ReadTraceInc;
    // Increment 2.5 with factor 20 makes 50, which is 0.05 m, or 5 in a unit with 100 to the
    // metre.
    const float traceIncrement = float(mm * 0.001 * double(perMeter));
    if (!FirstTraceFits(C, samples, dataOffset, 4 * int64_t(samples)) || !AllFinite({range}) ||
        (takeIncrement && !AllFinite({traceIncrement})))
      return false;
    p.TimeRange = range;
    p.NumberOfSamples = uint16_t(samples);
    p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
    // Here the zero position counts from 0, unlike in the RADSYS header: position 20 with an
    // increment of 0.5 gives -10.
    if (Import.SavedImportReadStartTime) p.StartTime = -double(zero) * p.TimeIncrement;
    if (takeIncrement) {
      p.TraceIncrement = traceIncrement;
      Import.ImportTraceIncrementMissing = false;
    }
    return C.Input.SeekBytes(dataOffset);
  }

  // The file's samples per trace, and a first trace of them behind the
  // header's data offset; a finite time increment.
  bool NicoletTracesFit(const TImportConversion& C) const {
    // Checks the file's own count and not the limited one in Profile, since the stored traces have
    // that full length.
    return FirstTraceFits(C, nicolet_.FileSamples, nicolet_.DataOffset, 2 * int64_t(nicolet_.FileSamples)) &&
           AllFinite({Profile.TimeIncrement});
  }

  // At least one trace before the trace limit, every channel with samples and
  // finite times, and the first trace within the file.
  bool GsfTracesFit(const TImportConversion& C) const {
    for (int32_t i = 1; i <= gsf_.Channels; ++i) {
      const size_t c = size_t(i);
      // Two finite factors can still overflow as a product, so the range they span is checked as
      // well.
      const float range = float(std::min(gsf_.ChannelSamples[c], kMaxSamples)) * gsf_.Increment[c];
      if (gsf_.ChannelSamples[c] < 1 || !AllFinite({gsf_.TimeRange[c], gsf_.Start[c], gsf_.Increment[c], range}))
        return false;
    }
    const int64_t n = gsf_.Samples;
    if (!gsf_.SecondForm) return FirstTraceFits(C, n, kGsfFirstFormData, 2 * n);
    return n >= 1 && GsfScanFits(C, 1);
  }

  // Whether the scan from trace K on, one trace of every channel, lies
  // before the trace limit and within the file: trace k has its header from
  // byte D + (2n + 40) k - 41 on and its samples up to D + (2n + 40) k + 2n - 1.
  bool GsfScanFits(const TImportConversion& C, int64_t K) const {
    // With 2 channels, n = 100 and K = 1, last is 2 and the scan ends at D + 240 * 2 + 199 = D +
    // 679, which must not exceed the file size.
    const int64_t last = K + gsf_.Channels - 1, n = gsf_.Samples;
    return last < gsf_.TraceLimit && gsf_.DataOffset + (2 * n + kGsfTraceHeader) * last + 2 * n - 1 <= C.InputSize;
  }

  // Puts one channel's values into the shared Profile, replacing those of the channel before. The
  // clamp relies on Channels being at least 1, which the default and ReadGsfHeader both ensure.
  void UseGsfChannel(int32_t channel) {
    ProfileState& p = Profile;
    const size_t c = size_t(std::clamp(channel, 1, gsf_.Channels));
    p.NumberOfSamples = uint16_t(std::clamp(gsf_.ChannelSamples[c], 0, kMaxSamples));
    p.TimeIncrement = gsf_.Increment[c];
    p.TimeRange = gsf_.TimeRange[c];
    if (Import.SavedImportReadStartTime) p.StartTime = -double(gsf_.Start[c]);
  }

  bool ReadGsfTrace(TImportConversion& C) {
    // Counts stored traces from 1 across all channels, not traces of one channel.
    const int64_t k = C.FileTraceCounter;
    const int32_t n = std::max(gsf_.Samples, 0);
    double x = 0, y = 0;
    if (gsf_.SecondForm) {
      // The end of the data is told by the trace count, not by an error; a
      // scan of several channels is read whole or not at all, so every
      // channel gets its traces.
      if (k >= gsf_.TraceLimit || (gsf_.Channels > 1 && (k - 1) % gsf_.Channels == 0 && !GsfScanFits(C, k))) {
        // A scan the header counts but the file cuts is told.
        C.IncompleteTrace = k < gsf_.TraceLimit && C.Input.PositionBytes() < C.InputSize;
        // Moves only after IncompleteTrace has compared the position with the file size; moved
        // earlier, that test could not be true.
        C.Input.SeekBytes(C.InputSize);
        return false;
      }
      // With D = 1000, n = 100 and k = 1 this is 1240: the trace header starts at 1199 and the
      // samples at 1239.
      const int64_t record = gsf_.DataOffset + (2 * int64_t(n) + kGsfTraceHeader) * k;
      std::vector<uint8_t> head;
      if (!C.Input.SeekBytes(record - 41) || !ReadImportTraceBytes(C, head, 42)) return false;
      if (gsf_.Coordinates) {
        // A value that is not a number fails both comparisons and becomes 0, as does one beyond
        // the limits.
        auto coordinate = [](double v) { return v >= -1e20 && v <= 1e20 ? v : 0.0; };
        x = coordinate(le::getF64(head.data(), 16));
        y = coordinate(le::getF64(head.data(), 34));
      }
      // The 42 bytes just read reach 2 bytes into the samples, so the file steps back to their
      // start.
      if (!C.Input.SeekBytes(record - 1)) return false;
    }
    if (!ReadImportTraceBytes(C, bytes_, int64_t(n) * 2)) return false;
    // Channels take turns: with 2 channels, traces 1, 3, 5 belong to channel 1 and 2, 4 to channel
    // 2. This must come before NumberOfSamples is used below, which is the count of this channel.
    UseGsfChannel(int32_t((k - 1) % gsf_.Channels) + 1);
    const float scaling = Profile.InputValueScaling;
    const int32_t kept = std::min<int32_t>(Profile.NumberOfSamples, n);
    for (int32_t j = 1; j <= kept; ++j)
      TraceData[size_t(j)] = float(le::getI16(bytes_.data(), size_t(2 * (j - 1)))) * scaling;
    // A channel that claims more samples than a stored trace holds is filled up with zeros, so
    // nothing of the previous trace stays in TraceData.
    for (int32_t j = kept + 1; j <= Profile.NumberOfSamples; ++j) TraceData[size_t(j)] = 0;
    SetBareTraceHeader(C.TraceCounter);
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    h.ShotX = h.ReceiverX = x;
    h.ShotY = h.ReceiverY = y;
    return true;
  }

  TNicoletHeader nicolet_;
  TGsfHeader gsf_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

bool ReadNicoletHeader(RecordFile& File, TNicoletHeader& Header) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = p.NominalFrequency = 0;
  Import.MetersPerMark = 0;
  uint8_t raw[kNicoletHeaderBytes];
  if (!ReadBytesAt(File, 0, raw, kNicoletHeaderBytes)) return false;
  // Has 22 entries so that the fields can be numbered from 1; entry 0 is unused.
  double field[22] = {};
  size_t at = 0;
  for (int i = 0; i < 21; ++i) {
    field[i + 1] = LeadingNumber(std::string(reinterpret_cast<const char*>(raw + at), size_t(kNicoletWidths[i])));
    at += size_t(kNicoletWidths[i]);
  }
  Header.DataOffset = int64_t(field[2]);
  Header.AmplitudeOffset = field[5];
  Header.AmplitudeFactor = field[6];
  // Limited while still a double, because converting a value outside the range of int32_t is
  // undefined.
  Header.FileSamples = int32_t(std::clamp(field[16], 0.0, 2e9));
  p.NumberOfSamples = uint16_t(std::min(Header.FileSamples, kMaxSamples));
  double increment = field[20] * 1000;
  const std::string& unit = p.TimeDimension;
  const bool ps = Import.TimeIncrementInPs;
  // The name tested first is the UTF-8 spelling of microseconds. The factors multiply with the
  // 1000 above: "ns" makes 1e9 in all, so a field of 0.000002 becomes 2000, while "ms" makes 1000,
  // or 1 with TimeIncrementInPs.
  if (unit == "\xC2\xB5s" && !ps) increment *= 1000;
  else if (unit == "ps") increment *= 1000;
  else if (unit == "ns") increment *= 1e6;
  else if (unit == "ms" && ps) increment *= 0.001;
  p.TimeIncrement = float(increment);
  return Header.DataOffset >= 0 && File.SeekBytes(Header.DataOffset);
}

bool ReadGsfHeader(TImportConversion& C, TGsfHeader& Header) {
  ProfileState& p = Profile;
  Header = {};
  // Filled with zeros at full size, so fields behind the end of a short file read as 0 and not
  // outside the buffer.
  std::vector<uint8_t> h(size_t(kGsfHeaderBytes), 0);
  const int64_t size = std::min<int64_t>(C.InputSize, kGsfHeaderBytes);
  // The first form needs 40 bytes: its last field is a float at byte 36.
  if (size < 40 || !ReadBytesAt(C.Input, 0, h.data(), size)) return false;
  int32_t scansPerMetre = 0;
  // These three letters mark the first form, which has one channel and no trace headers; other
  // files are read as the second form.
  if (h[0] == 'g' && h[1] == 'p' && h[2] == 'r') {
    Header.SecondForm = false;
    Header.Samples = le::getI16(h.data(), 26);
    scansPerMetre = le::getI16(h.data(), 28);
    Header.TimeRange[1] = le::getF32(h.data(), 32);
    Header.Start[1] = le::getF32(h.data(), 36);
    Header.ChannelSamples[1] = Header.Samples;
    Header.Increment[1] = Header.Samples > 0 ? Header.TimeRange[1] / float(std::min(Header.Samples, kMaxSamples)) : 0;
    if (!C.Input.SeekBytes(kGsfFirstFormData)) return false;
  } else {
    // Comes to 420 bytes, the common part and one channel entry; further entries are checked in
    // the loop.
    if (size < kGsfHeaderBytes - 57 * (kMaxImportChannels - 1)) return false;
    // The channel count indexes the channel tables: it is held to 1..8.
    Header.Channels = std::clamp<int32_t>(le::getI16(h.data(), 24), 1, kMaxImportChannels);
    scansPerMetre = le::getI16(h.data(), 55);
    Header.Coordinates = h[83] == 1;
    Header.Samples = le::getI16(h.data(), 84);
    // Widened before the subtraction, so the smallest 32-bit value cannot overflow. Traces must
    // stay below the limit: a stored 101 gives 100, and trace 99 is the last one read.
    Header.TraceLimit = int64_t(le::getI32(h.data(), 344)) - 1;
    Header.DataOffset = le::getI32(h.data(), 352);
    for (int32_t i = 1; i <= Header.Channels; ++i) {
      const size_t e = size_t(363 + 57 * (i - 1));
      // The last field used ends at byte 53 of the entry, so the final entry may lack its
      // remaining 4 bytes.
      if (int64_t(e) + 53 > size) return false;
      Header.TimeRange[size_t(i)] = le::getF32(h.data(), e);
      Header.Start[size_t(i)] = le::getF32(h.data(), e + 4);
      Header.Increment[size_t(i)] = le::getF32(h.data(), e + 43);
      Header.ChannelSamples[size_t(i)] = le::getI16(h.data(), e + 51);
    }
    // This is where the header of trace 1 starts, the same place ReadGsfTrace computes for k = 1.
    if (!C.Input.SeekBytes(Header.DataOffset + 2 * int64_t(Header.Samples) - 1)) return false;
  }
  // Profile gets the last channel's values here; OpenInput then puts channel 1 in force.
  const size_t last = size_t(Header.Channels);
  p.NumberOfSamples = uint16_t(std::clamp(Header.ChannelSamples[last], 0, kMaxSamples));
  p.TimeRange = Header.TimeRange[last];
  p.TimeIncrement = Header.Increment[last];
  if (scansPerMetre > 0 && Import.ReadTraceInc) {
    // 50 scans per metre give an increment of 0.02.
    p.TraceIncrement = 1.0f / float(scansPerMetre);
    Import.ImportTraceIncrementMissing = false;
  }
  if (p.NumberOfSamples > 0 && Header.SecondForm) p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
  if (Import.SavedImportReadStartTime) p.StartTime = -double(Header.Start[last]);
  C.Channels = Header.Channels;
  // The conversion's table counts channels from 0, the header's from 1.
  for (int32_t i = 1; i <= Header.Channels; ++i)
    C.ChannelSamples[size_t(i - 1)] = std::clamp(Header.ChannelSamples[size_t(i)], 0, kMaxSamples);
  C.FileSamples = Header.Samples;
  // A count of 0 still passes here and is refused by GsfTracesFit.
  return Header.Samples >= 0;
}

std::unique_ptr<ImportFormatReader> MakeFixedHeaderReader() { return std::make_unique<FixedHeaderReader>(); }
