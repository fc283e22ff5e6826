/*
 * Writes SEG-Y as card header, binary header and traces, with headers built from the profile or
 * copied from an original file the user chooses. With an original, AcceptOriginalSegyFile checks
 * it and settles the byte order before output starts; the copying then reads it forwards from its
 * beginning, so the three parts must be written in that order. SegyBigEndian and the IBM option
 * steer both the format code and the sample layout, so they must not change during an export. Read
 * failures while copying set E.Error.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "output/SegyWriter.h"
#include "core/NumericByteOrder.h"
#include "core/TimeOfDay.h"
#include "output/FastIbmFloat.h"
#include "platform/BinaryIO.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// The table of `dd conv=ebcdic`, whose inverse the SEG-Y import reads with.
constexpr uint8_t kAsciiToEbcdic[256] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,  //
    0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,  //
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,  //
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,  //
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,  //
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xAD, 0xE0, 0xBD, 0x9A, 0x6D,  //
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,  //
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0x5F, 0x07,  //
    0x20, 0x21, 0x22, 0x23, 0x24, 0x15, 0x06, 0x17, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x09, 0x0A, 0x1B,  //
    0x30, 0x31, 0x1A, 0x33, 0x34, 0x35, 0x36, 0x08, 0x38, 0x39, 0x3A, 0x3B, 0x04, 0x14, 0x3E, 0xE1,  //
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,  //
    0x58, 0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,  //
    0x76, 0x77, 0x78, 0x80, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x6A, 0x9B, 0x9C, 0x9D, 0x9E,  //
    0x9F, 0xA0, 0xAA, 0xAB, 0xAC, 0x4A, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,  //
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xA1, 0xBE, 0xBF, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDA, 0xDB,  //
    0xDC, 0xDD, 0xDE, 0xDF, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

constexpr int32_t kMaxOriginalSamples = 160000;
constexpr int32_t kMaxOriginalFormatCode = 100;
constexpr char kOriginalReadMessage[] = "error during reading original SEGY-file";
constexpr char kMicroseconds[] = "\xC2\xB5s";  // "µs"

bool IsNanosecondUnit(const std::string& unit) { return unit == "ns" || unit == "NSEK" || unit == "NSEC"; }

// The format code and the sample width in WriteSegyTrace both ask here, so they cannot disagree.
bool SixteenBitData() { return Profile.DataFormatCode == 0 || Profile.DataFormatCode == 2; }

void Put32(uint8_t* b, int32_t value) { LongToBytes(value, ExportSettings.SegyBigEndian, b); }
void Put16(uint8_t* b, int32_t value) { WordToBytes(uint16_t(value), ExportSettings.SegyBigEndian, b); }
int32_t Get16(const uint8_t* b) { return WordFromBytes(b, ExportSettings.SegyBigEndian); }

// Rounded to an int32; values beyond its range keep their sign at its end.
int32_t RoundToInt32(double v) {
  // fmin would ignore the NaN and return the upper limit, so it is caught first.
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return int32_t(std::nearbyint(std::fmax(lo, std::fmin(hi, v))));
}
int32_t RoundToInt16Field(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::nearbyint(std::fmax(-32768.0, std::fmin(32767.0, v))));
}

// Bytes per sample of the original file's format code.
int32_t OriginalSampleBytes(int32_t format) {
  if (format == 3) return 2;
  if (format == 8) return 1;
  return 4;
}

bool ReadOriginal(BinaryExportState& E, void* buffer, int64_t bytes) {
  if (E.Original.ReadBlock(buffer, bytes)) return true;
  // Callers return at once on false, so no half-filled buffer is written.
  ShowErrorOk(kOriginalReadMessage);
  E.Error = true;
  return false;
}

// Floating-point samples: IEEE singles of their true value in either order,
// or IBM singles most significant byte first.
void WriteFloatSamples(uint8_t* out) {
  const int32_t n = Profile.NumberOfSamples;
  const bool big = ExportSettings.SegyBigEndian;
  // Little-endian output is IEEE even with the IBM option on; SegySampleFormatCode makes the same
  // choice and has to stay in step.
  if (!big) {
    for (int32_t i = 1; i <= n; ++i) le::putF32(out, size_t(i - 1) * 4, TraceData[size_t(i)]);
  } else if (ExportSettings.Options.SEGY_Ibm_format) {
    FastIbmFloatBlock(TraceData.data() + 1, out, n);
  } else {
    for (int32_t i = 1; i <= n; ++i) {
      uint32_t u;
      std::memcpy(&u, &TraceData[size_t(i)], 4);
      u = __builtin_bswap32(u);
      std::memcpy(out + size_t(i - 1) * 4, &u, 4);
    }
  }
}

}  // namespace

void AsciiToEbcdic(uint8_t* Text, int32_t Length) {
  // Translates in place, so a second pass over the same text would garble it.
  for (int32_t i = 0; i < Length; ++i) Text[i] = kAsciiToEbcdic[Text[i]];
}

int16_t SegySampleFormatCode() {
  if (SixteenBitData()) return 3;
  return ExportSettings.SegyBigEndian && ExportSettings.Options.SEGY_Ibm_format ? 1 : 5;
}

int32_t SegyBinaryHeaderInterval() {
  const std::string& unit = Profile.TimeDimension;
  const double dt = Profile.TimeIncrement;
  ExportDialogOptions& o = ExportSettings.Options;
  // Nanoseconds go into a microsecond value: 0.5 gives 0.0005, rounds to 0 and brings the warning.
  // With TimeIncrementInPs the last return gives 500 ps instead.
  if (IsNanosecondUnit(unit) && !o.TimeIncrementInPs) {
    const int32_t v = RoundToInt32(dt * 0.001);
    if (v == 0) ShowWarning("SEGY timeinrement = 0 because of necessary transformation into \xC2\xB5s");
    return v;
  }
  if (unit == kMicroseconds) {
    const int32_t v = RoundToInt32(dt);
    if (v == 0) ShowWarning("SEGY timeinrement = 0 because of necessary transformation into integer format");
    return v;
  }
  if (unit == "ps") {
    // A profile in ps switches the option on in the shared settings, beyond this call.
    o.TimeIncrementInPs = true;
    return RoundToInt32(dt);
  }
  // Milliseconds become microseconds: 2 gives 2000.
  return RoundToInt32(dt * 1000);
}

// Follows the same unit rules as the binary header but without warnings or changes to the options,
// as it runs for each trace with a built header.
int32_t SegyTraceHeaderInterval() {
  const std::string& unit = Profile.TimeDimension;
  const double dt = Profile.TimeIncrement;
  if (IsNanosecondUnit(unit) && !ExportSettings.Options.TimeIncrementInPs) return RoundToInt32(dt * 0.001);
  if (unit == kMicroseconds || unit == "ps") return RoundToInt32(dt);
  return RoundToInt32(dt * 1000);
}

int16_t SegyCoordinateScalar(float Factor) {
  // Coordinates are stored multiplied by Factor, and a negative scalar tells the reader to divide:
  // 100 gives -100. Below 1 the reader multiplies, so 0.1 gives 10. A Factor of 0, a negative one
  // or a NaN gives 1.
  if (Factor > 1) return int16_t(RoundToInt16Field(-double(Factor)));
  if (Factor > 0) return int16_t(RoundToInt16Field(1.0 / double(Factor)));
  return 1;
}

bool ChooseOriginalSegyFile(BinaryExportState& E) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
  request.Filter = "original SEGY-data|*.*";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  E.OriginalFileName = chosen.Files.front();
  if (!E.Original.Open(E.OriginalFileName, 1, RecordFileMode::Read)) {
    ShowErrorOk(kOriginalReadMessage);
    return false;
  }
  return true;
}

bool CheckOriginalSegyHeader(BinaryExportState& E, bool /*FirstPass*/) {
  uint8_t header[kSegyBinaryHeaderBytes] = {};
  E.Original.SeekBytes(kSegyCardHeaderBytes);
  // A short file leaves the missing values 0, which the check refuses.
  const int64_t available = std::max<int64_t>(0, E.Original.SizeBytes() - kSegyCardHeaderBytes);
  E.Original.ReadBlock(header, std::min<int64_t>(available, kSegyBinaryHeaderBytes));
  // Read in the byte order now set, which AcceptOriginalSegyFile switches for its second try.
  E.OriginalSamples = Get16(header + 20);
  E.OriginalFormat = Get16(header + 24);
  E.Original.SeekBytes(0);
  return E.OriginalSamples >= 1 && E.OriginalSamples <= kMaxOriginalSamples && E.OriginalFormat >= 0 &&
         E.OriginalFormat <= kMaxOriginalFormatCode;
}

