/*
 * Holds the fast sample reader of the cursor against the plain trace reader, which serves as the
 * reference. Both return a value and a position and leave the trace's header in the shared
 * CurrentTraceHeader. The fast reader keeps the file of a slot open between calls, so a file
 * replaced on disk is seen only after ForgetCursorSampleFile. The tests therefore forget the files
 * at their start and after each change.
 */
#include "analysis2d/CursorSampleReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/TracePositions.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// What one read yields, including a copy of the shared header, so that two reads can be compared
// afterwards.
struct Read {
  bool found;
  float value;
  double position;
  TTraceHeaderRecord header;
};

// The header fields the read-outs show, compared field by field.
void ExpectSameHeader(const TTraceHeaderRecord& a, const TTraceHeaderRecord& b) {
  EXPECT_EQ(a.TraceNumber, b.TraceNumber);
  EXPECT_EQ(a.FieldRecordNumber, b.FieldRecordNumber);
  EXPECT_EQ(a.Marker, b.Marker);
  EXPECT_EQ(a.Distance, b.Distance);
  EXPECT_EQ(a.ShotX, b.ShotX);
  EXPECT_EQ(a.ReceiverX, b.ReceiverX);
  EXPECT_EQ(a.ReceiverY, b.ReceiverY);
  EXPECT_EQ(a.ReceiverZ, b.ReceiverZ);
  EXPECT_EQ(a.TraceGain, b.TraceGain);
}

TEST(CursorSampleReader, ReadsWhatTheTraceReaderReadsInEveryLayout) {
  vtest::ProfileFixture project;
  for (int format : {0, 1, 2, 3}) {
    SCOPED_TRACE(format);
    ResetProgramState();
    ForgetCursorSampleFile(0);
    vtest::TraceFileOptions o;
    o.formatCode = format;
    o.traceCount = 7;
    o.sampleCount = 3000;  // beyond one read of header and sample together
    o.distanceIncrement = 0.25;
    // Values run from -2999.5 to 2999.5 and differ between neighbours, so a read from the wrong
    // place is noticed. Trace 4 holds a tiny number close to zero instead.
    o.sample = [](int t, int s) { return t == 4 ? 1e-31f : float((t * 7919 + s * 31) % 6000 - 3000) + 0.5f; };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      // Coordinates change from trace to trace, which exposes a header taken from a neighbour.
      h.ReceiverX = 1000.5 * t;
      h.ReceiverY = -3.25 * t;
      h.ReceiverZ = t;
      h.Marker = int16_t(t == 3 ? 7 : 0);
    };
    const fs::path file = project.WriteRawTraces("F" + std::to_string(format), o);
    const std::string name = file.string();
    // Traces 0 and 8 and samples 0 and 3001 lie just outside the file, and the others include both
    // ends.
    for (int trace : {0, 1, 3, 4, 7, 8})
      for (int sample : {0, 1, 2, 40, 2999, 3000, 3001}) {
        SCOPED_TRACE(testing::Message() << "trace " << trace << " sample " << sample);
        // The header is emptied before each of the two reads, so one reader cannot pass with what
        // the other left behind.
        CurrentTraceHeader = TTraceRecordWithSamples{};
        Read fast{};
        // Both reads start from the same value and position, so an output that a reader leaves
        // untouched must be left untouched by the other as well.
        fast.position = -1;
        fast.found = ReadCursorSample(1, name, trace, sample, fast.value, fast.position);
        fast.header = CurrentTraceHeader;
        CurrentTraceHeader = TTraceRecordWithSamples{};
        Read plain{};
        plain.position = -1;
        ReadSampleAndPositionDouble(name, trace, sample, plain.value, plain.position);
        plain.header = CurrentTraceHeader;
        EXPECT_EQ(fast.value, plain.value);
        EXPECT_EQ(fast.position, plain.position);
        ExpectSameHeader(fast.header, plain.header);
        // The result is true exactly for positions inside the file, while value, position and
        // header must agree outside it too.
        EXPECT_EQ(fast.found, trace >= 1 && trace <= 7 && sample >= 1 && sample <= 3000);
      }
  }
}

TEST(CursorSampleReader, ShortFilesAndRewrittenFiles) {
  ResetProgramState();
  ForgetCursorSampleFile(0);
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.traceCount = 5;
  o.sampleCount = 10;
  o.sample = [](int t, int s) { return float(t * 10 + s); };
  const fs::path file = project.WriteRawTraces("LINE", o);
  float value = 0;
  double position = 0;
  ASSERT_TRUE(ReadCursorSample(2, file.string(), 5, 3, value, position));
  // Trace 5, sample 3 holds 5 * 10 + 3.
  EXPECT_EQ(value, 53);

  // The file is written anew beside and renamed over the old one.
  o.sample = [](int t, int s) { return float(-(t * 10 + s)); };
  const fs::path fresh = project.WriteRawTraces("FRESH", o);
  // A rename replaces the name but not the file already open, so the slot goes on reading the old
  // contents.
  fs::rename(fresh, file);
  ReadCursorSample(2, file.string(), 5, 3, value, position);
  EXPECT_EQ(value, 53) << "the file kept open is the one read";
  ForgetCursorSampleFile(2);
  ASSERT_TRUE(ReadCursorSample(2, file.string(), 5, 3, value, position));
  EXPECT_EQ(value, -53);

  // A trace the file lacks reads as nothing.
  fs::resize_file(file, fs::file_size(file) / 5 * 4);
  // The file now ends after four of its five equal traces, and the slot must open it again to
  // notice.
  ForgetCursorSampleFile(2);
  // A value other than 0 beforehand shows that the failed read sets it to 0.
  value = 7;
  EXPECT_FALSE(ReadCursorSample(2, file.string(), 5, 3, value, position));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ReadCursorSample(2, file.string(), 4, 3, value, position));
  EXPECT_FALSE(ReadCursorSample(2, (project.root() / "NONE.DAT").string(), 1, 1, value, position));
  ForgetCursorSampleFile(0);
}

}  // namespace
