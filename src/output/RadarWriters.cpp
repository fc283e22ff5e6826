/*
 * Writes radar profiles in the layouts of other systems from the global Profile, the current trace
 * header and the samples, which must be loaded before a trace routine runs. Headers come ahead of
 * the traces: the DZT one also sets the sample width its trace routine obeys, and the PulseEkko,
 * Mala and Ramac ones put text into E.Companion while the traces go to E.Output. BGREMR instead
 * needs its record file opened first and then makes a new file for each trace. The trace routines
 * share E.Block as scratch space, and both sample arrays count from 1.
 */
#include <cmath>
#include <cstring>

#include "output/RadarWriters.h"
#include "core/FileNameRoutines.h"
#include "core/ProjectFolders.h"
#include "output/ExportNumbers.h"
#include "picking/PickExportText.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

std::string Fixed(double v, int width, int decimals) { return FormatFixed(v, width, decimals); }

// Text of the header files: Windows-1252 like every text the system writes.
void HeaderLine(ExportOutputFile& f, const std::string& text, const char* end = "\r\n") {
  f.WriteText(Utf8ToCp1252(text));
  f.WriteText(end);
}

// Changes only a to z, so the result does not depend on the locale and the bytes of multi-byte
// UTF-8 characters stay whole.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// A fixed-point number without decimals in a text field of the record,
// right-aligned, cut to the field when longer.
void PutRecordNumber(uint8_t* record, int first, int last, double value) {
  // first and last count from 1 and are both included: 206 to 210 is 5 characters starting at
  // offset 205, and 250 goes in as two blanks and 250.
  const int width = last - first + 1;
  const std::string text = FormatFixed(value, width, 0).substr(0, size_t(width));
  std::memcpy(record + first - 1, text.data(), text.size());
}

}  // namespace

void WriteDztHeader(BinaryExportState& E) {
  const bool bits32 = ExportSettings.ExportFormat == "RADAN 32Bit";
  // WriteDztTrace picks its sample layout by this width, so the header has to be written before
  // the first trace.
  ExportSettings.ExportSampleWidth = bits32 ? 32 : 16;
  uint8_t h[kDztHeaderBytes] = {};
  const int32_t P = E.PaddedSampleCount;
  le::putI16(h, 0, 255);
  le::putI16(h, 2, kDztHeaderBytes);
  le::putU16(h, 4, uint16_t(P));
  le::putI16(h, 6, int16_t(ExportSettings.ExportSampleWidth));
  le::putF32(h, 14, 1.0f / Profile.TraceIncrement);
  le::putF32(h, 22, float(Profile.StartTime));
  // The range covers the padded length, matching the sample count above: 512 samples at 0.1 give
  // 51.2.
  le::putF32(h, 26, float(P) * Profile.TimeIncrement);
  le::putI16(h, 52, 1);
  E.Output.Write(h, sizeof h);
}

void WriteDztTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples, P = E.PaddedSampleCount;
  const bool marked = CurrentTraceHeader.Marker != 0;
  if (ExportSettings.ExportSampleWidth == 32) {
    E.Block.assign(size_t(P) * 4, 0);
    for (int32_t i = 1; i <= P; ++i) {
      const float v = i <= n ? TraceData[size_t(i)] : 0.0f;
      int32_t w;
      // The limit is exact as a float and well inside int32, so the conversion cannot overflow;
      // 3e9 becomes 1024000000. A NaN fails this comparison and the v < 0 one, and so ends at the
      // positive limit.
      if (std::fabs(v) <= float(kRadanClip32)) w = int32_t(std::nearbyint(v));
      else w = v < 0 ? -kRadanClip32 : kRadanClip32;
      le::putI32(E.Block.data(), size_t(i - 1) * 4, w);
    }
    // The first two samples give way to the trace number and the marker, so these are written
    // after the loop, and a trace needs room for at least two samples.
    le::putI32(E.Block.data(), 0, E.TraceCounter);
    le::putI32(E.Block.data(), 4, marked ? 20000 : 0);
  } else {
    E.Block.assign(size_t(P) * 2, 0);
    for (int32_t i = 1; i <= P; ++i) {
      // Signed samples are shifted to unsigned: -32768 becomes 0, 32767 becomes 65535, and the
      // filling zeros behind the data become the middle value 32768.
      const int32_t s = i <= n ? E.IntegerSamples[size_t(i)] : 0;
      le::putU16(E.Block.data(), size_t(i - 1) * 2, uint16_t(s + 32768));
    }
    le::putU16(E.Block.data(), 0, 0xFFFF);
    le::putU16(E.Block.data(), 2, marked ? 0xE100 : 0x7000);
  }
  E.Output.Write(E.Block.data(), int64_t(E.Block.size()));
}

