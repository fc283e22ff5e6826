/*
 * Checks the readers that load a whole profile into memory, the profile copier, and the amplitude
 * and frequency statistics. Expected values come from another route: reading the same file record
 * by record, working the result out by hand, or running a numpy script. A test first writes a
 * trace file and its header, which leaves the global Profile describing that file; the reading
 * helpers take record size and sample count from there, so a profile has to be written before they
 * run. Results also pass through other globals, such as TraceData, CurrentTraceHeader, Flags and
 * Plot, so tests save, clear or spoil these between calls to tell a fresh result from a leftover.
 */
#include "core/WholeProfile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/BinaryIO.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// Deterministic samples with fractions, signs and repeated values.
float Wavy(int t, int s) {
  // The unsigned products wrap, so the hash is the same on every run. The remainder 0..2000
  // becomes -1000..1000 and then at most 370 in size; with the sine the sum stays within 420, so
  // it fits the 16-bit layouts, even when a copy doubles it.
  const uint32_t h = uint32_t(t) * 2654435761u ^ uint32_t(s) * 40503u;
  return float(int(h % 2001u) - 1000) * 0.37f + 50.0f * std::sin(0.3f * float(s + t));
}

// Gives each test a fresh project directory, scripted answers to prompts and recorded progress
// lines. Global state is reset before and after, so nothing a test sets in Profile, Plot or Flags
// reaches the next one.
class WholeProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset goes first; after MakeCurrentProject it could wipe what that call has just set up.
    ResetProgramState();
    project.MakeCurrentProject();
  }
  void TearDown() override { ResetProgramState(); }

  // Trace file and header of a profile; the current profile describes it afterwards.
  std::string WriteProfile(const std::string& name, vtest::TraceFileOptions o, float timeIncrement = 0.5f) {
    // The raw traces are written first because the header file name is derived from the data file
    // name. The time range follows from the sample count: 13 samples at 0.5 give 6.5.
    const std::string file = project.WriteRawTraces(name, o).string();
    Profile.TimeIncrement = timeIncrement;
    Profile.TimeRange = float(o.sampleCount) * timeIncrement;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  }

  // What reading the records one by one gives: header and samples of each trace.
  struct Reference {
    std::vector<TTraceHeaderRecord> headers;
    std::vector<std::vector<float>> samples;
  };
  // Needs Profile to describe the file already, and leaves the last trace in CurrentTraceHeader
  // and TraceData. The results count from 0, so trace t is at index t - 1.
  Reference ReadRecordByRecord(const std::string& file) {
    Reference r;
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    EXPECT_TRUE(f.Open(file, size, RecordFileMode::Read));
    for (int t = 0; t < Profile.NumberOfTraces; ++t) {
      EXPECT_TRUE(ReadTraceRecord(f, TraceData, Profile.NumberOfSamples));
      r.headers.push_back(CurrentTraceHeader);
      // Samples start at index 1 of TraceData; slot 0 is left out here, which puts sample s at
      // index s - 1.
      r.samples.emplace_back(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples);
    }
    return r;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

// Compares the packed bytes rather than the structs, so padding cannot cause a difference.
// Reserved bytes lie beyond the packed fields and need a check of their own.
void ExpectSameHeader(const TTraceHeaderRecord& a, const TTraceHeaderRecord& b, int trace) {
  uint8_t pa[kTraceHeaderFieldBytes], pb[kTraceHeaderFieldBytes];
  PackTraceHeaderFields(a, pa);
  PackTraceHeaderFields(b, pb);
  EXPECT_EQ(0, std::memcmp(pa, pb, sizeof pa)) << "header of trace " << trace;
}

// Gives each trace its own header values, so a block filed under the wrong trace shows up. Traces
// count from 1: the ensemble number is 7 for traces 1 and 2, 8 for 3 to 5, and 9 for 6 and 7.
vtest::TraceFileOptions Options(int code, int traces, int samples) {
  vtest::TraceFileOptions o;
  o.formatCode = code;
  o.traceCount = traces;
  o.sampleCount = samples;
  o.sample = Wavy;
  o.header = [](int t, TTraceRecordWithSamples& h) {
    h.EnsembleNumber = 7 + t / 3;
    h.FieldRecordNumber = 100 + t;
    h.Marker = int16_t(t % 2);
    h.ReceiverX = 1000.25 + t;
    h.TraceGain = 1.5f * float(t);
    h.TimeCollect = 3600.5 + t;
    h.SampleCount = 99;  // the blocks carry NumberOfSamples instead
    for (size_t i = 0; i < h.Reserved.size(); ++i) h.Reserved[i] = uint8_t(t + i);
  };
  return o;
}

// Every layout, read into memory at once, gives the blocks and trace buffers
// that reading record by record gives; the unusual stored singles (NaN,
// infinity, tiny, negative zero) read as the reader reads them.
TEST_F(WholeProfileTest, BlocksEqualRecordByRecordReadingInEveryLayout) {
  // Codes 1 and 3 hold singles and codes 0 and 2 hold 16-bit samples. Each is read once into its
  // natural block type and once through ReadProfileIntoRam2, which gives float blocks for every
  // code.
  for (int code = 0; code <= 3; ++code) {
    for (bool alwaysFloat : {false, true}) {
      SCOPED_TRACE("code " + std::to_string(code) + (alwaysFloat ? " into float blocks" : ""));
      vtest::TraceFileOptions o = Options(code, 7, 13);
      o.sample = [](int t, int s) {
        if (t == 2 && s == 3) return std::numeric_limits<float>::quiet_NaN();
        if (t == 2 && s == 4) return std::numeric_limits<float>::infinity();
        if (t == 3 && s == 5) return 1e-35f;
        if (t == 3 && s == 6) return -0.0f;
        if (t == 4 && s == 7) return 2.5f;  // halves to even in the 16-bit layouts
        return Wavy(t, s);
      };
      const std::string file = WriteProfile("P" + std::to_string(code), o);
      // Fields the old layouts lack keep what the header buffer held before.
      CurrentTraceHeader.TraceGain = 4.0f;
      CurrentTraceHeader.ScanDirection = 3;
      const TTraceRecordWithSamples before = CurrentTraceHeader;
      const Reference ref = ReadRecordByRecord(file);
      const TTraceRecordWithSamples lastHeader = CurrentTraceHeader;
      const FilterArray lastData = TraceData;
      // Puts back only the header part, so that the whole-profile reader starts from the same
      // buffer as the record reader did. Without this, a field it failed to set would already hold
      // the expected value of trace 7.
      static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = before;
      // Spoils the samples too, so the check of the last trace cannot pass on what the record
      // reader left.
      TraceData.fill(-1);

      RawTraceMemory ints, floats;
      bool ok = false;
      int32_t recordSize = 0;
      if (alwaysFloat)
        ReadProfileIntoRam2(file, ok, floats, recordSize, 0, false);
      else
        ReadProfileIntoRam(file, ok, ints, floats, recordSize, 0, false);
      ASSERT_TRUE(ok);
      const bool floatLayout = alwaysFloat || code == 1 || code == 3;
      // With 13 samples a float record takes 158 + 52 = 210 bytes and a 16-bit one 156 + 26 = 182.
      // The header ends at byte 154; the 4 or 2 bytes after it are an unused sample 0, which lets
      // sample s start at 154 + 4 * s or 154 + 2 * s.
      EXPECT_EQ(recordSize, floatLayout ? 158 + 4 * 13 : 156 + 2 * 13);
      const RawTraceMemory& mem = floatLayout ? floats : ints;
      // Only the memory that matches the layout may be filled; ConvertTraceRecord below is handed
      // both and has to work from the filled one.
      EXPECT_TRUE((floatLayout ? ints : floats).Empty());
      ASSERT_EQ(mem.TraceCount(), 7);
      EXPECT_EQ(mem.RecordSize(), recordSize);

      for (int t = 1; t <= 7; ++t) {
        const uint8_t* b = mem.Trace(t);
        TTraceHeaderRecord h;
        UnpackTraceHeaderFields(b, h);
        TTraceHeaderRecord want = ref.headers[size_t(t - 1)];
        want.SampleCount = 13;
        ExpectSameHeader(h, want, t);
        EXPECT_EQ(le::getU16(b, 154), 0u);
        // The reserved bytes of a code-2 record come along, in every block layout.
        for (int i = kTraceHeaderFieldBytes; i < 154; ++i)
          EXPECT_EQ(b[i], code == 2 ? uint8_t(t + i - kTraceHeaderFieldBytes) : 0) << "byte " << i << " of " << t;
        if (floatLayout) {
          EXPECT_EQ(le::getU32(b, 154), 0u);
        }
        for (int s = 1; s <= 13; ++s) {
          const float v = ref.samples[size_t(t - 1)][size_t(s - 1)];
          if (floatLayout) {
            // Compares bits, since == would take 0 and -0 as equal. Sample 1 is at byte 158 and
            // sample 13 at 206, the last four bytes of the record.
            EXPECT_EQ(std::memcmp(&v, b + 154 + 4 * s, 4), 0) << t << "/" << s;
          } else {
            EXPECT_EQ(mem.IntSample(t, s), int16_t(v)) << t << "/" << s;
          }
        }
        // And back: the in-memory trace as the record reader gives it.
        if (!alwaysFloat) {
          TTraceHeaderRecord back;
          FilterArray data;
          // A filler that is not 0 shows that slot 0 is really cleared and the samples really
          // written.
          data.fill(-2);
          ASSERT_TRUE(ConvertTraceRecord(ints, floats, t, back, data));
          ExpectSameHeader(back, want, t);
          EXPECT_EQ(data[0], 0.0f);
          for (int s = 1; s <= 13; ++s) EXPECT_EQ(data[size_t(s)], ref.samples[size_t(t - 1)][size_t(s - 1)]);
          if (code == 2) {
            EXPECT_EQ(back.Reserved[5], uint8_t(t + 5));
          }
        }
      }
      // The buffers hold the last trace, as after reading record by record.
      ExpectSameHeader(CurrentTraceHeader, lastHeader, 7);
      for (int s = 0; s <= 13; ++s) EXPECT_EQ(TraceData[size_t(s)], s == 0 ? 0.0f : lastData[size_t(s)]);
    }
  }
  RawTraceMemory none, floats;
  TTraceHeaderRecord h;
  // With both memories empty there is no trace 1 to convert, and the call has to say so by its
  // result.
  EXPECT_FALSE(ConvertTraceRecord(none, floats, 1, h, TraceData));
}

// A file with exactly the largest trace count is read; one more is refused
// before anything is allocated or opened.
TEST_F(WholeProfileTest, TraceCountLimit) {
  // Only the header and the Profile settings of this small profile are used; its three traces are
  // replaced by the records written below.
  const std::string file = WriteProfile("BIG", Options(0, 3, 1));
  {
    // 262,144 one-sample records written straight, as the writer would.
    std::vector<uint8_t> rec(size_t(kMaxTracesInRam) * 64, 0);
    for (int t = 0; t < kMaxTracesInRam; ++t) {
      // The 16-bit trace number wraps, so trace 65,536 is stored as 0. A record is 64 bytes here,
      // with its single sample in the last two, at offset 62.
      le::putU16(rec.data(), size_t(t) * 64, uint16_t(t + 1));
      le::putI16(rec.data(), size_t(t) * 64 + 62, int16_t(t % 1000));
    }
    RecordFile f;
    ASSERT_TRUE(f.Open(file, 64, RecordFileMode::Create));
    ASSERT_TRUE(f.WriteBlock(rec.data(), int64_t(rec.size())));
    ASSERT_TRUE(f.Close());
  }
  RawTraceMemory ints, floats;
  bool ok = false;
  int32_t size = 0;
  Profile.NumberOfTraces = kMaxTracesInRam;
  ReadProfileIntoRam(file, ok, ints, floats, size, 0, false);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ints.TraceCount(), kMaxTracesInRam);
  // The last trace holds 262,143 % 1000 = 143, which shows that the read went through to the end
  // of the file.
  EXPECT_EQ(ints.IntSample(kMaxTracesInRam, 1), int16_t((kMaxTracesInRam - 1) % 1000));

  // The flag is still true from the read before, so the refusal has to clear it. It also has to
  // come without any message to the user.
  Profile.NumberOfTraces = kMaxTracesInRam + 1;
  ReadProfileIntoRam2(file, ok, floats, size, 0, false);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(floats.Empty());
  EXPECT_TRUE(prompter->shown.empty());
}