bool AcceptOriginalSegyFile(BinaryExportState& E) {
  // A wrong byte order shows in the format code: 5 read the wrong way round is 1280, above the
  // limit of 100, whereas 512 samples would pass as 2.
  if (!CheckOriginalSegyHeader(E, true)) {
    // The output follows the byte order of the original.
    ExportSettings.SegyBigEndian = !ExportSettings.SegyBigEndian;
    if (!CheckOriginalSegyHeader(E, false)) {
      ShowErrorAbort("error during checking fileheader values - please check format");
      return false;
    }
  }
  // 1000 samples of 2 bytes make traces of 240 + 2000 = 2240 bytes. At least one sample is certain
  // after the check, so the divisor is not 0, and the division drops an incomplete last trace.
  const int64_t traceBytes = kSegyTraceHeaderBytes + int64_t(E.OriginalSamples) * OriginalSampleBytes(E.OriginalFormat);
  const int64_t traces = (E.Original.SizeBytes() - kSegyCardHeaderBytes - kSegyBinaryHeaderBytes) / traceBytes;
  if (traces < Profile.NumberOfTraces) {
    ShowErrorAbort("original SEGY-file holds fewer traces than the profile: " + ShownName(E.OriginalFileName));
    return false;
  }
  return true;
}

void WriteSegyCardHeader(BinaryExportState& E) {
  uint8_t card[kSegyCardHeaderBytes];
  std::memset(card, ' ', sizeof card);
  for (int line = 1; line <= 40; ++line) {
    char text[24];
    // Gives C 1 to C 9 and C10 to C40; the length leaves out the NUL, so the blanks behind each
    // text stay.
    const int length =
        std::snprintf(text, sizeof text, line < 10 ? "C %d" : "C%d%s", line, line == 40 ? " END EBCDIC" : "");
    std::memcpy(card + (line - 1) * 80, text, size_t(length));
  }
  // Last step before the write, so that the blanks are translated as well.
  AsciiToEbcdic(card, kSegyCardHeaderBytes);
  E.Output.Write(card, sizeof card);
}

