/*
 * Turns a radar volume and its optional navigation text into profiles. Import3DRadarVolume checks
 * the header words, reads the text part and parses the navigation before it opens an output, so
 * bad input is refused while no file has been made. It then goes through the channels and their
 * scans, where ReadVolumeTrace fills TraceData and CurrentTraceHeader and the shared output class
 * writes them. The navigation is parsed once and replayed from its start for each channel.
 * Sampling values and increments pass through the shared Profile and Import state.
 */
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "import/RadarVolumeImport.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "import/RadarImportOutput.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Seventeen words of four bytes; in a longer header the text part begins at this offset.
constexpr int kHeaderWordsEnd = 68;

// The bytes are widened to unsigned before shifting, so a high first byte does not overflow a
// signed int. The bytes 0, 0, 2, 0 give 512.
int32_t BigEndianWord(const uint8_t* b) {
  return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

// The navigation file: the volume's name without its last five characters.
std::string NavigationFileName(const std::string& volume) {
  // The extension and the character before it go: "siteV.vol" leads to "site.nav". A name of five
  // characters or fewer leaves ".nav" alone.
  return (volume.size() > 5 ? volume.substr(0, volume.size() - 5) : std::string()) + ".nav";
}

// False means that the file could not be opened. An empty file gives true with an empty text,
// which ScanNavigationFile then refuses.
bool ReadWholeText(const std::string& stored, std::string& text) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(stored)), std::ios::binary);
  if (!in.is_open()) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The line feed stays with its line, and a last line without one is kept too: "a", line feed, "b"
// gives two lines. An empty text gives none.
std::vector<std::string> LinesEndedByLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t lf = text.find('\n', from);
    const size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

// A real in scientific notation: 1.23456789012345E-0001.
std::string Scientific(double value) {
  char buffer[64];
  // Fourteen decimals are written whatever the locale. The exponent comes with at least two digits
  // and is padded to four below, so 0.5 ends as 5.00000000000000E-0001.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string text(buffer, r.ptr);
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;  // inf or nan
  const std::string mantissa = text.substr(0, e);
  const char sign = text[e + 1] == '-' ? '-' : '+';
  const std::string digits = text.substr(e + 2);
  return mantissa + "E" + sign + (digits.size() < 4 ? std::string(4 - digits.size(), '0') : std::string()) + digits;
}

// A line holds the channel number from 1, the distance driven in its scan time, and its transverse
// offset. A time of 0.5 at a mean velocity of 2 gives the distance 1. When the file cannot be
// opened the import goes on without it.
void WriteCorrectOffsetFile(const NavigationData& nav) {
  ReplacingFile out;
  if (!out.Open(Dirs.ProjectDirectory + "/ASCII/CorrectOffset.txt")) return;
  for (size_t j = 0; j < nav.Offsets.size(); ++j)
    out.WriteLine(std::to_string(j + 1) + ' ' + Scientific(double(nav.Times[j]) * nav.MeanVelocity) + ' ' +
                  Scientific(double(nav.Offsets[j])));
  out.Finish();
}

}  // namespace

bool FindNumberAfterKey(const std::string& Line, const std::string& Key, double& Value) {
  int32_t last = 0;
  if (!FindCharSequence(Line, Key, last)) return false;
  std::string run;
  // Here last serves as the zero-based index of the first character behind Key. The run ends at
  // the closing quote, so DeltaZ="1,5e-10" is read as 1.5e-10.
  for (size_t i = size_t(last); i < Line.size(); ++i) {
    const char c = Line[i];
    if (!(c == '+' || c == '-' || c == '.' || c == ',' || c == 'E' || c == 'e' || (c >= '0' && c <= '9'))) break;
    run.push_back(c == ',' ? '.' : c);
  }
  double v = 0;
  // Value is left alone on failure, so the callers' starting values serve as defaults.
  if (run.empty() || !TryParsePlainReal(run, v)) return false;
  Value = v;
  return true;
}

