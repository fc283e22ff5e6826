// Surface multiples of a picked primary: a dipping primary with its
// multiple at twice the picked times, the multiple removed and the primary
// kept; the primary itself on request; refusals and failed orders that must
// leave the output and the user's files alone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "WholeFileTestSupport.h"
#include "picking/PickFiles.h"
#include "processing/FlowRunner.h"
#include "processing/WholeFileAlgorithms.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"

namespace {

namespace fs = std::filesystem;
using wtest::EditStepTest;

constexpr int kTraces = 16, kSamples = 200;
constexpr float kDt = 0.5f;
// Primary of trace t at sample 30 + t (time (29 + t) * dt), its multiple at
// twice that time, of opposite sign.
int PrimarySample(int t) { return 30 + t; }
// Samples count from 1, so sample s lies at time (s - 1) * dt, and the 1 is taken off before
// doubling and put back after. For trace 1 the primary is sample 31 at time 15, and its multiple
// is sample 61 at time 30.
int MultipleSample(int t) { return 2 * (PrimarySample(t) - 1) + 1; }
// Falls to about 0.002 of its peak three samples from the centre, so a window of three samples to
// each side holds practically the whole event.
float Pulse(int s, int centre) { return float(std::exp(-std::pow((s - centre) / 1.2, 2))); }

// Lets the real executors run, except that the step named in failOn fails.
struct FailingRunner : FlowRunnerServices {
  std::string failOn;
  // Compares the step current at the moment of the call, so a step run inside another one can be
  // made to fail by its own name. While failOn is empty, named steps go on to the base class.
  bool EditStep(bool& Error, bool& Cancel, bool& Handled) override {
    if (CurrentStep.CurStepName == failOn) {
      Handled = true;
      Error = true;
      return false;
    }
    return FlowRunnerServices::EditStep(Error, Cancel, Handled);
  }
};

class MultiplesTest : public EditStepTest {
 protected:
  // Members are initialised in declaration order, so runner and algorithms must stay declared
  // above the two saved pointers: they have to exist before their addresses are installed. The
  // destructor body puts the earlier services back while both objects are still alive.
  MultiplesTest() : before_(SetFlowRunnerServices(&runner)), wholeBefore_(SetWholeFileServices(&algorithms)) {}
  ~MultiplesTest() override {
    SetFlowRunnerServices(before_);
    SetWholeFileServices(wholeBefore_);
  }

  void MakeSurvey() {
    // The two events lie 29 + t samples apart, at least 30, so their pulses do not overlap and
    // each can be measured separately.
    MakeProfile(kTraces, kSamples,
                [](int t, int s) { return Pulse(s, PrimarySample(t)) - 0.6f * Pulse(s, MultipleSample(t)); },
                nullptr, 3, kDt);
    fs::create_directories(project.root() / "LINEDATA");
    TPickList list;
    for (int t = 1; t <= kTraces; ++t) {
      TPickRecord r;
      r.Distance = Profile.TraceIncrement * (t - 1);
      // Same conversion as in MultipleSample: the pick of trace 1 is (31 - 1) * 0.5 = 15.
      r.Time = (PrimarySample(t) - 1) * kDt;
      r.TraceNumber = t;
      list.Picks.push_back(r);
    }
    // Starts as true so that the assertion holds only if SavePickFile clears it.
    bool failed = true;
    SavePickFile(kTraces, list, failed, "LINE1");
    ASSERT_FALSE(failed);
  }
  // Window of 8 samples beginning 4 before the event, average over all traces.
  void Multiples(int32_t primary, float orders) { Step("suppress multiples", 8 * kDt, 4 * kDt, orders, 31, primary); }

