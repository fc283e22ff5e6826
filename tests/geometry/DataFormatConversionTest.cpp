// Rewriting a profile in another trace-record format.
#include <gtest/gtest.h>

#include <filesystem>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "geometry/DataFormatConversion.h"
#include "platform/FileChooser.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

using gtest_geometry::GeometryTest;

// The conversion works on the global Profile and on the files it describes. The helpers below read
// with that same Profile, so it has to match the file whenever they are called.
class DataFormatConversionTest : public GeometryTest {
 protected:
  // Profiles the program opens: increments above 0.
  void SetUp() override {
    GeometryTest::SetUp();
    Profile.TraceIncrement = 0.05f;
    Profile.TimeIncrement = 0.2f;
  }
  // Samples 1..n of every trace as the reader gives them.
  std::vector<std::vector<float>> Samples(const std::string& file) {
    // The record size and the sample count come from the current Profile, so a stale format code
    // would misread the file. Element 0 of TraceData is skipped because samples count from 1,
    // which makes the result zero-based.
    std::vector<std::vector<float>> all;
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    EXPECT_TRUE(f.Open(file, size, RecordFileMode::Read));
    for (int t = 0; t < Profile.NumberOfTraces && ReadTraceRecord(f, TraceData, Profile.NumberOfSamples); ++t)
      all.emplace_back(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples);
    return all;
  }
  // Points both header names at the header belonging to the data file before reading, so that the
  // values come from disk and not from what the conversion left in memory.
  void ReadHeaderOf(const std::string& file) {
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(file);
    ReadParameterFile(1, 1, 0);
  }
};

TEST_F(DataFormatConversionTest, FloatTo16BitRoundsHalvesToEvenAndClips) {
  const float in[] = {12.5f, 13.5f, -0.4f, 40000, -40000, 2.5f};
  const float out[] = {12, 14, 0, 32760, -32760, 2};
  const std::string file = WriteProfile("FMT", 2, {}, 3, 6, [&](int, int s) { return in[s - 1]; });
  TraceHeaderOptions.OutputFormatBox = "new 16 bit integer";
  // The samples beyond the limit raise a question, and Yes lets the conversion go on with
  // clipping.
  prompter->answers = {PromptAnswer::Yes};
  ASSERT_TRUE(ConvertDataFormat(file, {}));
  EXPECT_TRUE(prompter->sawText("samples of " + file +
                                " exceed +-32760 and will be clipped in the 16 bit format - convert anyway?"));
  EXPECT_EQ(TraceHeaderOptions.ActDataFormat, "actual dataformat: new 16 bit integer");
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(file));
  // An impossible code is put in first, so the 2 expected below can only have come from the header
  // file.
  Profile.DataFormatCode = -1;
  ReadHeaderOf(file);
  EXPECT_EQ(Profile.DataFormatCode, 2);
  // Each record is a 156 byte trace header followed by 6 samples of 2 bytes, 168 bytes in all, so
  // the two traces take 336.
  EXPECT_EQ(std::filesystem::file_size(file), 2u * (156 + 2 * 6));
  for (const auto& trace : Samples(file))
    for (int s = 0; s < 6; ++s) EXPECT_EQ(trace[size_t(s)], out[s]) << s;
}

// Two kinds of loss lead to a question: a sample too large for 16 bits, and data so small that all
// of it would round to 0. After No, the data file, the header file and the format code in memory
// must all be as before.
TEST_F(DataFormatConversionTest, DeclinedLossLeavesDataAndHeader) {
  struct Case {
    std::vector<float> samples;
    const char* question;
  };
  const Case cases[] = {
      {{1, 40000, 3}, "exceed +-32760 and will be clipped in the 16 bit format - convert anyway?"},
      {{0.1f, -0.3f, 0}, "are below 0.5 and will become 0 in the 16 bit format - convert anyway?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const std::string file = WriteProfile("LOSS", 2, {}, 1, 3, [&](int, int s) { return c.samples[size_t(s - 1)]; });
    // Both files are kept as raw bytes, so even a rewrite with equal values but another layout
    // would be noticed.
    const std::string data = Bytes(file), header = Bytes(HeaderFileNameFromDataName(file));
    TraceHeaderOptions.OutputFormatBox = "old 16 bit integer";
    prompter->clear();
    prompter->answers = {PromptAnswer::No};
    EXPECT_FALSE(ConvertDataFormat(file, {}));
    // The sentence may start with "all samples of" or "samples of"; either is accepted for both
    // cases.
    EXPECT_TRUE(prompter->sawText("all samples of " + file + " " + c.question) ||
                prompter->sawText("samples of " + file + " " + c.question));
    EXPECT_EQ(Bytes(file), data);
    EXPECT_EQ(Bytes(HeaderFileNameFromDataName(file)), header);
    EXPECT_EQ(Profile.DataFormatCode, 1);
  }
}

// The samples t * 10 - s are whole numbers from 5 to 29, so they fit every format exactly. No loss
// question arises and the values can be compared for equality, whatever the pair of formats.
TEST_F(DataFormatConversionTest, EveryFormatToEveryOther) {
  for (int from = 0; from <= 3; ++from) {
    for (const char* text : {"new 16 bit integer", "new 32 bit floating point", "old 16 bit integer",
                             "old 32 bit floating point", "something else"}) {
      SCOPED_TRACE(testing::Message() << from << " to " << text);
      const std::string file = WriteProfile("ANY", 3, [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = t; },
                                            from, 5, [](int t, int s) { return float(t * 10 - s); });
      TraceHeaderOptions.OutputFormatBox = text;
      ASSERT_TRUE(ConvertDataFormat(file, {}));
      // The expected code comes from the same text lookup the program has, which also settles what
      // the unknown text "something else" stands for.
      const int32_t to = DataFormatCodeFromText(text);
      EXPECT_EQ(Profile.DataFormatCode, to);
      EXPECT_EQ(std::filesystem::file_size(file), size_t(3 * TraceRecordSizeFor(to, 5)));
      // Headers and Samples read with the format code now in Profile. They succeed only if the
      // conversion updated it together with the file.
      const auto h = Headers(file);
      const auto s = Samples(file);
      for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(h[t - 1].ReceiverX, t);
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(s[size_t(t - 1)][size_t(k - 1)], float(t * 10 - k));
      }
    }
  }
  EXPECT_EQ(DataFormatText(3), "new 32 bit floating point");
  // A code outside 0 to 3 is shown as the new 16 bit format.
  EXPECT_EQ(DataFormatText(7), "new 16 bit integer");
}