bool ReadVolumeHeader(RecordFile& Volume, VolumeHeader& Header) {
  // Bytes that a short file cannot fill stay zero, and zero counts fail the checks below.
  uint8_t b[kHeaderWordsEnd] = {};
  Volume.ReadBlock(b, kHeaderWordsEnd);
  Header.HeaderLength = BigEndianWord(b + 4);
  Header.Samples = BigEndianWord(b + 8);
  Header.Channels = BigEndianWord(b + 12);
  Header.Scans = BigEndianWord(b + 16);
  Header.BitsPerSample = BigEndianWord(b + 20);
  // Words 10 to 12 (and 15, 16 behind a header over 60 bytes) carry nothing
  // the import uses.
  const int64_t fileBytes = Volume.SizeBytes();
  const int64_t available = fileBytes - int64_t(Header.HeaderLength);
  if (Header.HeaderLength < 0 || available < 0 || Header.Samples < 1 || Header.Samples > kMaxSamples ||
      Header.Channels < 1 || Header.Scans < 1)
    return RefuseHeaderValues();
  // Trace bytes, then the scans of all channels, without overflowing.
  const int64_t traceBytes = int64_t(Header.Samples) * Header.SampleBytes();
  // Dividing the available bytes avoids a product that could overflow. With 512 samples of 4
  // bytes, 1048576 available bytes hold 512 traces, so 8 channels may have up to 64 scans each.
  if (int64_t(Header.Channels) > available / traceBytes ||
      int64_t(Header.Scans) > available / traceBytes / int64_t(Header.Channels))
    return RefuseHeaderValues();
  return true;
}

void ReadVolumeTextHeader(RecordFile& Volume, const VolumeHeader& Header) {
  Import.ImportLineTraceIncrement = 1.0f;
  Profile.TimeIncrement = 1.0f;
  // ReadVolumeHeader must have accepted the header first, since it bounds Samples before this
  // narrowing.
  Profile.NumberOfSamples = uint16_t(Header.Samples);
  if (Header.HeaderLength > kHeaderWordsEnd) {
    std::string text(size_t(Header.HeaderLength - kHeaderWordsEnd), '\0');
    Volume.SeekBytes(kHeaderWordsEnd);
    Volume.ReadBlock(text.data(), int64_t(text.size()));
    for (const std::string& line : LinesEndedByLf(text)) {
      double deltaZ = 0;
      // The factor turns 1.5e-10 into 0.15. When several lines hold the key the last one counts,
      // and without it the increment stays 1.
      if (FindNumberAfterKey(line, "DeltaZ=\"", deltaZ)) Profile.TimeIncrement = float(deltaZ * 1e9);
    }
  }
  // Done with or without a text part, so the first trace is read from the first sample.
  Volume.SeekBytes(Header.HeaderLength);
}

bool ScanNavigationFile(const std::string& Text, NavigationData& Navigation) {
  NavigationData& nav = Navigation;
  double velocitySum = 0;
  int64_t records = 0;
  for (const std::string& line : LinesEndedByLf(Text)) {
    double v = 0;
    if (FindNumberAfterKey(line, "SampleSpacingX=\"", v)) {
      // The narrowed value is tested, because a finite double such as 1e300 becomes infinite as a
      // float.
      if (!AllFinite({float(v)})) return false;
      nav.LastSpacing = float(v);
      nav.Events.push_back({false, float(v), {}});
    }
    double offset = 0;
    if (FindNumberAfterKey(line, "TransverseOffset=\"", offset)) {
      // One channel line more than the limit ends the scan of the whole text; what was collected
      // up to there is kept and still gives the mean velocity.
      if (nav.Offsets.size() >= size_t(kMaxNavigationChannels)) break;
      double time = 0;
      FindNumberAfterKey(line, "RelativeScanTime=\"", time);
      if (!AllFinite({float(offset), float(time)})) return false;
      nav.Offsets.push_back(float(offset));
      nav.Times.push_back(float(time));
    }
    double latitude = 0;
    if (FindNumberAfterKey(line, "Lat=\"", latitude)) {
      // The other fields keep their zero when their key is absent from the line; the latitude
      // alone makes it a scan record.
      NavigationScan s;
      s.Latitude = latitude;
      FindNumberAfterKey(line, "Lon=\"", s.Longitude);
      FindNumberAfterKey(line, "Velocity\"", s.Velocity);
      FindNumberAfterKey(line, "Heading=\"", s.Heading);
      FindNumberAfterKey(line, "DHeading=\"", s.HeadingChange);
      velocitySum += s.Velocity;
      ++records;
      nav.Events.push_back({true, 0, s});
    }
  }
  // A navigation file that holds none of the keys is not one: its scans
  // would silently stay without positions.
  if (nav.Events.empty() && nav.Offsets.empty()) return false;
  // Without scan records the mean is set to 0, which avoids dividing zero by zero.
  nav.MeanVelocity = records > 0 ? velocitySum / double(records) : 0;
  return true;
}