void WritePulseEkkoHeader(BinaryExportState& E) {
  const PointDecimalScope point;
  const ProfileState& p = Profile;
  ExportOutputFile& f = E.Companion;
  // These lines end with two carriage returns before the line feed, unlike the Mala and Ramac
  // headers, which use HeaderLine's default.
  const char* end = "\r\r\n";
  // Index of the sample at time 0 when recording starts before it: a start of -10 with an
  // increment of 0.5 gives 20. A start at or after 0 gives 0, and so does an increment of 0, which
  // avoids the division.
  const int32_t t0 = p.TimeIncrement > 0 && p.StartTime < 0 ? RoundToInt(-p.StartTime / double(p.TimeIncrement)) : 0;
  HeaderLine(f, "1", end);
  HeaderLine(f, p.HeaderComments[1], end);
  HeaderLine(f, p.HeaderComments[2], end);
  HeaderLine(f, "NUMBER OF TRACES   = " + IntText(p.NumberOfTraces, 5), end);
  HeaderLine(f, "NUMBER OF PTS/TRC  = " + IntText(p.NumberOfSamples, 4), end);
  HeaderLine(f, "TIMEZERO AT POINT  = " + IntText(t0, 4), end);
  HeaderLine(f, "TOTAL TIME WINDOW  = " + Fixed(p.TimeRange, 10, 4), end);
  HeaderLine(f, "STARTING POSITION  = " + Fixed(p.ProfileStart, 10, 4), end);
  HeaderLine(f,
             "FINAL POSITION     = " + Fixed((p.NumberOfTraces - 1) * double(p.TraceIncrement) + p.ProfileStart, 10, 4),
             end);
  HeaderLine(f, "STEP SIZE USED     = " + Fixed(p.TraceIncrement, 10, 4), end);
  HeaderLine(f, "POSITION UNITS     = " + p.DistanceDimension, end);
  HeaderLine(f, "NOMINAL FREQUENCY  = " + Fixed(p.NominalFrequency, 10, 4), end);
  HeaderLine(f, "ANTENNA SEPARATION = " + Fixed(p.SourceReceiverDistance, 10, 4), end);
  HeaderLine(f, "PULSER VOLTAGE (V) = 0", end);
  HeaderLine(f, "NUMBER OF STACKS   = 1", end);
  HeaderLine(f, p.ProfileDataType == 1 ? "SURVEY MODE        = CMP/WARR " : "SURVEY MODE        = Reflection ", end);
}

void WritePulseEkkoTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  const TTraceHeaderRecord& t = CurrentTraceHeader;
  const bool comment = t.Marker > 100;
  // 25 singles, 28 comment bytes and the 16-bit samples: 512 samples make 100 + 28 + 1024 = 1152
  // bytes. assign clears the block, so the values not set below go out as 0.
  E.Block.assign(25 * 4 + kPulseEkkoCommentBytes + size_t(n) * 2, 0);
  uint8_t* b = E.Block.data();
  // k is the value's place counted from 1, so place 25 starts at byte 96 and the comment follows
  // at byte 100.
  const auto single = [b](int k, double v) { le::putF32(b, size_t(k - 1) * 4, float(v)); };
  single(1, E.TraceCounter);
  single(2, (E.TraceCounter - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart);
  single(3, n);
  single(4, t.ReceiverZ);
  single(6, 2);
  single(7, Profile.TimeRange);
  single(8, 1);
  single(15, t.ReceiverX);
  single(16, t.ReceiverY);
  single(17, t.ReceiverZ);
  single(18, t.ShotX);
  single(19, t.ShotY);
  single(20, t.ShotZ);
  single(25, comment ? 1 : 0);
  uint8_t* text = b + 100;
  std::memset(text, ' ', kPulseEkkoCommentBytes);
  if (comment) {
    std::string line;
    ReadCommentText(line, t.Marker);
    const std::string bytes = Utf8ToCp1252(line);
    // Longer comments are cut at 28 bytes after the conversion, where a character is one byte, and
    // a NUL leaves its blank in place.
    for (size_t k = 0; k < bytes.size() && k < size_t(kPulseEkkoCommentBytes); ++k)
      if (bytes[k] != '\0') text[k] = uint8_t(bytes[k]);
  }
  uint8_t* samples = text + kPulseEkkoCommentBytes;
  for (int32_t i = 1; i <= n; ++i) le::putI16(samples, size_t(i - 1) * 2, E.IntegerSamples[size_t(i)]);
  E.Output.Write(b, int64_t(E.Block.size()));
}

