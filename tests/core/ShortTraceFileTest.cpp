// The whole-profile readers that open a trace file themselves, on a file that
// holds fewer records than its header promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileResampling.h"
#include "core/TraceChecks.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceLookupState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// The header promises six traces, and the cut file keeps four whole records.
constexpr int kTraces = 6, kSamples = 4, kTracesLeft = 4;

// The whole file is read as raw bytes, so that two states of it can be compared exactly.
std::vector<char> Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShortTraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  void TearDown() override { ResetProgramState(); }

  // A profile of kTraces traces with its header; `cut` leaves kTracesLeft
  // records and half of the next.
  std::string Write(const std::string& name, bool cut) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.sample = [](int t, int s) { return float(10 * t + s); };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      h.FieldRecordNumber = 100 + t;
      h.ReceiverX = t;
    };
    const std::string data = project.WriteRawTraces(name, o).string();
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    // The header file name and the Profile values are set before WriteParameterFile, which has no
    // other way to receive them here.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    // The cut comes after the header is written, so the header still promises all six traces.
    if (cut) {
      int32_t record = 0;
      TraceRecordSize(record);
      // The half record at the end makes the length 4.5 records. Only whole ones may count, so two
      // traces are missing and not one.
      fs::resize_file(data, uintmax_t(kTracesLeft * record + record / 2));
    }
    return data;
  }

  // Loads the header of the given file into the global state, as the readers expect. A failed
  // ASSERT leaves only this helper.
  static void MakeCurrent(const std::string& data) {
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
    ASSERT_FALSE(Flags.ParameterFileReadError);
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

TEST_F(ShortTraceFileTest, ReadersRefuseWithTheMessageAndKeepTheirOutputs) {
  // What each reader leaves as it was when it refuses the file.
  std::vector<double> coordinates[6];
  // True while the marks set by markEdits are still in place. The collecting readers return no
  // failure of their own, so this also serves as their sign of refusal.
  auto edits = [] { return EditValueTable.EditValueCount == 3 && EditValueTable.EditValues[1] == 9.0f; };
  // The lambdas below capture this by reference, so the table is built once and each call sees the
  // file name assigned last in the loop.
  std::string rewritten;
  std::vector<char> before;

  struct Reader {
    const char* name;
    std::function<void()> keep;   // puts marks in the outputs
    std::function<bool()> run;    // true when the reader reports failure
    std::function<bool()> kept;   // the marks are still there
  };
  auto markEdits = [] {
    EditValueTable.EditValueCount = 3;
    EditValueTable.EditValues[1] = 9.0f;
  };
  const Reader readers[] = {
      {"ReadTraceCoordinateArrays",
       [&] {
         // One value of 1.5 in each array is a mark that a reader filling six traces would
         // replace.
         for (auto& c : coordinates) c = {1.5};
       },
       [&] {
         bool failed = false;
         ReadTraceCoordinateArrays(rewritten, coordinates[0], coordinates[1], coordinates[2], coordinates[3],
                                   coordinates[4], coordinates[5], failed);
         return failed;
       },
       [&] {
         for (auto& c : coordinates)
           if (c != std::vector<double>{1.5}) return false;
         return true;
       }},
      {"CollectCommentMarkerPositions", markEdits,
       [&] {
         CollectCommentMarkerPositions(rewritten);
         return edits();
       },
       edits},
      {"CollectConstructionChangeMarkers", markEdits,
       [&] {
         CollectConstructionChangeMarkers(rewritten);
         return edits();
       },
       edits},
      {"CollectTraceValueChanges", markEdits,
       [&] {
         CollectTraceValueChanges(rewritten);
         return edits();
       },
       edits},
      {"RepeatFirstEnsembleGeometry", [&] { before = Bytes(rewritten); },
       [&] {
         // This reader's output is the trace file itself, so its mark is a copy of the bytes taken
         // before the run.
         bool failed = false;
         RepeatFirstEnsembleGeometry(rewritten, failed);
         return failed;
       },
       [&] { return Bytes(rewritten) == before; }},
  };

  // The whole file goes first for every reader and must pass without the message, which shows that
  // the refusal comes from the missing records and not from the setup.
  for (bool cut : {false, true}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + (cut ? " on a short file" : " on a whole file"));
      // The file is written anew for each reader because one of them rewrites it. The header is
      // loaded and old prompts are cleared before the marks are set, so that neither step can
      // disturb what is checked after the run.
      rewritten = Write(cut ? "SHORT" : "WHOLE", cut);
      MakeCurrent(rewritten);
      prompter->clear();
      r.keep();
      const bool failed = r.run();
      const bool told = prompter->sawText(ShortTraceFileMessage(rewritten));
      EXPECT_EQ(failed, cut);
      EXPECT_EQ(told, cut);
      if (cut) {
        EXPECT_TRUE(r.kept());
        EXPECT_EQ(prompter->shown.size(), 1u) << "one message, nothing after it";
      }
    }
  }
  EXPECT_EQ(ShortTraceFileMessage("A.DAT"), "trace file shorter than its header promises A.DAT");
}

TEST_F(ShortTraceFileTest, MissingTracesAreCountedWithoutAWord) {
  const std::string whole = Write("WHOLE", false), cut = Write("SHORT", true);
  // Starting at -1 shows that the promised count is really written, both as 6 for a readable
  // header and as 0 for a missing one.
  int32_t promised = -1;
  EXPECT_EQ(CountMissingTraces(whole, promised), 0);
  EXPECT_EQ(promised, kTraces);
  EXPECT_EQ(CountMissingTraces(cut, promised), kTraces - kTracesLeft);
  EXPECT_EQ(promised, kTraces);
  // A header that cannot be read counts nothing and says nothing either.
  EXPECT_EQ(CountMissingTraces((project.rawData() / "NONE.DAT").string(), promised), 0);
  EXPECT_EQ(promised, 0);
  EXPECT_TRUE(prompter->shown.empty());
  // The silence must not be bought by leaving this flag switched off, or later header errors would
  // stay silent too.
  EXPECT_TRUE(Flags.ShowParameterFileErrors);

  RecordFile f;
  int32_t record = 0;
  TraceRecordSize(record);
  ASSERT_TRUE(f.Open(cut, record, RecordFileMode::Read));
  // The file holds four whole records: asking for six leaves two missing, and asking for four
  // leaves none.
  EXPECT_EQ(MissingTraceRecords(f, kTraces), kTraces - kTracesLeft);
  EXPECT_EQ(MissingTraceRecords(f, kTracesLeft), 0);
  EXPECT_TRUE(CheckTraceFileLength(f, kTracesLeft, cut));
  EXPECT_TRUE(f.IsOpen());
  // Five traces are one more than the file holds, so the check shows the message, closes the file
  // and returns false. It comes last because f is no longer open afterwards.
  EXPECT_FALSE(CheckTraceFileLength(f, kTracesLeft + 1, cut));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(prompter->sawText(ShortTraceFileMessage(cut)));
}

}  // namespace