// Progress lines replace memo line LineIndex at the Part's steps; a Cancel
// at a progress point leaves nothing in memory.
TEST_F(WholeProfileTest, ProgressStepsAndCancel) {
  // The expected points fit a step that grows with the trace count: 800 traces in 16 points is
  // every 50, 1200 in 12 every 100, 20000 in 80 every 250. ReadProfileIntoRam reports far less
  // often: 800 traces give one point, at 500, so its last line stops short of the total.
  struct Case {
    int traces;
    bool second;
    int points, lastShown;
  } cases[] = {{800, true, 16, 800}, {20000, true, 80, 20000}, {1200, true, 12, 1200}, {800, false, 1, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.traces) + (c.second ? " Ram2" : " Ram"));
    const std::string file = WriteProfile("PR", Options(0, c.traces, 1));
    // Two lines are in place and index 1 is passed below, so the report must replace "previous",
    // keep "head" and add no line.
    progress->lines = {"head", "previous"};
    progress->progressPoints = 0;
    RawTraceMemory ints, floats;
    bool ok = false;
    int32_t size = 0;
    if (c.second)
      ReadProfileIntoRam2(file, ok, floats, size, 1, true);
    else
      ReadProfileIntoRam(file, ok, ints, floats, size, 1, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(progress->progressPoints, c.points);
    ASSERT_EQ(progress->lines.size(), 2u);
    EXPECT_EQ(progress->lines[0], "head");
    EXPECT_EQ(progress->lines[1], "reading data into RAM - trace no: " + std::to_string(c.lastShown) + " of " +
                                      std::to_string(c.traces) + " traces");
  }
  const std::string file = WriteProfile("CANCEL", Options(3, 300, 4));
  progress->cancelAfterPoints = 2;
  // The counter still holds the points of the last case; from 0, the cancel falls on the second
  // point of this read.
  progress->progressPoints = 0;
  RawTraceMemory floats;
  bool ok = true;
  int32_t size = 0;
  ReadProfileIntoRam2(file, ok, floats, size, 0, true);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(floats.Empty());
  EXPECT_TRUE(Flags.CancelFlag);
}

