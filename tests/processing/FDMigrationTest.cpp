// Finite-difference migration: the row solver against scipy's
// solve_banded, the checks that come before anything is written, and the
// end traces.
#include <random>

#include "MigrationTestSupport.h"
#include "processing/FDMigration.h"

namespace {

using namespace wtest;

// Runs the solver for several row lengths, beginning with the shortest, 2, and sends the same
// systems to the oracle in one call.
TEST(FDTridiagonal, MatchesSolveBanded) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<std::string> cases;
  std::vector<std::vector<float>> solutions;
  for (int32_t M : {2, 3, 9, 40}) {
    // The solver counts from 1, so each array has M + 1 elements and element 0 is unused.
    std::vector<float> b(size_t(M) + 1), e(size_t(M) + 1), r(size_t(M) + 1), P(size_t(M) + 1);
    for (int32_t x = 1; x <= M; ++x) {
      // The continuation's coefficients: a = c dz v + 0.167, b = a - 0.334, e = 2b + 1.
      const float a = 0.2f + 0.1f * u(random);
      // a lies between 0.1 and 0.3, so b lies between -0.234 and -0.034 and e between 0.532 and
      // 0.932. e thus stays above twice the size of b, by 0.064 at the least.
      b[size_t(x)] = a - 0.334f;
      e[size_t(x)] = 2 * b[size_t(x)] + 1;
      r[size_t(x)] = u(random);
    }
    SolveFDTridiagonal(M, b, e, r, P);
    // Element 0 is left out here and in the request, so both sides hold exactly M values.
    solutions.emplace_back(P.begin() + 1, P.end());
    cases.push_back(std::to_string(M) + Join(std::vector<float>(b.begin() + 1, b.end())) +
                    Join(std::vector<float>(e.begin() + 1, e.end())) + Join(std::vector<float>(r.begin() + 1, r.end())));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("migration_oracle.py", "banded", cases, results));
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::vector<double> expected = Numbers(results[k]);
    ASSERT_EQ(expected.size(), solutions[k].size());
    // The solver works in single precision and the oracle answers in double, so they agree only
    // within a tolerance.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(solutions[k][i], expected[i], 1e-5) << k << "/" << i;
  }
}

// Prepares a profile, its velocity file and the step, then runs the migration directly and reads
// back what it wrote.
class FDMigrationTest : public WholeFileTest {
 protected:
  // Each sample is trace * 100 + sample, so a value names its origin. A negative velocity stands
  // for a missing velocity file, which is why an existing one is deleted.
  void Make(int traces, int samples, float velocity, float frequency = 200) {
    MakeProfile(traces, samples, [](int t, int s) { return float(t * 100 + s); });
    if (velocity >= 0) {
      mtest::WriteConstantVelocityFile("VELOC0001.DAT", velocity);
    } else {
      std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "\\ROHDATA\\VELOC0001.DAT")));
    }
    Step("FD-migration", frequency);
  }
  WrittenProfile Migrate() {
    // A refused or cancelled run leaves the flag set, and the next run of the same test must not
    // start with it.
    Flags.CancelFlag = false;
    FDMigration(Flags.CancelFlag, "FD-migration", CurrentStepParameters(), *buffer);
    RestoreCurrentHeaderGlobals();
    return Output();
  }
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(FDMigrationTest, ChecksBeforeAnythingIsWritten) {
  struct Case {
    int traces;
    float velocity, frequency;
    const char* message;
  };
  // Each case spoils one input and leaves the others usable, so the message can only come from the
  // check it names.
  const Case cases[] = {
      {6, 0.1f, 0, "main frequency must be greater than 0"},
      {6, 0, 200, "velocity smaller/equal 0 at time sample 1"},
      {1, 0.1f, 200, "FD-migration needs at least 2 traces"},
      {6, 0.1f, 1e6f, "the timeincrement must be decreased by a factor of "},
      {6, -1, 200, "error during reading velocity file "},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Make(c.traces, 16, c.velocity, c.frequency);
    // Messages from the preparation are dropped so that only those of the migration are searched.
    prompter->shown.clear();
    Migrate();
    // Only the beginning of a message is compared, because some go on with a computed factor or a
    // file name.
    EXPECT_TRUE(std::any_of(prompter->shown.begin(), prompter->shown.end(),
                            [&](const auto& m) { return m.text.rfind(c.message, 0) == 0; }))
        << c.message;
    EXPECT_TRUE(Flags.CancelFlag) << c.message;
    EXPECT_FALSE(OutputExists()) << c.message;
  }
  // A velocity field of other dimensions.
  ResetProgramState();
  Make(6, 16, 0.1f);
  // The velocity file was written for 6 traces; replacing the profile by one of 7 makes the two
  // disagree.
  MakeProfile(7, 16, [](int, int) { return 0.0f; });
  Migrate();
  EXPECT_TRUE(prompter->sawText("number of points in x- and time-direction for data and velocity file not identical"));
  EXPECT_FALSE(OutputExists());
}