void TakeNavigation(const NavigationData& Navigation) {
  // The last spacing of the file applies at first; ReadVolumeTrace replaces it as it passes the
  // spacing events.
  if (Navigation.LastSpacing) Profile.TraceIncrement = *Navigation.LastSpacing;
  const size_t n = Navigation.Offsets.size();
  // The mean distance between neighbours comes from the outermost entries: nine lines from -0.6 to
  // 0.6 give 1.2 / 8 = 0.15. With a single line LineDistance stays as it is.
  if (n > 1)
    Import.LineDistance = std::fabs(Navigation.Offsets.front() - Navigation.Offsets.back()) / float(n - 1);
  WriteCorrectOffsetFile(Navigation);
}

bool ReadVolumeTrace(RecordFile& Volume, const VolumeHeader& Header, const NavigationData* Navigation,
                     size_t& Cursor, std::vector<uint8_t>& Buffer) {
  const int32_t n = Header.Samples;
  const int64_t step = Header.SampleBytes();
  Buffer.resize(size_t(int64_t(n) * step));
  if (!Volume.ReadBlock(Buffer.data(), int64_t(Buffer.size()))) return false;
  const float scaling = Profile.InputValueScaling;
  // TraceData counts from 1. Of an eight-byte sample the first four bytes are taken, so sample
  // index 2 is then read at byte 16.
  for (int32_t i = 0; i < n; ++i) TraceData[size_t(i) + 1] = le::getF32(Buffer.data(), size_t(i * step)) * scaling;

  NavigationScan scan;
  if (Navigation) {
    const std::vector<NavigationEvent>& events = Navigation->Events;
    // Spacing events are applied on the way to the next scan record. For a spacing followed by
    // scans A and B, the first call sets the increment, takes A and leaves Cursor at 2; the second
    // takes B. Once the events are used up, the position stays zero.
    while (Cursor < events.size()) {
      const NavigationEvent& e = events[Cursor++];
      if (!e.IsScan) {
        Profile.TraceIncrement = e.Spacing;
        continue;
      }
      scan = e.Scan;
      break;
    }
  }
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  // The setting decides whether latitude or longitude becomes the X coordinate; shot and receiver
  // share the one position.
  if (Import.UTMLatitudeCoordinate == 0) {
    h.ShotX = scan.Latitude;
    h.ShotY = scan.Longitude;
  } else {
    h.ShotX = scan.Longitude;
    h.ShotY = scan.Latitude;
  }
  h.ReceiverX = h.ShotX;
  h.ReceiverY = h.ShotY;
  return true;
}