// Above 80 % of the physical memory the user is asked; No keeps nothing.
// Missing and short trace files are reported, not read as garbage.
TEST_F(WholeProfileTest, MemoryQuestionAndUnreadableFiles) {
  const std::string file = WriteProfile("MEM", Options(3, 10, 100));  // 10 x 558 bytes
  ScopedFakeSystemInfo machine;
  // The blocks need 10 * (158 + 400) = 5,580 bytes, above the limit of 3,200, so the question
  // comes up. The text says 5 because 5,580 / 1024 is 5.4.
  machine->total = 4000;  // 80 %: 3,200 bytes
  const std::string question =
      "needed memory of 5 kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?";
  RawTraceMemory ints, floats;
  bool ok = true;
  int32_t size = 0;
  prompter->answers = {PromptAnswer::No};
  ReadProfileIntoRam(file, ok, ints, floats, size, 0, false);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(floats.Empty());
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, question);

  prompter->answers = {PromptAnswer::Yes};
  ReadProfileIntoRam(file, ok, ints, floats, size, 0, false);
  EXPECT_TRUE(ok);
  EXPECT_EQ(floats.TraceCount(), 10);

  ProfileSampleArray values;
  prompter->answers = {PromptAnswer::No};
  // This reader returns nothing and reports a No through CancelFlag, so the flag is cleared first.
  // Its question names 3 kbyte, which fits the bare samples: 10 * 100 * 4 = 4,000 bytes, or 3.9
  // cut to 3.
  Flags.CancelFlag = false;
  ReadProfileIntoVariant(file, values);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(values.Empty());
  EXPECT_EQ(prompter->shown.back().text,
            "needed memory of 3 kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?");

  // Ample memory keeps the question out of the way, so the short file is what stops the read.
  machine->total = 16ull << 30;
  prompter->clear();
  Profile.NumberOfTraces = 11;  // the file holds 10
  ReadProfileIntoRam(file, ok, ints, floats, size, 0, false);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(floats.Empty());
  EXPECT_TRUE(prompter->sawText("trace file shorter than its header promises " + file));
  Flags.CancelFlag = false;
  EXPECT_FALSE(ReadProfileIntoArray(file, values));
  EXPECT_TRUE(Flags.CancelFlag);

  ReadProfileIntoRam(std::string(), ok, ints, floats, size, 0, false);
  EXPECT_FALSE(ok);
}

