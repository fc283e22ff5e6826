/*
 * Checks the trace record reader and writer and the RecordFile buffering under them, by comparing
 * what they produce with raw file bytes, hand-computed values or per-sample rules. A typical test
 * writes a small file through the project fixture, reads it back with ReadTraceRecord and inspects
 * the globals CurrentTraceHeader and TraceData. The record layout comes from the global Profile,
 * so it has to match the file before a size is computed or a record is read. Prompts go to a
 * scripted prompter, which lets the failure tests check the exact message and button. Program
 * state is reset before and after each test because these globals outlive the fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace {

// Reads the bytes straight through a stream, independent of RecordFile, so it sees only what has
// reached the disk. A RecordFile that wrote the file must be closed first, or its buffered records
// may be absent. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. An empty vector still creates the file, with length zero, which the
// read-only write test uses.
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A header with a distinct value in every field, none of which survives a
// layout by accident (int32 beyond 16 bits, doubles not exact in single).
void FillHeader(int t, TTraceHeaderRecord& h) {
  // In 16 bits this wraps: for t = 1, 70001 - 65536 = 4465. EnsembleNumber 100000 becomes 34464,
  // ReceiverNumber 65537 becomes 1 and the -3 in FieldRecordNumber comes back as 65533.
  h.TraceNumber = 70000 + t;
  h.SampleCount = 5;
  h.FieldRecordNumber = -3;
  h.EnsembleNumber = 100000 * t;
  h.CMPNumber = 7 * t;
  h.ShotNumber = 11;
  h.ReceiverNumber = 65536 + t;
  h.Marker = int16_t(-7 * t);
  h.TraceTime = 360000 + t;
  h.TimeDelay = 1.25f;
  h.ShotZ = -1.1;
  // 0.1 * t + 1e6 needs more digits than a single holds, so a layout that narrows it gives a
  // visibly different value. TimeDelay and TraceGain are singles with exactly representable values
  // and can be compared directly.
  h.Distance = 0.1 * t + 1e6;
  h.ShotX = 512345.678901;
  h.ShotY = 5712345.123456;
  h.ReceiverX = 2.2;
  h.ReceiverY = -3.3;
  h.CMPX = 4.4;
  h.CMPY = 5.5;
  h.ReceiverZ = 6.6;
  h.TraceGain = 2.5f;
  h.TimeCollect = 43200.123456789;
  h.ExtraValue = -99;
  h.ScanDirection = 1;
}

class TraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Sets the layout that TraceRecordSize and the record reader and writer take from Profile. The
  // sample count is narrowed to 16 bits, so 65535 is the largest value that arrives unchanged.
  void UseLayout(int code, int samples) {
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = uint16_t(samples);
  }
  // Turns the out-parameter of TraceRecordSize into a return value. The answer follows whatever
  // Profile holds at the time of the call, so a later layout change also changes it.
  int32_t RecordSize() {
    int32_t size = 0;
    TraceRecordSize(size);
    return size;
  }

  vtest::ProfileFixture project;
  // Collects prompts in shown instead of waiting for an answer. The list keeps growing within a
  // test, so tests that check several situations call clear() between them.
  ScopedScriptedPrompter prompter;
};

// The sizes are header plus samples: 62 + 2n for code 0, 64 + 4n for code 1, 156 + 2n for code 2
// and 158 + 4n for code 3. Ten samples in code 1 thus give 64 + 40 = 104, and zero samples in code
// 2 leave the bare 156-byte header. Codes 7 and -1 give 82, the same as code 0.
TEST_F(TraceFileTest, RecordSizeFollowsLayoutAndUnknownCodesActLikeCodeZero) {
  struct Case {
    int code, samples, size;
  } cases[] = {{0, 10, 82}, {1, 10, 104}, {2, 1, 158}, {3, 65000, 260158}, {2, 0, 156},
               {7, 10, 82}, {-1, 10, 82}, {3, 65535, 158 + 4 * 65535}};
  for (const Case& c : cases) {
    // The size is asked for twice, once through Profile and once with explicit arguments, so the
    // two routes cannot drift apart.
    UseLayout(c.code, c.samples);
    EXPECT_EQ(RecordSize(), c.size) << "code " << c.code << " samples " << c.samples;
    EXPECT_EQ(TraceRecordSizeFor(c.code, c.samples), c.size);
  }
}

TEST_F(TraceFileTest, EveryLayoutRoundTripsHeaderAndSamples) {
  const float samples[] = {2.5f, 3.5f, -40000.0f, 32760.4f, -123.75f};
  for (int code : {0, 1, 2, 3, 9}) {
    SCOPED_TRACE("code " + std::to_string(code));
    // Code 9 stands for the unknown codes and is expected to behave as code 0, hence the test for
    // "not 2 and not 3" rather than for 0 and 1.
    const bool old = code != 2 && code != 3;
    const bool floats = code == 1 || code == 3;
    vtest::TraceFileOptions o;
    o.formatCode = code;
    o.traceCount = 3;
    o.sampleCount = 5;
    // Traces and samples both count from 1, while the C array starts at 0. Scaling by t makes each
    // trace distinct: the first sample is 2.5, 5 and 7.5, stored in 16 bits as 2, 5 and 8.
    o.sample = [&](int t, int s) { return samples[s - 1] * float(t); };
    o.header = [](int t, TTraceRecordWithSamples& h) { FillHeader(t, h); };
    auto file = project.WriteRawTraces("L" + std::to_string(code), o);
    // No UseLayout call precedes this, so RecordSize relies on WriteRawTraces having left Profile
    // on the layout it wrote.
    EXPECT_EQ(std::filesystem::file_size(file), uintmax_t(3 * RecordSize()));

    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, file.string()));
    for (int t = 1; t <= 3; ++t) {
      // Fields an old layout does not carry keep what the buffer held.
      ClearCurrentTraceHeader();
      // These four values differ from those FillHeader puts in the file. Afterwards it is
      // therefore clear whether a field was read (new layouts) or left alone (old layouts).
      CurrentTraceHeader.TraceGain = 9.0f;
      CurrentTraceHeader.TimeCollect = 8.0;
      CurrentTraceHeader.ExtraValue = 7;
      CurrentTraceHeader.ScanDirection = 6;
      ASSERT_TRUE(ReadTraceRecord(f, TraceData, 5));
      TTraceHeaderRecord want{};
      FillHeader(t, want);
      const TTraceHeaderRecord& h = CurrentTraceHeader;
      // Old layouts store these doubles as singles, so the expected value takes the same trip: 2.2
      // is rounded to single and widened again, and then has to match exactly, with no tolerance.
      auto narrow = [&](double v) { return old ? double(float(v)) : v; };
      // The cast goes through uint16_t, not int16_t, because old layouts read these numbers back
      // unsigned: -3 returns as 65533.
      auto low16 = [&](int32_t v) { return old ? int32_t(uint16_t(v)) : v; };
      EXPECT_EQ(h.TraceNumber, low16(want.TraceNumber));
      EXPECT_EQ(h.SampleCount, 5);
      EXPECT_EQ(h.FieldRecordNumber, low16(-3));
      EXPECT_EQ(h.EnsembleNumber, low16(want.EnsembleNumber));
      EXPECT_EQ(h.CMPNumber, want.CMPNumber);
      EXPECT_EQ(h.ShotNumber, 11);
      EXPECT_EQ(h.ReceiverNumber, low16(want.ReceiverNumber));
      EXPECT_EQ(h.Marker, want.Marker);
      EXPECT_EQ(h.TraceTime, want.TraceTime);
      EXPECT_EQ(h.TimeDelay, 1.25f);
      EXPECT_EQ(h.ShotZ, narrow(want.ShotZ));
      EXPECT_EQ(h.Distance, narrow(want.Distance));
      EXPECT_EQ(h.ShotX, narrow(want.ShotX));
      EXPECT_EQ(h.ShotY, narrow(want.ShotY));
      EXPECT_EQ(h.ReceiverX, narrow(want.ReceiverX));
      EXPECT_EQ(h.ReceiverY, narrow(want.ReceiverY));
      EXPECT_EQ(h.CMPX, narrow(want.CMPX));
      EXPECT_EQ(h.CMPY, narrow(want.CMPY));
      EXPECT_EQ(h.ReceiverZ, narrow(want.ReceiverZ));
      EXPECT_EQ(h.TraceGain, old ? 9.0f : 2.5f);
      EXPECT_EQ(h.TimeCollect, old ? 8.0 : want.TimeCollect);
      EXPECT_EQ(h.ExtraValue, old ? 7 : -99);
      EXPECT_EQ(h.ScanDirection, old ? 6 : 1);
      for (int s = 1; s <= 5; ++s) {
        float v = samples[s - 1] * float(t);
        // Float layouts return the value unchanged. The 16-bit layouts clip to +-32760 before
        // rounding matters: 32760.4 becomes 32760, -40000 becomes -32760 and -123.75 rounds to
        // -124.
        float expected = floats ? v : (std::fabs(v) > 32760 ? std::copysign(32760.0f, v) : std::nearbyint(v));
        EXPECT_EQ(TraceData[s], expected) << "trace " << t << " sample " << s;
        if (!floats) {
          // The 16-bit layouts also fill the header's own Samples array with the stored integers,
          // so the two copies have to agree. Float layouts are not held to this.
          EXPECT_EQ(CurrentTraceHeader.Samples[s], int16_t(expected));
        }
      }
    }
    EXPECT_TRUE(f.AtEnd());
  }
}

TEST_F(TraceFileTest, SixteenBitSamplesClipRoundHalfEvenAndZeroNonFinite) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -32759.5 gives -32760. Infinity
  // becomes 0 rather than the clip limit, so the finite check has to come before clipping.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int16_t out;
  } cases[] = {{32760.4f, 32760},  {-40000.0f, -32760}, {2.5f, 2},  {3.5f, 4},       {-2.5f, -2},
               {32760.0f, 32760},  {-32759.5f, -32760}, {0.49f, 0}, {-1.5f, -2},     {std::nanf(""), 0},
               {inf, 0},           {-inf, 0},           {-0.5f, 0}};
  const int n = int(std::size(cases));
  for (int code : {0, 2}) {
    SCOPED_TRACE("code " + std::to_string(code));
    vtest::TraceFileOptions o;
    o.formatCode = code;
    o.traceCount = 1;
    o.sampleCount = n;
    o.sample = [&](int, int s) { return cases[s - 1].in; };
    auto file = project.WriteRawTraces("R" + std::to_string(code), o);
    auto bytes = FileBytes(file);
    // Samples start right after the header, at byte 62 for code 0 and 156 for code 2, two bytes
    // each. The values are taken from the raw bytes, so an error in the reader cannot hide one in
    // the writer.
    const int hb = code == 0 ? 62 : 156;
    ASSERT_EQ(bytes.size(), size_t(hb + 2 * n));
    for (int s = 1; s <= n; ++s)
      EXPECT_EQ(le::getI16(bytes.data(), size_t(hb + 2 * (s - 1))), cases[s - 1].out) << "input " << cases[s - 1].in;
  }
}

TEST_F(TraceFileTest, FloatReadsTurnTinyAndNonFiniteValuesIntoZero) {
  const float inf = std::numeric_limits<float>::infinity();
  // Magnitudes of 1e-31 are expected to vanish while 1e-29 survives, so the cut-off lies between
  // them. EXPECT_EQ treats -0 and +0 as equal; the next test compares bits and does tell them
  // apart.
  const float in[] = {1e-31f, -1e-31f, std::nanf(""), inf, -inf, 1e-29f, -7.5f};
  const float out[] = {0, 0, 0, 0, 0, 1e-29f, -7.5f};
  for (int code : {1, 3}) {
    SCOPED_TRACE("code " + std::to_string(code));
    vtest::TraceFileOptions o;
    o.formatCode = code;
    o.traceCount = 1;
    o.sampleCount = 7;
    o.sample = [&](int, int s) { return in[s - 1]; };
    auto file = project.WriteRawTraces("F" + std::to_string(code), o);
    // The writer keeps float samples as they are; only the reader cleans them.
    auto bytes = FileBytes(file);
    // Five samples, numbers 3 to 7, end the record, so stepping back 4 * 5 bytes from its end
    // lands on sample 3, the NaN.
    EXPECT_TRUE(std::isnan(le::getF32(bytes.data(), size_t(RecordSize() - 4 * 5))));
    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, file.string()));
    ASSERT_TRUE(ReadTraceRecord(f, TraceData, 7));
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(TraceData[s], out[s - 1]) << "sample " << s;
  }
}

// The whole-trace decoders give exactly what the per-sample rules give, bit
// for bit, for every kind of single around the limits and in every position
// of a vector (the run is not a multiple of any vector length).
TEST_F(TraceFileTest, WholeTraceDecodersEqualThePerSampleRules) {
  const uint32_t patterns[] = {
      0x00000000, 0x80000000, 0x00000001, 0x807FFFFF,  // zeros and denormals
      std::bit_cast<uint32_t>(1e-30f), std::bit_cast<uint32_t>(-1e-30f),
      std::bit_cast<uint32_t>(std::nextafter(1e-30f, 0.0f)), std::bit_cast<uint32_t>(std::nextafter(-1e-30f, 0.0f)),
      std::bit_cast<uint32_t>(FLT_MAX), std::bit_cast<uint32_t>(-FLT_MAX), 0x7F800000, 0xFF800000,  // infinities
      0x7FC00000, 0xFFC00001, 0x7F800001, 0xFFFFFFFF,                                                  // NaNs
      std::bit_cast<uint32_t>(2.5f), std::bit_cast<uint32_t>(-123.75f), std::bit_cast<uint32_t>(1e30f),
      std::bit_cast<uint32_t>(-7e-29f), std::bit_cast<uint32_t>(32767.5f)};
  const int n = 3 * int(std::size(patterns));
  const size_t count = size_t(n);
  std::vector<uint8_t> singles(4 * count), shorts(2 * count);
  for (int i = 0; i < n; ++i) {
    le::putU32(singles.data(), 4 * size_t(i), patterns[size_t(i * 7) % std::size(patterns)]);
    // The cast wraps modulo 65536, which spreads the values over the 16-bit range: i = 0 gives
    // -32768, i = 23 gives 30045, and i = 24 would give 32776 and wraps to -32760.
    le::putI16(shorts.data(), 2 * size_t(i), int16_t(i * 2731 - 32768));
  }
  std::vector<float> decoded(count), widened(count);
  std::vector<uint8_t> cleaned(4 * count), widenedBytes(4 * count);
  // Starting 0, 1 or 3 elements in shifts the input's alignment and the length of the remainder,
  // while the output always begins at element 0. Expected values must therefore be looked up at
  // start + i.
  for (int start : {0, 1, 3}) {
    const int rest = n - start;
    // Decode and Clean apply the same rule to the same input; one delivers floats, the other
    // little-endian bytes. The 16-bit pair below is split the same way.
    DecodeStoredSingles(singles.data() + 4 * start, rest, decoded.data());
    CleanStoredSingles(singles.data() + 4 * start, rest, cleaned.data());
    DecodeStoredInt16s(shorts.data() + 2 * start, rest, widened.data());
    WidenStoredInt16s(shorts.data() + 2 * start, rest, widenedBytes.data());
    for (int i = 0; i < rest; ++i) {
      const uint32_t in = le::getU32(singles.data(), 4 * size_t(start + i));
      const uint32_t want = std::bit_cast<uint32_t>(StoredSingleSample(std::bit_cast<float>(in)));
      // Bits are compared instead of floats because a NaN never equals itself and -0 equals +0, so
      // a float comparison would report or miss the wrong cases.
      EXPECT_EQ(std::bit_cast<uint32_t>(decoded[size_t(i)]), want) << std::hex << in;
      EXPECT_EQ(le::getU32(cleaned.data(), 4 * size_t(i)), want) << std::hex << in;
      const float wide = float(le::getI16(shorts.data(), 2 * size_t(start + i)));
      EXPECT_EQ(widened[size_t(i)], wide);
      EXPECT_EQ(le::getF32(widenedBytes.data(), 4 * size_t(i)), wide);
    }
  }
}

// The whole-trace narrowing to 16 bits gives what the per-sample rule gives
// (clip to +-32760, round half to even, non-finite as 0) for values around
// every limit in every vector position, and for a sweep over all bit patterns.
TEST_F(TraceFileTest, WholeTraceNarrowingEqualsThePerSampleRule) {
  // The finite check has to come first: clamp would turn infinity into 32760 and pass NaN through,
  // and converting NaN to an integer is undefined. nearbyint rounds halves to even in the default
  // rounding mode.
  const auto rule = [](float v) -> int16_t {
    return std::isfinite(v) ? int16_t(std::nearbyint(std::clamp(v, -32760.0f, 32760.0f))) : 0;
  };
  std::vector<float> special = {0.0f,      -0.0f,     0.5f,      -0.5f,    1.5f,      -1.5f,     2.5f,
                                32759.5f,  -32759.5f, 32760.49f, 32760.5f, -32760.5f, 32761.0f,  -32767.5f,
                                32768.0f,  65535.5f,  12582912.0f, -8388609.0f, 1e30f, -1e30f, FLT_MAX,
                                -FLT_MAX, FLT_MIN,   -FLT_MIN,  1e-45f,   std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::nanf(""), -std::nanf("")};
  std::vector<float> in;
  for (int repeat = 0; repeat < 3; ++repeat)
    for (size_t i = 0; i < special.size(); ++i) in.push_back(special[(i * 7 + size_t(repeat)) % special.size()]);
  // The counter is 64 bits wide because a 32-bit one could never reach the 2^32 limit. A step of
  // 9973 gives 430660 patterns, spread over all exponents and both signs.
  for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 9973) in.push_back(std::bit_cast<float>(uint32_t(bits)));
  std::vector<int16_t> out(in.size());
  for (size_t start : {0, 1, 3, 6}) {
    // With 87 special and 430660 swept values the input length is odd. Dropping one more element
    // for odd starts keeps count odd for each start, so there is a remainder left after any even
    // vector length.
    const size_t count = in.size() - start - (start & 1);
    NarrowToStoredInt16s(in.data() + start, int32_t(count), out.data());
    for (size_t i = 0; i < count; ++i)
      ASSERT_EQ(out[i], rule(in[start + i])) << "input bits " << std::hex << std::bit_cast<uint32_t>(in[start + i]);
  }
}

// Records are taken from the file's read-ahead buffer where they lie whole in
// it; those across its end, after a seek back, after a write and at a short
// end read as plain reads of the same bytes.
TEST_F(TraceFileTest, RecordsReadAcrossTheReadAheadBuffer) {
  UseLayout(2, 1000);  // 2,156 bytes: records straddle every megabyte
  vtest::TraceFileOptions o;
  o.formatCode = 2;
  o.traceCount = 1100;
  o.sampleCount = 1000;
  // The result is a whole number from -30000 to 30000, inside the clip limits, so storing it in 16
  // bits neither rounds nor clips.
  o.sample = [](int t, int s) { return float((t * 131 + s * 7) % 60001 - 30000); };
  o.header = [](int t, TTraceRecordWithSamples& h) { h.Distance = 0.25 * t; };
  auto file = project.WriteRawTraces("VIEW", o);
  const std::vector<uint8_t> image = FileBytes(file);
  const int64_t size = RecordSize();
  // Compares the current globals with record k, counted from 0, of the image taken before any
  // change. Trace numbers count from 1, so record 486 must carry trace number 487.
  auto expectRecord = [&](int64_t k) {
    SCOPED_TRACE("record " + std::to_string(k));
    EXPECT_EQ(CurrentTraceHeader.TraceNumber, int32_t(k + 1));
    EXPECT_EQ(CurrentTraceHeader.Distance, 0.25 * double(k + 1));
    for (int s : {1, 2, 500, 999, 1000}) {
      const int16_t stored = le::getI16(image.data(), size_t(k * size + 156 + 2 * (s - 1)));
      EXPECT_EQ(TraceData[size_t(s)], float(stored));
      EXPECT_EQ(CurrentTraceHeader.Samples[size_t(s)], stored);
    }
  };
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), size, RecordFileMode::ReadWrite));
  for (int64_t k = 0; k < 1100; ++k) {
    ASSERT_TRUE(ReadTraceRecord(f, TraceData, 1000));
    // Record 486 begins at byte 486 * 2156 = 1047816 and ends beyond 1048576, so it crosses the
    // first megabyte; 487 is the first record wholly after it. Every read must succeed, but only a
    // selection is compared in full.
    if (k % 97 == 0 || k == 486 || k == 487) expectRecord(k);
  }
  // Back to the record across the first megabyte, and a write before a read.
  LargeSeek(f, 486);
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 1000));
  expectRecord(486);
  LargeSeek(f, 10);
  // Overwrites record 10 with a copy of record 20. The read that follows has no seek in between,
  // so it must continue at record 11; after seeking back, record 10 must show the content of
  // record 20.
  ASSERT_TRUE(f.WriteBlock(image.data() + 20 * size, size));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 1000));
  expectRecord(11);
  LargeSeek(f, 10);
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 1000));
  expectRecord(20);
  // A short last record fails and leaves the buffers as they were.
  f.Close();
  // Leaves 1099 whole records and 100 bytes of another, so record 1098 is the last that can be
  // read.
  std::filesystem::resize_file(file, uintmax_t(1099 * size + 100));
  ASSERT_TRUE(f.Open(file.string(), size, RecordFileMode::Read));
  LargeSeek(f, 1098);
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 1000));
  EXPECT_FALSE(ReadTraceRecord(f, TraceData, 1000));
  // This 100 is the status for a short read, not the count of leftover bytes; the same value is
  // expected below when no bytes are left at all. The failed read still moves the position to the
  // end of the file.
  EXPECT_EQ(f.IoResult, 100);
  expectRecord(1098);
  EXPECT_EQ(f.PositionBytes(), 1099 * size + 100);
}

TEST_F(TraceFileTest, OldTraceNumberKeepsLowSixteenBitsAndOldAfterNewKeepsNewOnlyFields) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 1;
  o.sampleCount = 2;
  o.header = [](int t, TTraceRecordWithSamples& h) { FillHeader(t, h); };
  auto newFile = project.WriteRawTraces("NEW", o);
  o.formatCode = 0;
  o.header = [](int, TTraceRecordWithSamples& h) { h.TraceNumber = 70000; };
  auto oldFile = project.WriteRawTraces("OLD", o);
  // 70000 - 65536 = 4464, stored in the first two bytes of an old record.
  EXPECT_EQ(le::getU16(FileBytes(oldFile).data(), 0), 4464);

  RecordFile f;
  // The OLD file was written last, so Profile has to be set back to the new layout before
  // NEW.DAT's records can be interpreted, and changed again before the old file is opened.
  UseLayout(3, 2);
  ASSERT_TRUE(OpenTraceFileForReading(f, newFile.string()));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 2));
  UseLayout(0, 2);
  ASSERT_TRUE(OpenTraceFileForReading(f, oldFile.string()));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 2));
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 4464);
  // Distance exists in the old layout, so the file's 0 replaces the value left by the new record.
  // The four fields below are not in the old layout and keep what the earlier read put there.
  EXPECT_EQ(CurrentTraceHeader.Distance, 0.0);
  EXPECT_EQ(CurrentTraceHeader.TraceGain, 2.5f);
  EXPECT_EQ(CurrentTraceHeader.TimeCollect, 43200.123456789);
  EXPECT_EQ(CurrentTraceHeader.ExtraValue, -99);
  EXPECT_EQ(CurrentTraceHeader.ScanDirection, 1);
}

TEST_F(TraceFileTest, ClearedHeaderIsNeutralAndWritesZeroSamplesAndReservedBytes) {
  // Dirties the reserved bytes and both ends of the sample array, so a clear that stops short of
  // either end is noticed.
  CurrentTraceHeader.Reserved.fill(0x5A);
  CurrentTraceHeader.Samples[0] = 77;
  CurrentTraceHeader.Samples[65000] = 77;
  CurrentTraceHeader.TraceNumber = 12;
  ClearCurrentTraceHeader();
  EXPECT_EQ(CurrentTraceHeader.TraceGain, 1.0f);
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 0);
  EXPECT_EQ(CurrentTraceHeader.Samples[0], 0);
  EXPECT_EQ(CurrentTraceHeader.Samples[65000], 0);

  UseLayout(2, 4);
  auto file = project.rawData() / "CLEAR.DAT";
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), RecordSize(), RecordFileMode::Create));
  TraceData.fill(0);
  // Starts as true so that the check proves WriteTraceRecord itself sets the flag to false on
  // success.
  bool failed = true;
  WriteTraceRecord(f, TraceData, CurrentTraceHeader, 4, file.string(), RecordSize(), failed);
  EXPECT_FALSE(failed);
  f.Close();
  auto bytes = FileBytes(file);
  // 156 header bytes plus four samples of two bytes give 164. The gain of 1 sits at byte 110, and
  // everything from byte 130 on, the rest of the header and the samples, must be zero.
  ASSERT_EQ(bytes.size(), 164u);
  EXPECT_EQ(le::getF32(bytes.data(), 110), 1.0f);
  for (size_t i = 130; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;

}

TEST_F(TraceFileTest, DiskSpaceCheckRefusesRecordNotSmallerThanFreeSpace) {
  ScopedFakeSystemInfo sys;
  GlobalSettings.CheckDiskSpaceSetting = 1;
  UseLayout(2, 4);
  const int32_t size = RecordSize();  // 164
  auto file = project.rawData() / "DISK.DAT";
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), size, RecordFileMode::Create));
  TraceData.fill(1.0f);
  bool failed = false;

  // Free space equal to the record size is already too little; the comparison demands strictly
  // more. With 164 bytes free and a 164-byte record nothing is written and the file stays empty.
  sys->free = uint64_t(size);
  // The name passed here only serves the space check and its message, while the data would go to
  // f. Drive c is expected as number 3, its place in the alphabet.
  WriteTraceRecord(f, TraceData, CurrentTraceHeader, 4, "c:/x/DISK.DAT", size, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Flags.DiskDriveNumber, 3);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "not enough space on disk c available - please check");
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort);
  EXPECT_EQ(f.SizeBytes(), 0);

  // One query per record; a free space one byte larger lets the record through.
  sys->free = uint64_t(size) + 1;
  sys->freeSpaceQueries = 0;
  // The flag is still true from the refusal, so these writes also show that an earlier failure
  // neither blocks later records nor sticks.
  for (int i = 0; i < 3; ++i) WriteTraceRecord(f, TraceData, CurrentTraceHeader, 4, file.string(), size, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(sys->freeSpaceQueries, 3);

  // Off, or without a file name, the machine is not asked.
  WriteTraceRecord(f, TraceData, CurrentTraceHeader, 4, "", size, failed);
  GlobalSettings.CheckDiskSpaceSetting = 0;
  WriteTraceRecord(f, TraceData, CurrentTraceHeader, 4, file.string(), size, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(sys->freeSpaceQueries, 3);
  f.Close();
  // Three checked writes and two unchecked ones make five records; the refused one left no trace.
  EXPECT_EQ(std::filesystem::file_size(file), uintmax_t(5 * size));
  EXPECT_EQ(prompter->shown.size(), 1u);
}

TEST_F(TraceFileTest, WriteErrorsReportDiskFullOrGenericFailure) {
  // Large records of 158 + 4 * 65000 = 260158 bytes fill the buffer after a few writes. The empty
  // file name passed below skips the free-space check, so only real write errors can be reported.
  UseLayout(3, 65000);
  const int32_t size = RecordSize();
  TraceData.fill(0.5f);
  bool failed = false;
  {
    // /dev/full fails every write with ENOSPC; buffered records fail at the
    // latest when the write-behind buffer is flushed.
    RecordFile f;
    ASSERT_TRUE(f.Open("/dev/full", size, RecordFileMode::ReadWrite));
    int written = 0;
    // Buffered writes may succeed at first, so the loop goes on until one fails. The limit of 10
    // keeps the test from running forever if the error is never reported.
    while (!failed && written < 10) {
      WriteTraceRecord(f, TraceData, CurrentTraceHeader, 65000, "", size, failed);
      ++written;
    }
    EXPECT_TRUE(failed);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, "disk full");
    EXPECT_EQ(prompter->shown[0].button, PromptButton::Ok);
  }
  {
    // A pending record that cannot be flushed at Close is reported in IoResult.
    RecordFile f;
    ASSERT_TRUE(f.Open("/dev/full", size, RecordFileMode::ReadWrite));
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, 65000, "", size, failed);
    f.Close();
    // Close returns no result here, so a caller that needs to know whether its last records
    // reached the disk has to look at IoResult afterwards.
    EXPECT_EQ(f.IoResult, ENOSPC);
  }
  prompter->clear();
  auto file = project.rawData() / "RO.DAT";
  // Read mode needs an existing file. Writing to it fails for a reason other than a full disk,
  // which must lead to the general message instead.
  WriteBytes(file, {});
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), size, RecordFileMode::Read));
  WriteTraceRecord(f, TraceData, CurrentTraceHeader, 65000, "", size, failed);
  EXPECT_TRUE(failed);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "error during writing data");
}

TEST_F(TraceFileTest, WarnsAboutFilesOverTwoGigabytes) {
  struct Case {
    off_t size;
    // The warning starts at 2147483700 bytes, slightly above 2^31 - 1 = 2147483647: a file of
    // 2147483699 bytes stays silent and one byte more warns.
    bool warned;
  } cases[] = {{2147483700, true}, {2147483647, false}, {2147483699LL, false}, {2147483748LL, true}};
  for (const Case& c : cases) {
    auto file = project.root() / "BIG.DAT";
    int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so on file systems with sparse files the test needs
    // hardly any disk space.
    ASSERT_EQ(::ftruncate(fd, c.size), 0);
    ::close(fd);
    prompter->clear();
    WarnIfFileOver2GB(file.string());
    EXPECT_EQ(prompter->sawText(
                  "filesize exceeds 2GByte - many processing and interpretation options do not work correctly"),
              c.warned)
        << c.size;
    if (c.warned) {
      EXPECT_EQ(prompter->shown[0].kind, PromptKind::Information);
    }
    std::filesystem::remove(file);
  }
  prompter->clear();
  // A missing file is passed over silently, with no prompt.
  WarnIfFileOver2GB((project.root() / "MISSING.DAT").string());
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(TraceFileTest, LargeSeekPositionAndSizeCountWholeRecords) {
  vtest::TraceFileOptions o;
  o.formatCode = 0;
  o.traceCount = 5;
  o.sampleCount = 10;
  o.sample = [](int t, int s) { return float(100 * t + s); };
  auto file = project.WriteRawTraces("SEEK", o);
  {
    std::ofstream tail(file, std::ios::binary | std::ios::app);
    tail.write("0123456789", 10);  // a partial record is not counted
  }
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, file.string()));
  // Five records of 82 bytes plus the 10 extra bytes make 420, and 420 / 82 rounds down to 5.
  EXPECT_EQ(LargeFileSize(f), 5);
  // Back and forth, within and beyond what the read-ahead buffer holds.
  for (int64_t k : {3, 0, 4, 1, 1}) {
    LargeSeek(f, k);
    EXPECT_EQ(f.IoResult, 0);
    EXPECT_EQ(LargeFilePos(f), k);
    ASSERT_TRUE(ReadTraceRecord(f, TraceData, 10));
    EXPECT_EQ(CurrentTraceHeader.TraceNumber, k + 1);
    EXPECT_EQ(TraceData[10], float(100 * (k + 1) + 10));
    EXPECT_EQ(LargeFilePos(f), k + 1);
  }
  // A refused seek reports an error and leaves the position where the last read, of record 1, had
  // put it: at record 2.
  LargeSeek(f, -1);
  EXPECT_NE(f.IoResult, 0);
  EXPECT_EQ(LargeFilePos(f), 2);

  f.Close();
  LargeSeek(f, 2);
  // On a closed file position and size both return 0, which are also valid answers, so only
  // IoResult 103 tells the two apart.
  EXPECT_EQ(f.IoResult, 103);
  EXPECT_EQ(LargeFilePos(f), 0);
  EXPECT_EQ(f.IoResult, 103);
  EXPECT_EQ(LargeFileSize(f), 0);
  EXPECT_EQ(f.IoResult, 103);
}

TEST_F(TraceFileTest, ShortFileIsRefusedAndShortReadLeavesBuffersAlone) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 4;
  o.sample = [](int t, int s) { return float(10 * t + s); };
  auto file = project.WriteRawTraces("SHORT", o);
  // Records are 158 + 4 * 4 = 174 bytes, so 2 * 174 + 87 = 435 bytes remain where three traces
  // need 522.
  std::filesystem::resize_file(file, 2 * RecordSize() + RecordSize() / 2);

  RecordFile f;
  EXPECT_FALSE(OpenTraceFileForReading(f, file.string()));
  // A refused file must not stay open, since the caller gets only false and would not know to
  // close it.
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(prompter->sawText("trace file shorter than its header promises " + file.string()));
  prompter->clear();
  EXPECT_FALSE(OpenTraceFileForReading(f, (project.rawData() / "NONE.DAT").string()));
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + (project.rawData() / "NONE.DAT").string()));

  // A caller that opens the file itself gets the short read reported.
  ASSERT_TRUE(f.Open(file.string(), RecordSize(), RecordFileMode::Read));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 4));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 4));
  TraceData[0] = -1;
  EXPECT_FALSE(ReadTraceRecord(f, TraceData, 4));
  EXPECT_EQ(f.IoResult, 100);
  // Header and samples still belong to trace 2, the last whole record: 10 * 2 + 1 = 21 up to 24.
  // Nothing of the partial third record may show through.
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 2);
  EXPECT_EQ(TraceData[1], 21.0f);
  EXPECT_EQ(TraceData[4], 24.0f);
  EXPECT_FALSE(ReadTraceRecord(f, TraceData, 4));
  EXPECT_EQ(f.IoResult, 100);
}

TEST_F(TraceFileTest, BufferedFileReadsWhatWasWrittenThroughAnyMixOfSeeks) {
  // A reference image of the file, kept beside the record file and compared
  // with both what it reads and what ends on disk.
  const int64_t recordSize = 1000;
  const int64_t records = 3000;  // 3 MB, beyond one buffer
  std::vector<uint8_t> image(size_t(recordSize * records));
  // The i / 251 term breaks the 256-byte period that i * 7 alone would have in a byte, so data
  // taken from a wrong offset is unlikely to match.
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 251);
  auto file = project.root() / "MIX.BIN";
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), recordSize, RecordFileMode::Create));
  // The first 1500000 bytes go out in one block and the rest record by record, covering large and
  // buffered writes. SizeBytes must count all of it before Close.
  ASSERT_TRUE(f.WriteBlock(image.data(), int64_t(image.size()) / 2));
  for (int64_t k = records / 2; k < records; ++k)
    ASSERT_TRUE(f.WriteBlock(image.data() + k * recordSize, recordSize));
  EXPECT_EQ(f.SizeBytes(), int64_t(image.size()));

  std::vector<uint8_t> got(static_cast<size_t>(recordSize));
  uint32_t seed = 12345;
  for (int step = 0; step < 2000; ++step) {
    // A small generator with a constant start value, so a failure repeats at the same step. The
    // unsigned multiplication wraps by definition.
    seed = seed * 1664525u + 1013904223u;
    int64_t k = int64_t(seed >> 8) % records;
    // Mostly short hops so that many land inside the current buffer.
    if (step % 3 != 0) k = std::min(records - 1, LargeFilePos(f) + int64_t(seed % 5));
    LargeSeek(f, k);
    // The generator's low bits cycle through all their values, so exactly one step in four writes,
    // alternating between WriteView and WriteBlock. The image is changed first and then serves as
    // both source and later reference.
    if (seed % 4 == 0) {
      for (int64_t i = 0; i < recordSize; ++i) image[size_t(k * recordSize + i)] = uint8_t(seed + i);
      if (seed % 8 == 0) {
        ASSERT_TRUE(f.WriteBlock(image.data() + k * recordSize, recordSize));
      } else {
        // Filled in place, as the trace writer does.
        uint8_t* at = f.WriteView(recordSize);
        ASSERT_NE(at, nullptr) << "record " << k;
        std::memcpy(at, image.data() + k * recordSize, size_t(recordSize));
      }
    } else {
      ASSERT_TRUE(f.ReadBlock(got.data(), recordSize)) << "record " << k;
      ASSERT_TRUE(std::equal(got.begin(), got.end(), image.begin() + k * recordSize)) << "record " << k;
    }
  }
  // No view of a block the buffer cannot hold; WriteBlock writes it.
  EXPECT_EQ(f.WriteView(int64_t(image.size())), nullptr);
  // The null pointer is not an I/O error, so callers have to test the pointer and fall back to
  // WriteBlock.
  EXPECT_EQ(f.IoResult, 0);
  // A block larger than the buffer written over data just read ahead.
  ASSERT_TRUE(f.SeekBytes(0));
  ASSERT_TRUE(f.ReadBlock(got.data(), recordSize));
  for (size_t i = 0; i < image.size() / 2; ++i) image[i] = uint8_t(i * 13);
  ASSERT_TRUE(f.SeekBytes(0));
  ASSERT_TRUE(f.WriteBlock(image.data(), int64_t(image.size()) / 2));
  // Record 1 was overwritten by the large block after the buffer had read ahead, so stale buffer
  // content would show up here as the old pattern.
  ASSERT_TRUE(f.SeekBytes(recordSize));
  ASSERT_TRUE(f.ReadBlock(got.data(), recordSize));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), image.begin() + recordSize));
  // A block larger than the buffer, read straight through.
  std::vector<uint8_t> all(image.size());
  ASSERT_TRUE(f.SeekBytes(0));
  ASSERT_TRUE(f.ReadBlock(all.data(), int64_t(all.size())));
  EXPECT_TRUE(all == image);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_FALSE(f.ReadBlock(got.data(), 1));
  EXPECT_EQ(f.IoResult, 100);
  f.Close();
  // The failed read above left 100 in IoResult; a successful Close must replace it with 0. Only
  // then is the file on disk compared with the image.
  EXPECT_EQ(f.IoResult, 0);
  EXPECT_TRUE(FileBytes(file) == image);
}

}  // namespace