TEST_F(FDMigrationTest, EndTracesFollowTheirNeighbours) {
  // One sample is the limit where no depth step takes place; 24 samples run the continuation.
  for (int samples : {1, 24}) {
    ResetProgramState();
    Make(8, samples, 0.1f);
    const WrittenProfile out = Migrate();
    ASSERT_EQ(out.data.size(), 8u) << samples;
    // The end traces are exact copies of their inner neighbours, so equality is tested without a
    // tolerance.
    EXPECT_EQ(out.data[0], out.data[1]);
    EXPECT_EQ(out.data[7], out.data[6]);
    if (samples == 1) {
      // No depth step: the inner traces are the input.
      for (int t = 2; t <= 7; ++t) EXPECT_EQ(out.data[size_t(t - 1)][0], float(t * 100 + 1));
    }
    for (const auto& trace : out.data)
      for (float v : trace) EXPECT_TRUE(std::isfinite(v));
  }
}

// The section and the velocity field are held in memory, each read in its
// own layout: a 16-bit section migrates like the same section stored as
// singles (up to the rounding of its 16-bit output). A Cancel while the
// section is read ends the run with nothing written and no memory message.
TEST_F(FDMigrationTest, SectionAndVelocityFieldReadIntoMemoryInTheirOwnLayouts) {
  std::vector<WrittenProfile> outputs;
  // The first format gives the reference section and the second is compared with it.
  for (int format : {3, 2}) {
    ResetProgramState();
    // The samples are whole numbers from -25 to 24, which both layouts hold exactly, so a
    // difference cannot come from the input.
    MakeProfile(60, 40, [](int t, int s) { return float((t * 7 + s * 13) % 50 - 25); }, nullptr, format);
    mtest::WriteConstantVelocityFile("VELOC0001.DAT", 0.1f);
    Step("FD-migration", 200);
    prompter->clear();
    outputs.push_back(Migrate());
    for (const auto& m : prompter->shown) ADD_FAILURE() << format << ": " << m.text;
    ASSERT_EQ(outputs.back().data.size(), 60u) << format;
  }
  float largest = 0;
  for (size_t t = 0; t < 60; ++t) {
    ASSERT_EQ(outputs[1].data[t].size(), outputs[0].data[t].size());
    for (size_t s = 0; s < outputs[0].data[t].size(); ++s) {
      // Rounding to whole numbers shifts a value by at most 0.5.
      EXPECT_NEAR(outputs[1].data[t][s], outputs[0].data[t][s], 0.5f) << t << "/" << s;
      // Two sections of zeros would also agree, so the largest amplitude is kept to show that
      // there was something to compare.
      largest = std::max(largest, std::fabs(outputs[0].data[t][s]));
    }
  }
  EXPECT_GT(largest, 1.0f) << "the section is not migrated to nothing";

  ResetProgramState();
  MakeProfile(60, 40, [](int t, int s) { return float(t + s); });
  mtest::WriteConstantVelocityFile("VELOC0001.DAT", 0.1f);
  Step("FD-migration", 200);
  // The count is set back so that the cancel falls within this run and not on points counted in
  // the earlier ones.
  progress->progressPoints = 0;
  progress->cancelAfterPoints = 1;  // at trace 50 of the section
  prompter->clear();
  // An output file left by the runs above would make the check for no output fail.
  std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)));
  Migrate();
  progress->cancelAfterPoints = 0;
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(OutputExists());
  EXPECT_TRUE(prompter->shown.empty());
  ASSERT_FALSE(progress->lines.empty());
  // The last progress line shows that the run stopped while reading, at trace 50, before the
  // remaining 10 traces.
  EXPECT_EQ(progress->lines.back(), "reading data into RAM - trace no: 50 of 60 traces");
}

}  // namespace