TEST_F(WholeProfileTest, SampleArrayHoldsEveryTraceAndSample) {
  for (int code : {0, 3}) {
    const std::string file = WriteProfile("ARR", Options(code, 5, 9));
    const Reference ref = ReadRecordByRecord(file);
    ProfileSampleArray a;
    ASSERT_TRUE(ReadProfileIntoArray(file, a));
    ASSERT_EQ(a.TraceCount(), 5);
    ASSERT_EQ(a.SampleCount(), 9);
    // This array counts traces and samples from 0, whereas RawTraceMemory counts both from 1.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 9; ++j) EXPECT_EQ(a(i, j), ref.samples[size_t(i)][size_t(j)]);
    ProfileSampleArray v;
    ReadProfileIntoVariant(file, v);
    EXPECT_FALSE(Flags.CancelFlag);
    EXPECT_EQ(v(4, 8), ref.samples[4][8]);
  }
}

// Reads until no further record comes instead of trusting NumberOfTraces, so a copy with missing
// or extra records differs in length. The record size comes from the current Profile, so the file
// must share its layout. A file that cannot be opened gives an empty list.
std::vector<float> SamplesOf(const std::string& file) {
  std::vector<float> all;
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  if (!f.Open(file, size, RecordFileMode::Read)) return all;
  while (ReadTraceRecord(f, TraceData, Profile.NumberOfSamples))
    all.insert(all.end(), TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples);
  return all;
}

