/*
 * Writes computed traces either as a binary profile with its header file or as fixed-column text,
 * in both cases under a .part name that is renamed at the end. CompanionProfileWriter hands its
 * data to the record and header writers largely through shared state such as Profile and
 * CurrentTraceHeader, which is why ApplyLayout runs again before each use. Both writers expect one
 * Write per trace, in order, and then Finish. If Finish has not succeeded, the destructor removes
 * the .part files.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "ProfileOutput.h"
#include "ExchangeText.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "state/DisplaySettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kProfileFormat = 3;  // 158-byte header, float samples

fs::path PartName(const fs::path& file) { return fs::path(file.string() + ".part"); }

void Publish(const fs::path& part, const fs::path& file) {
  std::error_code ec;
  fs::rename(part, file, ec);
  if (ec) throw CompanionRefusal("cannot replace " + file.string() + ": " + ec.message());
}

}  // namespace

// State between calls: `written` numbers the traces and is checked against the layout, `largest`
// feeds the display scale, and `finished` tells the destructor to leave the files alone.
struct CompanionProfileWriter::Impl {
  fs::path data, header;
  CompanionProfileLayout layout;
  RecordFile file;
  int32_t recordSize = 0;
  int32_t written = 0;
  float largest = 0;  // the largest magnitude written
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
  bool finished = false;
};

CompanionProfileWriter::CompanionProfileWriter(const fs::path& dataFile, const CompanionProfileLayout& layout)
    : impl_(std::make_unique<Impl>()) {
  impl_->data = dataFile;
  impl_->header = HeaderFileNameFromDataName(dataFile.string());
  impl_->layout = layout;
  // The upper limit keeps the count within the uint16_t that ApplyLayout stores.
  if (layout.Samples < 1 || layout.Samples > 65000)
    throw CompanionRefusal(std::to_string(layout.Samples) + " samples per trace do not fit a profile (1 to 65000)");
  if (layout.Traces < 1 || layout.Traces > 1048576)
    throw CompanionRefusal(std::to_string(layout.Traces) + " traces do not fit a profile (1 to 1048576)");
  ApplyLayout();
  impl_->recordSize = TraceRecordSizeFor(kProfileFormat, layout.Samples);
  if (!impl_->file.Open(PartName(dataFile).string(), impl_->recordSize, RecordFileMode::Create))
    throw CompanionRefusal("cannot create " + dataFile.string());
}

CompanionProfileWriter::~CompanionProfileWriter() {
  if (impl_->finished) return;
  impl_->file.Close();
  // Errors are collected in ec and ignored, because a destructor must not throw; a .part file that
  // was never made is no problem.
  std::error_code ec;
  fs::remove(PartName(impl_->data), ec);
  fs::remove(PartName(impl_->header), ec);
}

// Const only towards the writer: it overwrites the shared Profile, starting from the defaults, so
// values left there by other code do not get into this profile's fields.
void CompanionProfileWriter::ApplyLayout() const {
  const CompanionProfileLayout& l = impl_->layout;
  SetDefaultHeaderValues();
  Profile.DataFormatCode = kProfileFormat;
  Profile.NumberOfTraces = l.Traces;
  Profile.NumberOfSamples = uint16_t(l.Samples);
  Profile.TimeIncrement = l.TimeIncrement;
  Profile.TraceIncrement = l.TraceIncrement;
  Profile.LineIncrement = l.LineIncrement;
  // Counts every sample as one full increment: 500 samples at 0.2 give 100.
  Profile.TimeRange = float(l.Samples) * l.TimeIncrement;
  Profile.StartTime = l.StartTime;
  Profile.ProfileDataType = l.ProfileDataType;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.StartX = l.StartX;
  Profile.EndX = l.EndX;
  Profile.StartY = l.StartY;
  Profile.EndY = l.EndY;
  Profile.ProfileStart = l.StartX;
  Profile.ProfileEnd = l.EndX;
  Profile.DistanceDimension = "METER";
  Profile.DistanceUnitCaption = "m";
  Profile.TimeDimension = l.TimeDimension;
  Profile.DataContent = l.DataContent;
  Profile.InputValueScaling = 1;
}

void CompanionProfileWriter::Write(const CompanionTraceHead& head, const float* samples) {
  Impl& m = *impl_;
  if (m.written >= m.layout.Traces) throw CompanionRefusal("more traces than announced for " + m.data.string());
  ApplyLayout();
  ClearCurrentTraceHeader();
  // Counted before use, so the first trace gets number 1.
  ++m.written;
  CurrentTraceHeader.TraceNumber = m.written;
  CurrentTraceHeader.SampleCount = m.layout.Samples;
  CurrentTraceHeader.EnsembleNumber = head.Ensemble;
  CurrentTraceHeader.Distance = head.Distance;
  CurrentTraceHeader.ShotX = head.ShotX;
  CurrentTraceHeader.ShotZ = head.ShotZ;
  CurrentTraceHeader.ReceiverX = head.ReceiverX;
  CurrentTraceHeader.ReceiverZ = head.ReceiverZ;
  FilterArray& data = *m.buffer;
  for (int32_t s = 0; s < m.layout.Samples; ++s) {
    // Samples start at element 1 of the buffer, while the caller's array starts at 0.
    data[size_t(s) + 1] = samples[s];
    // NaN fails the comparison and leaves the maximum alone; an infinite sample makes it infinite,
    // and Finish then sets no scale.
    if (std::fabs(samples[s]) > m.largest) m.largest = std::fabs(samples[s]);
  }
  bool failed = false;
  WriteTraceRecord(m.file, data, CurrentTraceHeader, m.layout.Samples, m.data.string(), m.recordSize, failed);
  if (failed) throw CompanionRefusal("error writing " + m.data.string());
}

void CompanionProfileWriter::Finish() {
  Impl& m = *impl_;
  if (m.written != m.layout.Traces) throw CompanionRefusal("fewer traces than announced for " + m.data.string());
  // Closing comes before the header is written and the data file renamed, so a write error that
  // shows up on closing still stops both.
  if (!m.file.Close() || m.file.IoResult != 0) throw CompanionRefusal("error writing " + m.data.string());
  ApplyLayout();
  // Simulated amplitudes are far below the counts of a recorder: the header
  // scales the largest to the display's half range (2048 colour steps, 20
  // pixels of wiggle), as the semblance rasters do.
  if (m.largest > 0 && std::isfinite(m.largest)) {
    Plot.PlotScale = 2048.0f / m.largest;
    Plot.WiggleScale = 0.01f * Plot.PlotScale;
  }
  Files.OutputHeaderFileName = PartName(m.header).string();
  WriteParameterFile(false);
  std::error_code ec;
  // The call above returns nothing that is checked here, so the header is judged by its exact
  // size. For a missing file file_size returns the largest uintmax_t, which fails the comparison
  // too.
  if (fs::file_size(PartName(m.header), ec) != uintmax_t(kHeaderRecordBytes) || ec)
    throw CompanionRefusal("error writing the header " + m.header.string());
  // Renaming starts only when both .part files are complete.
  Publish(PartName(m.data), m.data);
  Publish(PartName(m.header), m.header);
  m.finished = true;
}

WavefieldTextWriter::WavefieldTextWriter(const fs::path& file, int32_t tracesPerLine, int32_t samples, int32_t lines,
                                         double firstX, double lastX, double startTime, double spacing,
                                         double firstY, double lineDistance)
    : file_(file), part_(PartName(file)), out_(part_, std::ios::binary | std::ios::trunc), samples_(samples) {
  if (!out_) throw CompanionRefusal("cannot create " + file.string());
  char text[256];
  std::snprintf(text, sizeof text, "%d %d %d\r\n", tracesPerLine, samples, 0);
  out_ << text;
  // The end time belongs to the last sample: 101 samples from 0 at spacing 0.5 end at 50.
  std::snprintf(text, sizeof text, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f\r\n", firstX, lastX, startTime,
                startTime + (samples - 1) * spacing, 0.0, 0.0, spacing);
  out_ << text;
  // With a single line the last y equals firstY.
  std::snprintf(text, sizeof text, "%d %.6f %.6f %.6f\r\n", lines, firstY, firstY + (lines - 1) * lineDistance,
                lineDistance);
  out_ << text;
}

WavefieldTextWriter::~WavefieldTextWriter() {
  if (finished_) return;
  out_.close();
  std::error_code ec;
  fs::remove(part_, ec);
}

// Writes one trace, starting on a new text line. The head promised tracesPerLine times `lines`
// traces; the caller has to keep to that number, as it is not counted here.
void WavefieldTextWriter::Write(const float* samples) {
  std::string line;
  char field[32];
  for (int32_t s = 0; s < samples_; ++s) {
    // Ten characters hold every single as "-1.234E-05".
    std::snprintf(field, sizeof field, "%10.3E", double(samples[s]));
    // A value such as -1.234E-05 fills its field completely, so neighbours can touch and readers
    // must split by column, not by blanks.
    line += field;
    // The second condition ends a short last line: 20 samples give lines of 8, 8 and 4.
    if (s % 8 == 7 || s + 1 == samples_) {
      line += "\r\n";
      out_ << line;
      line.clear();
    }
  }
}

void WavefieldTextWriter::Finish() {
  // Closing flushes the buffer, and stream errors persist, so one check afterwards also covers
  // earlier failed writes.
  out_.close();
  if (!out_) throw CompanionRefusal("error writing " + file_.string());
  Publish(part_, file_);
  finished_ = true;
}
