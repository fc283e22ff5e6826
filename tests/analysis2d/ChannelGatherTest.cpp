/*
 * Writes small channel files into a temporary project, gathers one trace number from them with
 * BuildChannelGather and reads the resulting dummy.dat back. A sample's value names its channel,
 * trace and position, so the first samples show which files took part and in what order. The
 * helpers work through the global Files and Profile: WriteChannel and GatheredFirstSamples both
 * change them, so MakeSlotCurrent has to run before a gather.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "analysis2d/ChannelGather.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class ChannelGatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the project is made current, so that it cannot run over what
    // MakeCurrentProject sets.
    ResetProgramState();
    project_.MakeCurrentProject();
  }

  // A channel file whose samples are channel * 1000 + trace * 10 + sample.
  fs::path WriteChannel(const std::string& name, int channel, int traces, int samples = 8, int format = 2) {
    vtest::TraceFileOptions o;
    o.formatCode = format;
    o.traceCount = traces;
    o.sampleCount = samples;
    // Both indices count from 1: the first sample of trace 3 in channel 1 is 1000 + 30 + 1 = 1031.
    o.sample = [channel](int t, int s) { return float(channel * 1000 + t * 10 + s); };
    const fs::path data = project_.procData() / name;
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    // WriteParameterFile gets no path; the name goes in through Files, so it must be set before
    // the call.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    return data;
  }

  // Makes the slot's file current as the window does before a gather.
  void MakeSlotCurrent(int slot, const fs::path& data) {
    Files.DataFileNames[slot] = data.string();
    Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
    ReadParameterFile(slot, 1, 0);
    ASSERT_FALSE(Flags.ParameterFileReadError);
  }

  // First sample of every trace of the gather file.
  std::vector<float> GatheredFirstSamples() {
    // Reading the gather's header makes Profile describe the gather, not the slot's file. The loop
    // below relies on that for its trace and sample counts, and tests may check Profile
    // afterwards.
    Files.HeaderFileName = (project_.root() / "dummy.PAR").string();
    ReadParameterFile(1, 3, 0);
    EXPECT_FALSE(Flags.ParameterFileReadError);
    std::vector<float> first;
    RecordFile f;
    // An unreadable gather gives an empty list, which fails the caller's comparison.
    if (!OpenTraceFileForReading(f, (project_.root() / "dummy.dat").string())) return first;
    for (int t = 0; t < Profile.NumberOfTraces; ++t) {
      EXPECT_TRUE(ReadTraceRecord(f, TraceData, Profile.NumberOfSamples));
      first.push_back(TraceData[1]);
    }
    return first;
  }

  vtest::ProfileFixture project_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(ChannelGatherTest, GathersOneTraceOfEveryChannelFileInNameOrder) {
  const fs::path ch1 = WriteChannel("LINE_CH01.01T", 1, 5);
  WriteChannel("LINE_CH02.01T", 2, 5);
  WriteChannel("LINE_CH03.01T", 3, 5, 8, 3);  // float layout, written in the gather's
  WriteChannel("LINE_CH04.01T", 4, 2);        // too few traces
  WriteChannel("OTHER_CH01.01T", 9, 5);       // another recording
  WriteChannel("LINE_CH05.02T", 5, 5);        // another processing label
  MakeSlotCurrent(1, ch1);
  ASSERT_TRUE(BuildChannelGather(3, 1));
  EXPECT_EQ(GatheredFirstSamples(), (std::vector<float>{1031, 2031, 3031}));
  // Profile was filled from the gather's header by the call above: the gather keeps format 2
  // although channel 3 came in format 3.
  EXPECT_EQ(Profile.DataFormatCode, 2);
}

TEST_F(ChannelGatherTest, ChannelPrefixNeedsFourCharactersBehindTheUnderscore) {
  // The "_" before C1 has only two characters behind it: the prefix is LINE_.
  const fs::path slot = WriteChannel("LINE_A_C1.01T", 1, 3);
  WriteChannel("LINE_B_C2.01T", 2, 3);
  WriteChannel("LINEX.01T", 7, 3);
  MakeSlotCurrent(1, slot);
  ASSERT_TRUE(BuildChannelGather(1, 1));
  // LINE_B_C2 shares the prefix LINE_ and takes part; LINEX lacks the underscore, so no 7011
  // appears.
  EXPECT_EQ(GatheredFirstSamples(), (std::vector<float>{1011, 2011}));
}

TEST_F(ChannelGatherTest, AChannelThatCannotGiveItsTraceAbandonsTheGatherAndKeepsTheEarlierOne) {
  struct Case {
    const char* what;
    // Runs after a good gather exists, so that there is an earlier result to keep.
    std::function<std::string()> spoil;  // spoils channel 3, returns the message
  } cases[] = {
      {"other sample count",
       [&] {
         WriteChannel("LINE_CH03.01T", 3, 4, 16);
         return std::string("number of samples not identical within different channels");
       }},
      {"trace missing from the file",
       [&] {
         const fs::path ch3 = WriteChannel("LINE_CH03.01T", 3, 4);
         // One and a half records remain: trace 1 is whole, trace 2 breaks off in the middle,
         // while the header still promises four.
         fs::resize_file(ch3, uintmax_t(TraceRecordSizeFor(2, 8) * 3 / 2));
         return "trace file shorter than its header promises " + ch3.string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    const fs::path ch1 = WriteChannel("LINE_CH01.01T", 1, 4);
    WriteChannel("LINE_CH02.01T", 2, 4);
    // Channel 3 may be left over from the previous case; without it the first gather holds
    // channels 1 and 2.
    fs::remove(project_.procData() / "LINE_CH03.01T");
    MakeSlotCurrent(1, ch1);
    ASSERT_TRUE(BuildChannelGather(2, 1));
    const auto before = fs::file_size(project_.root() / "dummy.dat");

    const std::string message = c.spoil();
    // Spoiling may have called WriteChannel, which changes Profile and Files, so the slot is made
    // current again.
    MakeSlotCurrent(1, ch1);
    EXPECT_FALSE(BuildChannelGather(2, 1));
    EXPECT_TRUE(prompter_->sawText(message));
    EXPECT_EQ(fs::file_size(project_.root() / "dummy.dat"), before);
    EXPECT_EQ(GatheredFirstSamples(), (std::vector<float>{1021, 2021}));
  }
  // A channel file cut short behind the trace wanted still gives it.
  prompter_->clear();
  // Channel 3 is still the shortened file of the last case, whose trace 1 is complete.
  MakeSlotCurrent(1, project_.procData() / "LINE_CH01.01T");
  ASSERT_TRUE(BuildChannelGather(1, 1));
  EXPECT_EQ(GatheredFirstSamples(), (std::vector<float>{1011, 2011, 3011}));
  EXPECT_TRUE(prompter_->shown.empty());
}

}  // namespace