TEST_F(WholeProfileTest, CopyScalesOnlyWithAUsableRatio) {
  const vtest::TraceFileOptions o = Options(3, 4, 6);
  const std::string source = WriteProfile("SRC", o);
  const std::vector<float> original = SamplesOf(source);
  // The last member is the factor expected in the copy. A ratio of 1/2 counts only when scaling is
  // on, and a denominator of 0 gives a plain copy instead of a division.
  struct Case {
    bool scale;
    float numerator, denominator, factor;
  } cases[] = {{false, 1, 2, 1}, {true, 5, 0, 1}, {true, 1, 2, 0.5f}, {true, 3, 1, 3}};
  for (const Case& c : cases) {
    const std::string dest = (project.procData() / "COPY.00T").string();
    EXPECT_TRUE(CopyProfileData(source, dest, c.scale, c.numerator, c.denominator));
    const std::vector<float> copied = SamplesOf(dest);
    ASSERT_EQ(copied.size(), original.size());
    // Exact equality can be asked for because code 3 stores singles, so scaled values are not
    // rounded to whole numbers.
    for (size_t i = 0; i < copied.size(); ++i) EXPECT_EQ(copied[i], original[i] * c.factor);
  }
  EXPECT_FALSE(Flags.TraceWriteError);
  EXPECT_EQ(fs::file_size(project.procData() / "COPY.00T"), fs::file_size(source));
}