  // Sums the squares of the seven samples around the event on each trace; centre selects the
  // primary or the multiple. Trace and sample numbers start at 1, the vectors at 0.
  static double Energy(const wtest::WrittenProfile& p, int (*centre)(int)) {
    double e = 0;
    for (int t = 1; t <= int(p.data.size()); ++t)
      for (int s = centre(t) - 3; s <= centre(t) + 3; ++s) e += std::pow(p.data[size_t(t - 1)][size_t(s - 1)], 2);
    return e;
  }
  // A file that cannot be opened gives an empty vector, so a deleted file also differs from
  // expected contents that are not empty.
  std::vector<uint8_t> Bytes(const fs::path& p) const {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // No working file of the step is left in the project.
  void ExpectNoWorkFiles() const {
    for (const char* folder : {"rohdata", "ROHDATA", "LINEDATA"}) {
      // Iterating over a folder that does not exist would throw.
      if (!fs::exists(project.root() / folder)) continue;
      // rfind with position 0 finds the text only at the start of the name, so this is a prefix
      // test.
      for (const auto& e : fs::directory_iterator(project.root() / folder))
        EXPECT_EQ(e.path().filename().string().rfind("Suppress_multiples", 0), std::string::npos) << e.path();
    }
  }

  FailingRunner runner;
  WholeFileAlgorithms algorithms;

 private:
  FlowRunnerServices* before_;
  WholeFileServices* wholeBefore_;
};

TEST_F(MultiplesTest, RemovesTheMultipleAndKeepsThePrimary) {
  struct Case {
    const char* name;
    int32_t primary;
    float orders;
    bool primaryKept;
  };
  for (const Case c :
       {Case{"first order", 0, 1, true}, Case{"two orders", 0, 2, true}, Case{"primary as well", 1, 1, false}}) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeSurvey();
    const wtest::WrittenProfile in = wtest::ReadWrittenProfile(Files.DataFileNames[1]);
    // Read before the step runs, to show afterwards that the input file was not rewritten.
    const std::vector<uint8_t> inputBytes = Bytes(FromStoredName(Files.DataFileNames[1]));
    Multiples(c.primary, c.orders);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.data.size(), size_t(kTraces));
    EXPECT_EQ(out.header.NumberOfSamples, kSamples);
    EXPECT_EQ(out.header.StartTime, in.header.StartTime);
    // A tenth of the energy means that about a third of the amplitude may remain.
    EXPECT_LT(Energy(out, MultipleSample), 0.1 * Energy(in, MultipleSample));
    if (c.primaryKept) {
      // The subtraction window ends before the primary: it is untouched.
      for (int t = 1; t <= kTraces; ++t)
        for (int s = PrimarySample(t) - 3; s <= PrimarySample(t) + 3; ++s)
          EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], in.data[size_t(t - 1)][size_t(s - 1)], 1e-5)
              << t << ' ' << s;
    } else {
      EXPECT_LT(Energy(out, PrimarySample), 0.1 * Energy(in, PrimarySample));
    }
    EXPECT_EQ(Bytes(FromStoredName(Files.DataFileNames[1])), inputBytes);
    // One history entry for the step, not the inner flow's four.
    int added = 0;
    for (const TProcessingFlowEntry& e : out.header.HeaderProcessingFlow) added += e.IsEmpty() ? 0 : 1;
    // Subtracting the input's entries leaves only those the step added, whatever history the
    // profile began with.
    for (const TProcessingFlowEntry& e : in.header.HeaderProcessingFlow) added -= e.IsEmpty() ? 0 : 1;
    EXPECT_EQ(added, 1);
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "suppress multiples");
    EXPECT_EQ(CurrentStep.CurStepName, "suppress multiples");
    EXPECT_EQ(CurrentStep.ProcessingFlowCount, 0);
    ExpectNoWorkFiles();
  }
}

TEST_F(MultiplesTest, UserFilesOfTheWorkingNamesSurvive) {
  MakeSurvey();
  // The name begins like the step's working files, so ExpectNoWorkFiles would report it and is not
  // called in this test. MakeSurvey must come first because it creates LINEDATA.
  const fs::path userPicks = project.root() / "LINEDATA" / "Suppress_multiples.PCK";
  { std::ofstream(userPicks, std::ios::binary) << "user picks"; }
  Multiples(0, 1);
  RunToOutput();
  EXPECT_EQ(Bytes(userPicks), std::vector<uint8_t>({'u', 's', 'e', 'r', ' ', 'p', 'i', 'c', 'k', 's'}));
}

TEST_F(MultiplesTest, RefusalsAndFailedOrdersWriteNothing) {
  struct Case {
    const char* name;
    float orders;
    const char* failOn;
    const char* message;
  };
  const Case cases[] = {
      {"no order", 0, "", "nr. of multiples must be at least 1"},
      {"a failed order", 2, "time cut", "sequence processing stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    // Messages of the previous case would otherwise count for this one.
    prompter->clear();
    MakeSurvey();
    // The runner serves both cases, so the name is set anew each time. "time cut" is a step of the
    // inner flow, which makes the failure happen after the outer step has begun.
    runner.failOn = c.failOn;
    Multiples(0, c.orders);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(cancelFlag);
    bool told = false;
    for (const auto& shown : prompter->shown) told = told || shown.text.rfind(c.message, 0) == 0;
    EXPECT_TRUE(told) << c.message;
    EXPECT_FALSE(OutputExists());
    // The outer step must be current again even though the flow stopped inside one of its inner
    // steps.
    EXPECT_EQ(CurrentStep.CurStepName, "suppress multiples");
    ExpectNoWorkFiles();
  }
}

TEST_F(MultiplesTest, WithoutPicksNothingIsWritten) {
  // Only the profile is made here, without MakeSurvey, so no pick file is saved for it.
  MakeProfile(4, 20, [](int, int) { return 1.0f; });
  Multiples(0, 1);
  EXPECT_FALSE(Run());
  EXPECT_FALSE(OutputExists());
  ExpectNoWorkFiles();
}

}  // namespace