void WriteSegyBinaryHeader(BinaryExportState& E) {
  uint8_t h[kSegyBinaryHeaderBytes] = {};
  const int32_t type = Profile.ProfileDataType;
  // Traces per ensemble: types 1, 5 and 6 count the whole profile as one ensemble.
  Put16(h + 12, type == 1 || type == 5 || type == 6 ? Profile.NumberOfTraces : 1);
  Put16(h + 16, SegyBinaryHeaderInterval());
  Put16(h + 20, Profile.NumberOfSamples);
  Put16(h + 24, SegySampleFormatCode());
  Put16(h + 26, 1);
  Put16(h + 54, 1);
  E.Output.Write(h, sizeof h);
}

void CopyOriginalSegyCardHeader(BinaryExportState& E) {
  uint8_t card[kSegyCardHeaderBytes];
  E.Original.SeekBytes(0);
  if (!ReadOriginal(E, card, sizeof card)) return;
  E.Output.Write(card, sizeof card);
}

void CopyOriginalSegyBinaryHeader(BinaryExportState& E) {
  uint8_t h[kSegyBinaryHeaderBytes];
  // Reads on from the end of the card header, so CopyOriginalSegyCardHeader must have run just
  // before.
  if (!ReadOriginal(E, h, sizeof h)) return;
  // The samples come from the profile, so their count and format replace the original's; the other
  // values are kept.
  Put16(h + 20, Profile.NumberOfSamples);
  Put16(h + 24, SegySampleFormatCode());
  E.Output.Write(h, sizeof h);
}

void WriteSegyTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  const bool sixteen = SixteenBitData();
  const size_t bytes = kSegyTraceHeaderBytes + size_t(n) * (sixteen ? 2 : 4);
  // The block only grows here and may be longer than this trace, so the write below uses bytes and
  // not its size.
  if (E.Block.size() < bytes) E.Block.resize(bytes);
  uint8_t* h = E.Block.data();
  const TTraceHeaderRecord& t = CurrentTraceHeader;

  if (E.Original.IsOpen()) {
    if (!ReadOriginal(E, h, kSegyTraceHeaderBytes)) return;
    Put16(h + 114, n);
    // Steps over the original samples by the original's own count and format, to stand at the next
    // trace header; 1000 samples of format 1 are 4000 bytes. Trace k thus gets the k-th header, if
    // traces are written in order from the first.
    E.Original.SeekBytes(E.Original.PositionBytes() +
                         int64_t(E.OriginalSamples) * OriginalSampleBytes(E.OriginalFormat));
  } else {
    std::memset(h, 0, kSegyTraceHeaderBytes);
    // Numbers the traces within an ensemble: ensembles 7, 7, 8 give 1, 2, 1.
    if (E.TraceCounter == 1 || t.EnsembleNumber != E.LastEnsemble) E.EnsembleCounter = 0;
    ++E.EnsembleCounter;
    E.LastEnsemble = t.EnsembleNumber;
    const double f = ExportSettings.ExportScalingFactor;
    // With a factor of 100, 12.34 is stored as 1234, and the scalar -100 lets a reader get 12.34
    // back.
    const auto scaled = [f](double v) { return RoundToInt32(f * v); };
    const int16_t s = SegyCoordinateScalar(ExportSettings.ExportScalingFactor);
    Put32(h + 0, E.TraceCounter);
    Put32(h + 4, E.TraceCounter);
    Put32(h + 8, t.FieldRecordNumber);
    Put32(h + 12, t.ExtraValue);
    Put32(h + 16, t.FieldRecordNumber);
    Put32(h + 20, E.EnsembleCounter);
    Put16(h + 28, 1);
    Put32(h + 36, scaled(t.Distance));
    Put32(h + 40, scaled(t.ReceiverZ));
    Put32(h + 44, scaled(t.ShotZ));
    Put32(h + 52, scaled(t.ReceiverZ));
    Put32(h + 56, scaled(t.ShotZ));
    Put16(h + 68, s);
    Put16(h + 70, s);
    Put32(h + 72, scaled(t.ShotX));
    Put32(h + 76, scaled(t.ShotY));
    Put32(h + 80, scaled(t.ReceiverX));
    Put32(h + 84, scaled(t.ReceiverY));
    Put16(h + 88, 1);
    Put16(h + 108, RoundToInt16Field(t.TimeDelay));
    Put16(h + 114, n);
    Put16(h + 116, SegyTraceHeaderInterval());
    int32_t days, hours, minutes, seconds, hundredths;
    SplitHundredthsTime(t.TraceTime, days, hours, minutes, seconds, hundredths);
    Put16(h + 158, days);
    Put16(h + 160, hours);
    Put16(h + 162, minutes);
    Put16(h + 164, seconds);
    Put32(h + 180, scaled(t.CMPX));
    Put32(h + 184, scaled(t.CMPY));
    Put32(h + 188, E.EnsembleCounter);
    Put32(h + 192, t.EnsembleNumber);
    const double T = t.TimeCollect;
    // Only the fraction of the second is kept, in microseconds: 3723.25 leaves 1 h, 2 min and 3.25
    // s and stores 250000.
    const double hh = std::trunc(T / 3600);
    const double mm = std::trunc((T - 3600 * hh) / 60);
    const double ss = T - 3600 * hh - 60 * mm;
    Put32(h + 213, RoundToInt32((ss - std::trunc(ss)) * 1000000));
    const size_t trace = size_t(E.TraceCounter);
    // Traces behind the end of the pick list count as not picked and store 0; a pick of 12.3456
    // stores 12346.
    const double pick = trace < E.LastPickTimes.size() ? E.LastPickTimes[trace] : NAN;
    Put32(h + 236, std::isnan(pick) ? 0 : RoundToInt32(pick * 1000));
  }

  uint8_t* out = h + kSegyTraceHeaderBytes;
  if (sixteen) {
    const int16_t* in = E.IntegerSamples.data() + 1;
    if (ExportSettings.SegyBigEndian) {
      for (int32_t i = 0; i < n; ++i) {
        const uint16_t v = __builtin_bswap16(uint16_t(in[i]));
        std::memcpy(out + size_t(i) * 2, &v, 2);
      }
    } else {
      for (int32_t i = 0; i < n; ++i) le::putI16(out, size_t(i) * 2, in[i]);
    }
  } else {
    WriteFloatSamples(out);
  }
  E.Output.Write(h, int64_t(bytes));
}
