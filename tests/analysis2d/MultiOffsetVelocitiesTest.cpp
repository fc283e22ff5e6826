// Velocities of picks from common-offset profiles, against the numpy
// version of the search and against the velocity the profiles were made with.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis2d/MultiOffsetVelocities.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// One synthetic survey: three common-offset profiles over the same reflector, with the velocity
// range to search. Times are in the unit named by time, and velocity, vmin and vmax share one
// unit. The samples must reach past the latest true arrival: in the ns survey T0 = 30 and offset 3
// arrive at about 42.4, and 4500 samples of 0.01 reach 45.
struct Survey {
  const char* time;  // "ns" or "ms"
  double velocity;   // true velocity in the velocity unit
  double vmin, vmax;
  double offsets[3];
  // dt is the sample interval, sigma the width of the Gaussian pulse, and t0Base the zero-offset
  // time to which the trace number is added.
  double dt, sigma, t0Base;
  int samples;
};

// Run does the work for the tests: it writes the profiles, builds the picks and the request,
// computes the velocities and then has the script solve the same case. Its results stay in the
// members, with the velocities written into picks, the predicted arrivals in secondary and the
// script's answer in oracle.
class MultiOffsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // WriteProfile and Run work through the global Profile and Files records, so each test starts
    // from a reset state.
    ResetProgramState();
    project.MakeCurrentProject();
  }

  // One profile of common offset x: a Gaussian around the reflection time of
  // every trace's T0 = t0Base + trace.
  std::string WriteProfile(const std::string& name, const Survey& s, double x, float f) {
    const fs::path data = project.procData() / (name + ".01T");
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kTraces;
    o.sampleCount = s.samples;
    o.sample = [&](int trace, int sample) {
      const double T0 = s.t0Base + trace;
      // Half the offset divided by the velocity, brought to the time unit by f. For T0 = 30, x =
      // 3, v = 0.1 and f = 1, b is 15 and t = 2 * sqrt(225 + 225), about 42.4.
      const double b = double(f) * x / (2 * s.velocity);
      const double t = 2 * std::sqrt(T0 * T0 / 4 + b * b);
      // Samples count from 1, so the first one lies at time 0.
      const double ts = (sample - 1) * s.dt;
      return float(std::exp(-std::pow((ts - t) / s.sigma, 2)));
    };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    // The header is written from the global Profile record, so these fields must describe the
    // traces before WriteParameterFile is called. Ten traces one metre apart run from 0 to 9.
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = float(s.dt);
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = kTraces - 1;
    Profile.StartTime = 0;
    Profile.TimeDimension = s.time;
    Profile.DistanceDimension = "METER";
    Profile.SourceReceiverDistance = float(x);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    return data.string();
  }

  // Can be called repeatedly in one test, since files, picks and request are rebuilt each time and
  // the profiles are written again under the same names. The ASSERT near the end leaves only this
  // method, not the test that called it.
  void Run(const Survey& s, float f, double averageRange, bool median) {
    files.clear();
    for (int k = 0; k < 3; ++k) files.push_back(WriteProfile("OFF" + std::to_string(k + 1), s, s.offsets[k], f));
    // The primary line's header decides the units.
    Profile.TimeDimension = s.time;
    Profile.DistanceDimension = "METER";
    picks = TPickList{};
    // The outermost traces get no pick, which leaves eight, on traces 2 to 9. Trace 1 lies at
    // distance 0, hence trace - 1.
    for (int trace = 2; trace <= kTraces - 1; ++trace) {
      TPickRecord p;
      p.Distance = trace - 1;
      p.Time = s.t0Base + trace;
      p.Amplitude = 1;
      p.TraceNumber = trace;
      picks.Picks.push_back(p);
    }
    request = TMultiOffsetRequest{};
    request.FileNames = files;
    request.MinVelocity = float(s.vmin);
    request.MaxVelocity = float(s.vmax);
    request.AverageRange = float(averageRange);
    request.Median = median;
    request.ResultFileName = (project.root() / "MULTIOFF.DAT").string();
    request.SecondLineFile = files[1];
    outcome = ComputeMultiOffsetVelocities(request, picks, int32_t(picks.Picks.size()), secondary, secondaryCount);

    // The numpy version of the same search.
    QJsonObject c;
    QJsonArray fs_;
    for (int k = 0; k < 3; ++k)
      fs_.append(QJsonObject{{"path", QString::fromStdString(files[size_t(k)])}, {"samples", s.samples},
                             {"traces", kTraces}, {"start", 0}, {"dt", s.dt}, {"profile_start", 0},
                             {"increment", 1}, {"x", s.offsets[k]}});
    QJsonArray ps;
    for (int trace = 2; trace <= kTraces - 1; ++trace)
      ps.append(QJsonObject{{"distance", trace - 1}, {"time", s.t0Base + trace}, {"amplitude", 1}});
    c["files"] = fs_;
    c["picks"] = ps;
    c["min"] = s.vmin;
    c["max"] = s.vmax;
    c["shift"] = 0;
    c["average"] = averageRange;
    c["median"] = median;
    // The units' factor: 1 for ns and m/ns, 1000 for ms and m/s.
    c["f"] = f;
    // The count comes from the tested code, so both searches use the same step. A wrong count
    // would not show here; CountByTimeUnit checks it separately.
    c["trials"] = MultiOffsetTrialCount(s.time);
    c["second"] = 1;
    const fs::path casePath = project.root() / "case.json";
    // The temporary stream is closed at the end of this statement, so the case file is complete
    // before the script opens it.
    std::ofstream(casePath) << QJsonDocument(c).toJson().toStdString();
    const ScriptResult r = RunTestScript("multi_offset_oracle.py", {casePath.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    oracle = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }

  static constexpr int kTraces = 10;
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  std::vector<std::string> files;
  TPickList picks, secondary;
  int32_t secondaryCount = 0;
  TMultiOffsetRequest request;
  TMultiOffsetOutcome outcome;
  QJsonObject oracle;
};

TEST_F(MultiOffsetTest, PicksFindTheVelocityOfTheirMoveoutInNsAndMsProfiles) {
  // Radar in ns and m/ns (f = 1, 300 trials), seismics in ms and m/s (f = 1000, 1000 trials).
  const Survey surveys[] = {
      {"ns", 0.1, 0.05, 0.2, {1, 2, 3}, 0.01, 0.05, 20, 4500},
      {"ms", 2000, 1000, 3000, {100, 200, 300}, 0.05, 0.1, 50, 3400},
  };
  // Paired with surveys by index. Metres divided by m/s give seconds, and 1000 turns these into
  // ms.
  const float factors[] = {1, 1000};
  for (int k = 0; k < 2; ++k) {
    const Survey& s = surveys[k];
    Run(s, factors[k], 0, false);
    ASSERT_EQ(outcome.ProfilesUsed, 3);
    ASSERT_TRUE(outcome.ResultWritten);
    // The search can only hit trial velocities, so one step is the allowed error: 0.15 / 300 =
    // 0.0005 m/ns for the first survey and 2000 / 1000 = 2 m/s for the second.
    const double step = (s.vmax - s.vmin) / MultiOffsetTrialCount(s.time);
    const QJsonArray want = oracle["velocities"].toArray();
    ASSERT_EQ(want.size(), qsizetype(picks.Picks.size()));
    for (size_t p = 0; p < picks.Picks.size(); ++p) {
      const float v = picks.Picks[p].Velocity;
      EXPECT_FLOAT_EQ(v, float(want[qsizetype(p)].toDouble())) << s.time << " pick " << p;
      EXPECT_LE(std::fabs(v - s.velocity), step) << s.time << " pick " << p;
    }
    // Profile 2 is line 2: its predicted arrivals are the secondary picks.
    ASSERT_EQ(secondaryCount, int32_t(picks.Picks.size()));
    const QJsonArray moved = oracle["secondary"].toArray();
    for (size_t p = 0; p < picks.Picks.size(); ++p) {
      EXPECT_NEAR(secondary.Picks[p].Time, moved[qsizetype(p)].toDouble(), 1e-9) << p;
      // A secondary pick carries its profile's offset in Amplitude, here 2 or 200, and not a
      // signal strength.
      EXPECT_FLOAT_EQ(secondary.Picks[p].Amplitude, float(s.offsets[1]));
      // Between the arrivals of the true velocity one trial step either side.
      const auto arrival = [&](double v) {
        const double b = s.offsets[1] * factors[k] / (2 * v);
        return 2 * std::sqrt(std::pow(picks.Picks[p].Time / 2, 2) + b * b);
      };
      // A slower wave arrives later, so the velocity one step below the true one gives the upper
      // bound and the one above gives the lower.
      EXPECT_LE(secondary.Picks[p].Time, arrival(s.velocity - step)) << p;
      EXPECT_GE(secondary.Picks[p].Time, arrival(s.velocity + step)) << p;
    }
  }
  // The result: one line per pick, distance and velocity in the 23-character form.
  std::ifstream in(request.ResultFileName, std::ios::binary);
  std::string line;
  // Each Run names the same result file, so this is the output of the last one, the ms survey. Its
  // first pick lies at distance 1. Binary mode keeps the CR, and getline removes only the line
  // feed.
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.substr(0, 24), " 1.00000000000000E+0000 ");
  EXPECT_EQ(line.size(), 48u);  // 23 + blank + 23 + CR
}

