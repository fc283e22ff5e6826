/*
 * Reads trace files record by record for two purposes: a text file of mean absolute amplitudes,
 * and the list of pictures named in comment markers. Both readers take the trace and sample counts
 * from the global Profile, which must therefore describe the file passed in. The picture list is a
 * pair of parallel vectors, and NearestTraceIndex yields the position to use in both.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "analysis2d/AnalysisFileTools.h"
#include "core/FileNameRoutines.h"
#include "core/ProjectFolders.h"
#include "core/ReplacingFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/AnalysisToolsState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

std::string ScientificText23(double Value) {
  char buffer[64];
  // Works on the absolute value because the sign is put in front separately. For -1234.5 the
  // buffer holds 1.23450000000000e+03, which is split at the e and ends as
  // -1.23450000000000E+0003.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(Value), std::chars_format::scientific, 14);
  std::string text(buffer, r.ptr);  // d.ddddddddddddddE+xx
  const size_t e = text.find('e');
  const std::string mantissa = text.substr(0, e);
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = std::to_string(std::abs(exponent));
  // Pads the exponent to four digits: 3 becomes 0003 and 120 becomes 0120. Sign, 16 mantissa
  // characters, E, exponent sign and four digits make up the 23 characters.
  digits.insert(0, 4 - std::min<size_t>(4, digits.size()), '0');
  return std::string(Value < 0 ? "-" : " ") + mantissa + "E" + (exponent < 0 ? "-" : "+") + digits;
}

bool WriteAmplitudeSums(const std::string& DataFileName, const std::string& OutputFileName) {
  const std::string failure = "error during opening output file ";
  ReplacingFile out;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!out.Open(OutputFileName) || !f.Open(DataFileName, size, RecordFileMode::Read)) {
    ShowErrorAbort(failure + OutputFileName);
    return false;
  }
  const int32_t ns = int32_t(Profile.NumberOfSamples);
  auto trace = std::make_unique<FilterArray>();
  for (int32_t i = 1; i <= Profile.NumberOfTraces; ++i) {
    // A file with fewer records than the profile states ends the loop early; the lines written so
    // far are still finished as the output.
    if (!ReadTraceRecord(f, *trace, ns)) break;
    double sum = 0;
    for (int32_t s = 1; s <= ns; ++s) sum += std::fabs(double((*trace)[size_t(s)]));
    // Trace numbers count from 1, so the first trace lies at ProfileStart. With start 10 and
    // increment 0.5 the third trace gets 11.
    const double x = Profile.ProfileStart + double(i - 1) * double(Profile.TraceIncrement);
    out.WriteLine(ScientificText23(x) + ' ' + ScientificText23(ns > 0 ? sum / ns : 0.0));
  }
  return out.Finish(failure);
}

bool PictureTraceNumber(const std::string& FileName, int32_t& Number) {
  const size_t L = FileName.size();
  if (L < 12) return false;
  // The last four characters are taken as the extension, dot included: 00000123.bmp has exactly 12
  // characters and gives 123.
  const std::string digits = FileName.substr(L - 12, 8);
  int32_t value = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The conversion must use up all eight characters; otherwise a name such as 0012ab34.bmp would
  // pass as 12.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
  Number = value;
  return true;
}

int32_t NearestTraceIndex(const std::vector<int32_t>& Traces, int32_t Trace) {
  int32_t best = -1;
  int64_t bestDistance = 0;
  for (size_t k = 0; k < Traces.size(); ++k) {
    // Widened to 64 bits, since the difference of two 32-bit numbers may not fit into 32 bits.
    const int64_t d = std::llabs(int64_t(Traces[k]) - Trace);
    // The strict comparison keeps the earlier entry on a tie: for traces 10 and 20 and the cursor
    // at 15 the result is index 0.
    if (best < 0 || d < bestDistance) {
      best = int32_t(k);
      bestDistance = d;
    }
  }
  return best;
}

void CollectCameraMarkers(const std::string& DataFileName, std::vector<std::string>& Names,
                          std::vector<int32_t>& Traces) {
  // Cleared before any test, so an empty profile or an unreadable file gives empty lists and not
  // those of an earlier call.
  Names.clear();
  Traces.clear();
  if (Profile.NumberOfTraces <= 0) return;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(DataFileName, size, RecordFileMode::Read)) return;
  auto trace = std::make_unique<FilterArray>();
  for (int32_t t = 1; t <= Profile.NumberOfTraces; ++t) {
    if (!ReadTraceRecord(f, *trace, int32_t(Profile.NumberOfSamples))) break;
    // The marker belongs to the record just read, so it has to be taken before the next
    // ReadTraceRecord call.
    const int32_t m = CurrentTraceHeader.Marker;
    if (m <= 100) continue;
    std::string text;
    ReadCommentText(text, m);
    std::string ext;
    FileExtUpper(text, ext);
    if (text.empty() || ext.empty() || int32_t(Names.size()) >= kCameraMarkerCapacity) continue;
    // Both vectors grow together, so equal indices always mean the same marker; the stored trace
    // number counts from 1.
    Names.push_back(Utf8Left(text, 80));
    Traces.push_back(t);
  }
}