void Import3DRadarVolume(bool& Failed) {
  Failed = false;
  if (Import.FileNameListCount < 1 || Import.FileNameList[1].empty()) {
    Failed = true;
    return;
  }
  Import.ImportInputFileName = Dirs.ImportDirectory + "/" + Import.FileNameList[1];
  std::string navigationText;
  // A missing navigation file is no error: the import then runs without positions.
  const bool navOpen = ReadWholeText(NavigationFileName(Import.ImportInputFileName), navigationText);
  RecordFile volume;
  if (!volume.Open(Import.ImportInputFileName, 1, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputdatafile " + Import.ImportInputFileName);
    Failed = true;
    return;
  }
  BeginLongOperation();
  Profile.DataFormatCode = 3;
  VolumeHeader header;
  if (!ReadVolumeHeader(volume, header)) {
    Failed = true;
    EndLongOperation();
    return;
  }
  ReadVolumeTextHeader(volume, header);
  Profile.TraceIncrement = Import.ImportLineTraceIncrement > 0 ? Import.ImportLineTraceIncrement : 1.0f;
  // For example, 512 samples of 0.15 give a range of 76.8.
  Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
  // A "DeltaZ" that is no positive number cannot be the time step.
  if (!(Profile.TimeIncrement > 0) || !AllFinite({Profile.TimeRange})) {
    RefuseHeaderValues();
    Failed = true;
    EndLongOperation();
    return;
  }
  StartStatusReport();
  AddStatusLine(" read in timedomain data");
  AddStatusLine("please wait");
  ProcessProgressEvents();

  // Put back after the last header is written, so a completed run leaves the line number as it
  // found it.
  const int32_t lineNumber = Profile.LineNumber;
  const bool parallel = RadarParallelLines();
  if (!PrepareRadarImport()) {
    Failed = true;
    EndLongOperation();
    return;
  }
  Profile.StartTime = 0;
  // A navigation file that cannot be used is refused before an output exists.
  NavigationData navigation;
  if (navOpen && !ScanNavigationFile(navigationText, navigation)) {
    RefuseHeaderValues();
    Failed = true;
    EndLongOperation();
    return;
  }
  RadarProfileOutput output;
  if (!output.Open()) {
    Failed = true;
    EndLongOperation();
    return;
  }
  // Done after Open, so that declining to overwrite leaves CorrectOffset.txt alone, and before the
  // headers are written, which need the values.
  if (navOpen) TakeNavigation(navigation);

  std::vector<uint8_t> buffer;
  bool stop = Failed;
  for (int32_t c = 0; c < header.Channels && !stop; ++c) {
    // The volume holds the scans of one channel after those of another, so the navigation starts
    // again with each channel.
    size_t cursor = 0;
    if (parallel && c > 0 && !output.NextChannel(c)) {
      Failed = true;
      break;
    }
    CurrentTraceHeader.EnsembleNumber = c + 1;
    for (int32_t s = 0; s < header.Scans && !stop; ++s) {
      std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples, 0.0f);
      ReadVolumeTrace(volume, header, navOpen ? &navigation : nullptr, cursor, buffer);
      CurrentTraceHeader.Marker = 0;
      if (!output.Write()) {
        Failed = true;
        stop = true;
        break;
      }
      const int32_t count = output.TraceCount();
      stop = ReportProgress(count, 10, "import trace no: " + std::to_string(count), Flags.CancelFlag);
    }
    // Runs after a Cancel too, so that the partly filled line gets its header.
    if (parallel && !Failed && !output.FinishChannel(c, true)) Failed = true;
    if (Failed) break;
  }
  // A Cancel leaves the traces written so far as the last line.
  const int64_t whole = parallel ? header.Scans : int64_t(header.Channels) * header.Scans;
  // Compared per line: 3 channels of 100 scans make 100 traces with parallel lines and 300 in a
  // single profile. A Cancel on the very last trace of a line does not count as cut short.
  const bool cutShort = stop && !Failed && output.TraceCount() < whole;
  if (!Failed && !output.Finish(true)) Failed = true;
  // Told after Finish has succeeded, when the shortened line is known to be kept.
  if (!Failed && cutShort) TellCancelledRadarLine(Files.NewDataFileName, output.TraceCount());
  Profile.LineNumber = lineNumber;
  EndRadarImport(Failed);
}