TEST_F(MultiOffsetTest, AveragingOverNeighboursMatchesNumpy) {
  const Survey s = {"ns", 0.1, 0.05, 0.2, {1, 2, 3}, 0.01, 0.05, 20, 4500};
  // Same survey both times, so only the way of averaging changes. The velocities are held against
  // the script alone, not against the true velocity.
  for (bool median : {false, true}) {
    Run(s, 1, 2, median);  // h = 2: the picks either side
    const QJsonArray want = oracle["velocities"].toArray();
    for (size_t p = 0; p < picks.Picks.size(); ++p)
      EXPECT_NEAR(picks.Picks[p].Velocity, want[qsizetype(p)].toDouble(), 1e-6) << (median ? "median " : "mean ") << p;
  }
}

TEST_F(MultiOffsetTest, TiesKeepTheSmallestVelocityAndZeroIsSkipped) {
  // Every sample 1: every trial meets the same amplitude.
  Survey s = {"ns", 0.1, 0, 0.3, {1, 1, 1}, 1.0, 1e9, 20, 1200};
  // The huge sigma makes the Gaussian 1 everywhere, so no trial beats another. Trial 0 would be
  // velocity 0 and a division by zero; the first usable one is 0.3 / 300 = 0.001. Its arrival near
  // 1000 ns still lies inside the 1200 samples.
  Run(s, 1, 0, false);
  const float dv = 0.3f / 300;
  for (const TPickRecord& p : picks.Picks) EXPECT_FLOAT_EQ(p.Velocity, 0.0f + 1.0f * dv);
  EXPECT_FLOAT_EQ(picks.Picks[0].Velocity, float(oracle["velocities"].toArray()[0].toDouble()));
}