// WriteProfile uses format code 2 by default, which is the format asked for here, so source and
// target agree and the bytes must not change.
TEST_F(DataFormatConversionTest, TheSameFormatRewritesTheFileUnchanged) {
  const std::string file = WriteProfile("SAME", 4);
  const std::string before = Bytes(file);
  TraceHeaderOptions.OutputFormatBox = "new 16 bit integer";
  ASSERT_TRUE(ConvertDataFormat(file, {}));
  EXPECT_EQ(Bytes(file), before);
}

TEST_F(DataFormatConversionTest, AFullDiskLeavesEverything) {
  const std::string file = WriteProfile("FULL", 4, {}, 3);
  const std::string before = Bytes(file);
  // The space check depends on this setting, so it is switched on before the fake machine reports
  // 10 as its free space, too little for the rewritten file.
  GlobalSettings.CheckDiskSpaceSetting = 1;
  machine->free = 10;
  TraceHeaderOptions.OutputFormatBox = "new 16 bit integer";
  EXPECT_FALSE(ConvertDataFormat(file, {}));
  EXPECT_EQ(Bytes(file), before);
  // The code in memory must still describe the untouched file, or the next read would use the
  // wrong record size.
  EXPECT_EQ(Profile.DataFormatCode, 3);
}

// The three profiles differ in traces, samples and format, so a value carried over from one to the
// next would show up in a file size or in the restored profile.
TEST_F(DataFormatConversionTest, BatchConvertsEachWithItsOwnHeaderAndRestoresTheCurrentProfile) {
  ScopedScriptedFileChooser chooser;
  const std::string a = WriteProfile("A", 2, {}, 1, 3);
  const std::string b = WriteProfile("B", 5, {}, 0, 7);
  const std::string current = WriteProfile("CUR", 4, {}, 3, 2);
  Profile.NumberOfTraces = 99;  // stale values must not be used for the files
  // The missing file stands between the two good ones to show that it does not keep the batch from
  // reaching the last one.
  chooser->answers.push_back({a, (project.rawData() / "MISSING.DAT").string(), b});
  TraceHeaderOptions.OutputFormatBox = "new 32 bit floating point";
  BatchSaveDataWithNewFormat(current);
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.Filter, "procdata(*.??t)|*.??t");
  // Format 3 with the file's own counts: 2 traces of 3 samples here, 5 traces of 7 samples for the
  // other.
  EXPECT_EQ(std::filesystem::file_size(a), size_t(2 * TraceRecordSizeFor(3, 3)));
  EXPECT_EQ(std::filesystem::file_size(b), size_t(5 * TraceRecordSizeFor(3, 7)));
  // The counts are those of the current profile again, 4 and 2, and neither the stale 99 nor those
  // of the last file converted.
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_EQ(Profile.NumberOfSamples, 2);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(current));
}

// The first call is answered with No and must leave the file alone. The second finds no scripted
// answer left and goes ahead, which the new size of 2 traces with 4 samples confirms.
TEST_F(DataFormatConversionTest, SaveAsksFirst) {
  const std::string file = WriteProfile("ASK", 2, {}, 2);
  const std::string before = Bytes(file);
  TraceHeaderOptions.OutputFormatBox = "new 32 bit floating point";
  prompter->answers = {PromptAnswer::No};
  SaveDataWithNewFormat(file, {});
  EXPECT_TRUE(prompter->sawText("you want to save the data using a new dataformat"));
  EXPECT_EQ(Bytes(file), before);
  SaveDataWithNewFormat(file, {});
  EXPECT_EQ(std::filesystem::file_size(file), size_t(2 * TraceRecordSizeFor(3, 4)));
}

}  // namespace