void WriteMalaRadHeader(BinaryExportState& E) {
  const PointDecimalScope point;
  const ProfileState& p = Profile;
  ExportOutputFile& f = E.Companion;
  const double dt = p.TimeIncrement;
  HeaderLine(f, "SAMPLES:" + IntText(p.NumberOfSamples, 4));
  // An interval in ns gives MHz: 0.5 becomes 2000.
  HeaderLine(f, "FREQUENCY:" + Fixed(1000 / dt, 10, 3));
  for (const char* line : {"FREQUENCY STEPS: 1", "SIGNAL POSITION: 0", "RAW SIGNAL POSITION: 0", "DISTANCE FLAG: 1",
                           "TIME FLAG: 0", "PROGRAM FLAG: 0", "EXTERNAL FLAG: 0", "TIME INTERVAL: 0"})
    HeaderLine(f, line);
  HeaderLine(f, "DISTANCE INTERVAL:" + Fixed(p.TraceIncrement, 10, 4));
  HeaderLine(f, "OPERATOR:");
  HeaderLine(f, "CUSTOMER:");
  HeaderLine(f, "SITE:");
  HeaderLine(f, "ANTENNAS:" + Fixed(p.NominalFrequency, 6, 0));
  HeaderLine(f, "ANTENNA ORIENTATION:");
  HeaderLine(f, "ANTENNA SEPARATION:" + Fixed(p.SourceReceiverDistance, 10, 4));
  HeaderLine(f, "COMMENT:" + p.HeaderComments[1]);
  HeaderLine(f, "TIMEWINDOW:" + Fixed(p.NumberOfSamples * dt, 10, 4));
  HeaderLine(f, "STACKS: 1");
  HeaderLine(f, "STACK EXPONENT: 1");
  HeaderLine(f, "STACKING TIME: 0");
  HeaderLine(f, "LAST TRACE:" + IntText(p.NumberOfTraces, 8));
  HeaderLine(f, "STOP POSITION:" + Fixed(p.ProfileEnd, 10, 4));
  HeaderLine(f, "SYSTEM CALIBRATION: 0");
  HeaderLine(f, "START POSITION:" + Fixed(p.ProfileStart, 10, 4));
}

void WriteRamacBoreholeRadHeader(BinaryExportState& E) {
  const PointDecimalScope point;
  const ProfileState& p = Profile;
  ExportOutputFile& f = E.Companion;
  HeaderLine(f, Fixed(1000 / double(p.TimeIncrement), 10, 3) + ",Sampling frequency");
  HeaderLine(f, "0.0 ,Signal position");
  HeaderLine(f, "5 ,String pointer of S$");
  HeaderLine(f, "32 ,Number of stacks");
  HeaderLine(f, "0 ,String porinter of U$");
  HeaderLine(f, FormatInt(p.NumberOfSamples) + " ,Number of samples");
  HeaderLine(f, "1.00000 , linear coeff.:");
  HeaderLine(f, "0.00000 , exp coeff.   :");
  HeaderLine(f, Fixed(p.StartTime, 10, 4) + " ,start time   :");
  HeaderLine(f, "2 ,Sensitivity pointer");
  HeaderLine(f, FormatInt(p.NumberOfTraces) + " ,Measure no");
  HeaderLine(f, "748 ,Sector no");
  HeaderLine(f, "0 ,-3000 , 3000 ,PIC no and plot");
  for (const char* level : {"-2500", "-1000", "-500", "-250", "-100", "-50", "-25", " 0", " 25", " 50", " 100", " 250",
                            " 500", " 1000", " 2500"})
    HeaderLine(f, std::string(level) + " , Level");
  HeaderLine(f, " 0 , Offset level");
}

void WriteMalaTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  // The samples go out without a trace header, so a reader finds trace k only through the sample
  // count in the text header.
  E.Block.assign(size_t(n) * 2, 0);
  for (int32_t i = 1; i <= n; ++i) le::putI16(E.Block.data(), size_t(i - 1) * 2, E.IntegerSamples[size_t(i)]);
  E.Output.Write(E.Block.data(), int64_t(E.Block.size()));
}

std::string BgrEmrRecordFileName(const std::string& InputFileName) {
  std::string base = InputFileName;
  const size_t slash = base.find_last_of("\\/");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  StripFileExt(base);
  return Dirs.ProjectDirectory + "/ROHDATA/" + base + ".BGE";
}

bool OpenBgrEmrRecordFile(BinaryExportState& E) {
  // Stored before the open, since the messages here and in WriteBgrEmrTrace name the file from it.
  E.BgeFileName = BgrEmrRecordFileName(E.InputFileName);
  if (E.Bge.Open(E.BgeFileName, 1, RecordFileMode::Read)) return true;
  ShowErrorAbort(ExportOpenInputMessage(E.BgeFileName));
  return false;
}

std::string BgrEmrBinName(const uint8_t* Record, std::vector<std::string>& Written) {
  std::string bytes(reinterpret_cast<const char*>(Record), 8);
  for (char& c : bytes) {
    const auto u = uint8_t(c);
    if (u == ' ' || u == '/' || u == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  // No run of points may climb out of the folder, also not with the point
  // of the extension behind a last one.
  for (size_t at = bytes.find(".."); at != std::string::npos; at = bytes.find("..")) {
    while (at < bytes.size() && bytes[at] == '.') bytes[at++] = '_';
  }
  // LINE001. becomes LINE001_, as .BIN would otherwise make two points in a row.
  if (bytes.back() == '.') bytes.back() = '_';
  const std::string base = Cp1252ToUtf8(bytes);
  // Compared without regard to ASCII case, because on Windows LINE_01 and line_01 normally name
  // the same file and the second trace would overwrite the first.
  const auto used = [&Written](const std::string& name) {
    const std::string upper = UpperAscii(name);
    for (const std::string& w : Written)
      if (UpperAscii(w) == upper) return true;
    return false;
  };
  std::string name = base;
  // The suffixed name is tested too, until one is free; the third LINE_001 becomes LINE_001_3.
  // Written must live as long as the export for this to hold.
  for (int k = 2; used(name); ++k) name = base + "_" + std::to_string(k);
  Written.push_back(name);
  return name;
}

void WriteBgrEmrTrace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  // 64 bits keep the byte offsets below from overflowing; record 3 starts at byte 2048.
  const int64_t k = CurrentTraceHeader.EnsembleNumber;
  uint8_t record[kBgrEmrRecordBytes];
  // The ensemble number picks the record; one the file does not hold is refused.
  if (k < 1 || k * kBgrEmrRecordBytes > E.Bge.SizeBytes() || !E.Bge.SeekBytes((k - 1) * kBgrEmrRecordBytes) ||
      !E.Bge.ReadBlock(record, kBgrEmrRecordBytes)) {
    ShowErrorAbort(ExportReadErrorMessage(E.BgeFileName));
    E.Error = true;
    return;
  }
  {
    const PointDecimalScope point;
    // Only the copy in memory changes; the record file stays as it is. The fields lie behind the
    // first 8 bytes, so the name made from those is not affected.
    PutRecordNumber(record, 206, 210, Profile.TimeRange);
    PutRecordNumber(record, 212, 215, double(Profile.TimeIncrement) * 1000);
    PutRecordNumber(record, 632, 637, Profile.StartTime);
    const std::string count = IntText(n, 6).substr(0, 6);
    std::memcpy(record + 638, count.data(), count.size());
  }
  Files.OutputDataFileName = ExportSettings.ExportDirectory + "/" + BgrEmrBinName(record, E.BinNames) + ".BIN";
  ExportOutputFile bin;
  if (!bin.Create(Files.OutputDataFileName)) {
    E.Error = true;
    return;
  }
  bin.Write(record, kBgrEmrRecordBytes);
  E.Block.assign(size_t(n) * 2, 0);
  for (int32_t i = 1; i <= n; ++i) le::putI16(E.Block.data(), size_t(i - 1) * 2, E.IntegerSamples[size_t(i)]);
  bin.Write(E.Block.data(), int64_t(E.Block.size()));
  if (!bin.Finish()) E.Error = true;
}
