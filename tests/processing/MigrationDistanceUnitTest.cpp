// The migration steps turn their velocity into profile distances with the
// profile's unit of length: a profile without one is refused with a message,
// not migrated with a factor that means nothing.
#include <functional>

#include "WholeFileTestSupport.h"
#include "processing/FKMigrationSteps.h"
#include "processing/KirchhoffMigration.h"

namespace {

using MigrationDistanceUnit = wtest::WholeFileTest;

// Runs all four steps with each of four unit texts. The empty text and "TRACENR." must bring the
// message, set stop and leave no output file; METER and FOOT must not bring the message.
TEST_F(MigrationDistanceUnit, StepsRefuseAProfileWithoutALengthUnit) {
  auto buffer = std::make_unique<FilterArray>();
  struct Case {
    const char* step;
    float width;
    std::function<void(bool&, const std::string&)> run;
    // When false, a run with METER or FOOT is checked only for the absence of the message; stop
    // and output are left unjudged.
    bool migrates;  // with a unit of length, on this small profile
  };
  const Case cases[] = {
      {"fk migration (Stolt)", 1,
       [](bool& stop, const std::string& s) { StoltMigration(stop, s, CurrentStepParameters()); }, true},
      {"3D-fk migration", 1, [](bool& stop, const std::string& s) { FKMigration3D(stop, s, CurrentStepParameters()); },
       false},
      {"Kirchhoff migration", 5,
       [&](bool& stop, const std::string& s) {
         KirchhoffMigration2D(stop, s, CurrentStepParameters(), *buffer, false);
       },
       true},
      {"3D-Kirchh. migration", 0.3f,
       [&](bool& stop, const std::string& s) {
         KirchhoffMigration3D(stop, s, CurrentStepParameters(), *buffer, false);
       },
       true},
  };
  for (const Case& c : cases) {
    for (const char* unit : {"", "TRACENR.", "METER", "FOOT"}) {
      SCOPED_TRACE(testing::Message() << c.step << " unit '" << unit << "'");
      SetUp();
      prompter->clear();
      Profile.LineIncrement = 0.1f;
      // Eight traces in two ensembles: (t - 1) / 4 + 1 gives 1 for traces 1 to 4 and 2 for traces
      // 5 to 8.
      MakeProfile(
          8, 32, [](int t, int s) { return float((t * 7 + s * 3) % 11 - 5); },
          [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 4 + 1; });
      Profile.DistanceDimension = unit;
      RewriteInputHeader();
      SaveCurrentHeaderGlobals();
      Step(c.step, c.width, 0.1f, 0, 15.5f);
      std::error_code ec;
      // An output left by the combination before would make OutputExists true for a refused run.
      // With the error_code overload a file that isn't there doesn't throw.
      std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)), ec);
      bool stop = false;
      c.run(stop, c.step);
      RestoreCurrentHeaderGlobals();
      const bool length = std::string(unit) == "METER" || std::string(unit) == "FOOT";
      EXPECT_EQ(prompter->sawText("distance dimension not specified - please change"), !length);
      // The message check above still holds for this step; only the two checks below are skipped.
      if (length && !c.migrates) continue;
      EXPECT_EQ(stop, !length) << (prompter->shown.empty() ? "" : prompter->shown.front().text);
      EXPECT_EQ(OutputExists(), length);
    }
  }
}

}  // namespace