TEST_F(WholeProfileTest, CopyOntoItselfOrFailingLeavesFilesAsTheyWere) {
  const std::string source = WriteProfile("SELF", Options(2, 3, 5));
  const std::vector<float> original = SamplesOf(source);
  const auto bytes = fs::file_size(source);

  // Same name, and the same file under another spelling: nothing happens.
  EXPECT_TRUE(CopyProfileData(source, source, true, 2, 1));
  std::string otherCase = source;
  // The last eight characters are the four-letter name, the dot and the extension, so this changes
  // SELF to self and leaves the directory alone.
  otherCase.replace(otherCase.size() - 8, 4, "self");
  // Holds only where the file system tells upper from lower case; elsewhere the test ends here.
  ASSERT_FALSE(fs::exists(otherCase));
  EXPECT_TRUE(CopyProfileData(source, otherCase, true, 2, 1));
  EXPECT_EQ(SamplesOf(source), original);
  EXPECT_FALSE(fs::exists(otherCase));

  // Names differing in case are different files when both exist.
  {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // copy looks for it.
    std::ofstream(otherCase) << "old";
  }
  EXPECT_TRUE(CopyProfileData(source, otherCase, true, 2, 1));
  std::vector<float> doubled = SamplesOf(otherCase);
  ASSERT_EQ(doubled.size(), original.size());
  EXPECT_EQ(doubled[3], original[3] * 2);

  // A refused write leaves the earlier destination whole and no scratch file.
  GlobalSettings.CheckDiskSpaceSetting = 1;
  ScopedFakeSystemInfo machine;
  // Ten free bytes cannot hold the copy: its 15 samples of 16 bits alone take 30.
  machine->free = 10;
  const std::string dest = (project.procData() / "KEEP.00T").string();
  {
    std::ofstream(dest) << "earlier";
  }
  EXPECT_FALSE(CopyProfileData(source, dest, false, 1, 1));
  EXPECT_TRUE(Flags.TraceWriteError);
  // Seven bytes is the length of "earlier", so the old content was neither cut nor replaced.
  EXPECT_EQ(fs::file_size(dest), 7u);
  // The source profiles lie in the raw data directory, so KEEP.00T is the only entry expected
  // here; a scratch file left behind would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(project.procData()), fs::directory_iterator{}), 1);
  EXPECT_TRUE(prompter->sawText("not enough space on disk / available - please check"));

  // An unreadable source touches nothing either.
  EXPECT_FALSE(CopyProfileData(source + "X", dest, false, 1, 1));
  EXPECT_EQ(fs::file_size(dest), 7u);
  EXPECT_EQ(fs::file_size(source), bytes);
}

// ---------------------------------------------------------------------------
// Statistics against numpy

struct Oracle {
  std::vector<std::string> words;
  // from_chars ignores the locale and rounds to the nearest double, which the exact comparisons
  // below depend on. A word that is not a number gives 0.
  double Num(size_t i) const {
    double d = 0;
    std::from_chars(words[i].data(), words[i].data() + words[i].size(), d);
    return d;
  }
};

