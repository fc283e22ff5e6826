/*
 * Turns pick values into the texts of the export files and handles the files around them. The
 * Append functions add to a line being built, and FixedText and IntText are the same code on an
 * empty string. An export opens the trace headers and output through OpenProfileThenOutput, builds
 * its lines, passes them to PickTextOutput::Line and ends with CommitOutput, without which the
 * target is not replaced. Number widths and decimals for picks come from GlobalSettings at the
 * moment of each call.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "picking/PickExportText.h"
#include "core/FileNameRoutines.h"
#include "core/ScratchFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Expects a value that is not finite. NaN is tested first because it compares false with 0 and
// would otherwise come out as "-INF".
void AppendSpecial(std::string& out, double value) {
  out += std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
}

// Fixed digits of value into out (no padding).
void AppendFixedDigits(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    AppendSpecial(out, value);
    return;
  }
  // Large enough for the longest result: a sign, 309 integer digits of the largest double, a point
  // and the 100 decimals allowed by the clamp make 411 characters.
  char buffer[420];
  decimals = std::clamp(decimals, 0, 100);
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // With 2 decimals, -0.004 arrives here as "-0.00" and leaves as "0.00", while -0.01 keeps its
  // sign.
  std::string_view text(buffer, size_t(r.ptr - buffer));
  // A value that rounds to zero carries no sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  out += text;
}

}  // namespace

std::string FixedText(double value, int width, int decimals) {
  std::string out;
  AppendFixed(out, value, width, decimals);
  return out;
}

// The number is appended first and the blanks are then inserted before it, so text already on the
// line does not count towards the width. For 3.14159 with width 8 and 2 decimals, "3.14" gets four
// blanks.
void AppendFixed(std::string& line, double value, int width, int decimals) {
  const size_t start = line.size();
  AppendFixedDigits(line, value, decimals);
  const size_t written = line.size() - start;
  if (width > 0 && written < size_t(width)) line.insert(start, size_t(width) - written, ' ');
}

std::string IntText(int64_t value, int width) {
  std::string out;
  AppendInt(out, value, width);
  return out;
}

void AppendInt(std::string& line, int64_t value, int width) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  const size_t n = size_t(r.ptr - buffer);
  if (width > 0 && n < size_t(width)) line.append(size_t(width) - n, ' ');
  line.append(buffer, n);
}

std::string ExtendedText(double value) {
  if (!std::isfinite(value)) {
    std::string out;
    AppendSpecial(out, value);
    return out;
  }
  return ScientificText(value, 15, 4);
}

std::string CoordinateText(double value) {
  // Infinity and NaN have no exponent for the parsing below, so they leave here.
  if (!std::isfinite(value)) return FixedText(value, 0, 0);
  const int precision = std::clamp<int>(GlobalSettings.PickPlaces, 1, 17);
  const int decimals = std::clamp<int>(GlobalSettings.PickDecimalPlaces, 0, 100);
  char buffer[64];
  // One digit before the point and precision - 1 after it give exactly the wanted significant
  // digits; reading the text back yields the rounded number. With PickPlaces 4 and 2 decimals,
  // 123.456 becomes 1.235e+02 and ends as "123.50".
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  double rounded = 0;
  std::from_chars(buffer, r.ptr, rounded);
  const std::string_view sci(buffer, size_t(r.ptr - buffer));
  // Taken from the rounded text, since rounding can add an integer digit: at precision 4, 9999.6
  // becomes 1.000e+04, which needs five digits and is returned as "1E+04".
  const int exponent = std::atoi(std::string(sci.substr(sci.find('e') + 1)).c_str());
  if (rounded != 0 && exponent + 1 > precision) {
    // More integer digits than the precision: the general exponent form.
    std::string mantissa(sci.substr(0, sci.find('e')));
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') mantissa.pop_back();
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    // The exponent is at least 1 on this path, so the plus sign is fixed.
    return mantissa + "E+" + (exponent < 10 ? "0" : "") + std::to_string(exponent);
  }
  return FixedText(rounded, 0, decimals);
}

void AppendPickNumber(std::string& line, double value) {
  AppendFixed(line, value, GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
}


bool ExportFileName(const std::string& FileName, std::string& Name) {
  Name = FileName;
  StripFileExt(Name);
  if (!Name.empty()) return true;
  ShowErrorAbort("file name not specified");
  return false;
}

bool OpenProfileThenOutput(bool NeedProfile, TraceHeaderReader& Headers, const std::string& DataFileName,
                           const std::string& Name, PickTextOutput& Out, const std::string& OutputMessage) {
  if (NeedProfile && !Headers.Open(DataFileName)) {
    ShowErrorAbort("error during opening file " + DataFileName);
    return false;
  }
  if (IsSafeNewFileName(Name) && Out.Open()) return true;
  ShowErrorAbort(OutputMessage + Out.Path());
  return false;
}

bool CommitOutput(PickTextOutput& Out, const std::string& OutputMessage) { return Out.Finish(OutputMessage); }

std::string AsciiFolder() { return Dirs.ProjectDirectory + "/ASCII/"; }

// Asks about the folder, as the file itself need not exist yet. An unknown amount of free space
// counts as too little, and a negative Bytes is taken as 0 because the unsigned conversion would
// make it huge.
bool EnoughSpaceForSaving(const std::string& Path, int64_t Bytes) {
  if (!CheckDiskSpaceOn()) return true;
  std::filesystem::path folder = DiskPathForWriting(Path).parent_path();
  const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(folder);
  if (free && *free >= uint64_t(std::max<int64_t>(Bytes, 0))) return true;
  ShowErrorAbort("not enough space on disk for saving");
  return false;
}

void PickTextOutput::Line(const std::string& text) {
  // Most lines are plain ASCII; only those that are not need the conversion.
  if (std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; }))
    file_.WriteLine(text);
  else
    file_.WriteLine(Utf8ToCp1252(text));
}

// Resets the remembered trace so that no header of an earlier file is served. Read unpacks by
// Profile.DataFormatCode as it stands then, so the format must not change between Open and the
// last Read.
bool TraceHeaderReader::Open(const std::string& DataFileName) {
  TraceRecordSize(recordSize_);
  headerBytes_ = TraceHeaderBytesFor(Profile.DataFormatCode);
  bytes_.assign(size_t(headerBytes_), 0);
  lastTrace_ = 0;
  return !DataFileName.empty() && file_.Open(DataFileName, recordSize_, RecordFileMode::Read);
}

bool TraceHeaderReader::Read(int32_t Trace, TTraceHeaderRecord& Header) {
  // Sorted picks come trace after trace, several on one trace.
  if (Trace == lastTrace_ && Trace != 0) {
    Header = last_;
    return lastOk_;
  }
  // Failures are remembered too: asking again for an unreadable trace returns false without
  // another file access.
  lastTrace_ = Trace;
  last_ = TTraceHeaderRecord{};
  // Trace 3 starts at 2 * recordSize_. The product is formed in 64 bits because offsets in large
  // files exceed 32 bits.
  lastOk_ = Trace >= 1 && file_.ReadAt(int64_t(Trace - 1) * recordSize_, bytes_.data(), headerBytes_);
  if (lastOk_) UnpackStoredTraceHeader(bytes_.data(), Profile.DataFormatCode, last_);
  Header = last_;
  return lastOk_;
}

std::string XmlEscaped(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t c = uint8_t(utf8[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
          // Control characters other than tab and line ends are not XML.
          if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += char(c);
      }
      ++i;
      continue;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte; a stray continuation byte becomes the replacement
    // character 0xFFFD. For bytes C3 A9, 3 shifted by 6 plus 0x29 gives 233, written as "&#233;".
    uint32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : 0xFFFD;
    size_t j = 1;
    for (; j <= size_t(extra) && i + j < utf8.size() && (uint8_t(utf8[i + j]) & 0xC0) == 0x80; ++j)
      code = (code << 6) | (uint8_t(utf8[i + j]) & 0x3F);
    // A sequence cut short is replaced as a whole, and only the bytes that belonged to it are
    // consumed, so the next character is still read. As j is at least 1, the loop advances even on
    // bad input.
    if (j != size_t(extra) + 1) code = 0xFFFD;
    out += "&#" + std::to_string(code) + ";";
    i += j;
  }
  return out;
}