TEST_F(MultiOffsetTest, UnreadableAndSurplusProfilesAreReportedAndLeftOut) {
  const Survey s = {"ns", 0.1, 0.05, 0.2, {1, 2, 3}, 0.01, 0.05, 20, 4500};
  Run(s, 1, 0, false);
  // The velocities from the three readable profiles, kept as the reference for the run with a
  // missing fourth.
  std::vector<float> alone;
  for (const TPickRecord& p : picks.Picks) alone.push_back(p.Velocity);

  // A missing profile is told of and does not dilute the mean.
  request.FileNames.push_back((project.procData() / "GONE.01T").string());
  TPickList again = picks;
  outcome = ComputeMultiOffsetVelocities(request, again, int32_t(again.Picks.size()), secondary, secondaryCount);
  EXPECT_EQ(outcome.ProfilesUsed, 3);
  ASSERT_EQ(outcome.Unreadable.size(), 1u);
  EXPECT_TRUE(prompter->sawText("error during opening multi offset data file " + request.FileNames.back()));
  for (size_t p = 0; p < alone.size(); ++p) EXPECT_FLOAT_EQ(again.Picks[p].Velocity, alone[p]);

  // Over 25 profiles: said, and only the first 25 are read.
  request.FileNames.assign(30, files[0]);
  outcome = ComputeMultiOffsetVelocities(request, again, int32_t(again.Picks.size()), secondary, secondaryCount);
  EXPECT_EQ(outcome.ProfilesUsed, kMaxMultiOffsetFiles);
  EXPECT_TRUE(prompter->sawText("more than 25 multi offset data files - only the first 25 are used"));

  // No profile: nothing happens.
  request.FileNames.clear();
  // A value no search in this range would give: if it survives, the picks were left untouched.
  again.Picks[0].Velocity = 42;
  outcome = ComputeMultiOffsetVelocities(request, again, int32_t(again.Picks.size()), secondary, secondaryCount);
  EXPECT_EQ(outcome.ProfilesUsed, 0);
  EXPECT_FLOAT_EQ(again.Picks[0].Velocity, 42);
}

TEST(MultiOffsetTrials, CountByTimeUnit) {
  EXPECT_EQ(MultiOffsetTrialCount("ns"), 300);
  EXPECT_EQ(MultiOffsetTrialCount("ps"), 300);
  EXPECT_EQ(MultiOffsetTrialCount("ms"), 1000);
  // The bytes are the micro sign in UTF-8; microseconds count like milliseconds.
  EXPECT_EQ(MultiOffsetTrialCount("\xC2\xB5s"), 1000);
}

}  // namespace