TEST_F(WholeProfileTest, StatisticsAgreeWithNumpy) {
  struct Case {
    int code, traces, samples;
  } cases[] = {{0, 12, 16}, {1, 5, 33}, {2, 9, 40}, {3, 7, 2100}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    vtest::TraceFileOptions o = Options(c.code, c.traces, c.samples);
    // Nine traces form ensembles of 3, 2 and 4 traces, and every further nine repeat the pattern
    // with numbers 10 higher: trace 10 gets 11. Case sizes of 5, 7 and 12 traces therefore end
    // inside a pattern.
    const int runs[] = {1, 1, 1, 2, 2, 3, 3, 3, 3};
    o.header = [&](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = runs[(t - 1) % 9] + 10 * ((t - 1) / 9); };
    o.sample = [](int t, int s) { return t == 2 ? 42.0f : Wavy(t, s); };  // trace 2 has no crossing
    const std::string file = WriteProfile("STAT" + std::to_string(c.code), o, 0.25f);
    // Drops the Profile that WriteProfile left behind, so the statistics have to load the header
    // file themselves; the trace count checked below shows that they did.
    ResetProgramState();
    project.MakeCurrentProject();

    float mean = -1;
    Plot.AutoScale = true;
    MeanAbsAmplitude(file, mean, false);
    float times10 = -1;
    MeanAbsAmplitude(file, times10, true);
    float frequency = -7, maxAbs = -1, meanAbs = -1;
    int32_t period = -1;
    EstimateZeroCrossingFrequency(file, frequency, maxAbs, meanAbs, period);
    EXPECT_EQ(Profile.NumberOfTraces, c.traces);  // the header of the file is current

    // The time values come from the header just read. Six decimals lose nothing here, as an
    // increment of 0.25 gives ranges such as 8.25 or 525.
    const ScriptResult r = RunTestScript(
        "profile_statistics.py", {file, std::to_string(c.code), std::to_string(c.traces), std::to_string(c.samples),
                                  std::to_string(Profile.TimeRange), std::to_string(Profile.TimeIncrement)});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Oracle want;
    std::istringstream in(r.output);
    for (std::string w; in >> w;) want.words.push_back(w);
    // Checked before any word is picked by index, so a script that prints too little stops the
    // test here.
    ASSERT_EQ(want.words.size(), 10u) << r.output;
    EXPECT_EQ(double(mean), want.Num(0));
    // The mean is rounded to single before the factor of ten, so the expected value has to be
    // built in the same order.
    EXPECT_EQ(double(times10), double(float(want.Num(0)) * 10));
    const float lo = float(want.Num(1)), hi = float(want.Num(2));
    // Without symmetry the zero level is the middle of the smallest and largest amplitude, formed
    // in double and rounded once.
    EXPECT_EQ(Plot.AmplitudeZeroLevel, float((double(lo) + double(hi)) / 2));
    EXPECT_EQ(std::stoll(want.words[3]) > 0, true);
    EXPECT_EQ(double(maxAbs), want.Num(4));
    EXPECT_EQ(double(meanAbs), want.Num(5));
    EXPECT_EQ(period, std::stoi(want.words[6]));
    EXPECT_EQ(double(frequency), want.Num(7));
  }
}

TEST_F(WholeProfileTest, StatisticsEdgeCases) {
  vtest::TraceFileOptions o = Options(3, 9, 4);
  o.sample = [](int t, int) { return float(t); };  // constant traces: no crossing
  const std::string file = WriteProfile("ENS", o);

  // Start values that no result should equal tell a written output from an untouched one. With no
  // crossing found, the frequency keeps 123.5 while the other three are set to 0.
  float frequency = 123.5f, maxAbs = -1, meanAbs = -1;
  int32_t period = 9;
  EstimateZeroCrossingFrequency(file, frequency, maxAbs, meanAbs, period);
  EXPECT_EQ(frequency, 123.5f);
  EXPECT_EQ(period, 0);
  EXPECT_EQ(maxAbs, 0.0f);
  EXPECT_EQ(meanAbs, 0.0f);

  // AutoScale with symmetry over amplitudes -100..300.
  vtest::TraceFileOptions r = Options(1, 2, 3);
  r.sample = [](int t, int s) { return t == 1 && s == 2 ? -100.0f : (t == 2 && s == 3 ? 300.0f : 10.0f); };
  const std::string range = WriteProfile("RANGE", r);
  Plot.AutoScale = true;
  Plot.AutoScaleSymmetry = true;
  float mean = 0;
  MeanAbsAmplitude(range, mean, false);
  // The magnitudes add up to 440 over 2 traces of 3 samples, which gives 73.33; the -100 counts as
  // 100.
  EXPECT_EQ(mean, float((100.0 + 300.0 + 4 * 10.0) / 2 / 3));
  // With symmetry the zero level is 0 rather than the middle, 100, and the scale follows the
  // larger magnitude: 2048 / 300, about 6.83.
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 0.0f);
  EXPECT_EQ(Plot.PlotScale, float(2048.0 / 300.0));

  // A missing file: the header reader's message, zero mean.
  mean = 5;
  MeanAbsAmplitude((project.rawData() / "NONE.DAT").string(), mean, true);
  EXPECT_EQ(mean, 0.0f);
  EXPECT_FALSE(prompter->shown.empty());

  // The profile read before this had another format code and sample count, so the call has to
  // bring in this file's own header before it can read the trace. It fills both the header and the
  // sample buffer; trace 1 holds 1 throughout.
  EXPECT_TRUE(ReadFirstTraceHeader(file));
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 1);
  EXPECT_EQ(TraceData[1], 1.0f);
}

}  // namespace
