// Time-term analysis: the solver against numpy's least squares, and the
// analysis of the window's travel times with its result list and file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "traveltime/TimeTerms.h"

namespace {

// Splits at the line feed in binary mode, so a carriage return stays at the end of a line. The
// checks of the result file count on it.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Times follow shot term + receiver term + d / 2.5 with a small ripple, so no exact solution
// exists and the solver has to find the same best fit as numpy.
TEST(TimeTermSolver, CompleteGridMatchesLeastSquares) {
  const auto folder = UniqueTempPath("traveltime-time-terms-solver");
  std::filesystem::create_directories(folder);
  TTimeTermSystem S;
  S.Resize(6, 9);
  std::ofstream csv(folder / "pairs.csv");
  csv.precision(17);
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t j = 1; j <= 9; ++j) {
      // Adding 3 keeps the distances above zero. Distance and time are rounded to float before
      // they go to both the system and the csv, so both sides solve the same numbers.
      const float d = float(std::fabs(10.0 * j - 15.0 * i) + 3);
      const float t = float(2 + 0.3 * i + 1 + 0.2 * j + d / 2.5 + 0.05 * std::sin(7.0 * i + 3.0 * j));
      S.T[S.At(i, j)] = t;
      S.D[S.At(i, j)] = d;
      csv << i << ',' << j << ',' << t << ',' << d << '\n';
    }
  // Marks shot 1 with receiver 2 and shot 2 with receiver 1 as reciprocal, which gives the solver
  // a pair for splitting the constant between shot and receiver terms.
  S.R[S.At(1, 2)] = S.R[S.At(2, 1)] = 1;
  // The script reads this file next, so it has to be flushed and closed first.
  csv.close();
  TTimeTermSolution out;
  SolveTimeTerms(S, out);
  const ScriptResult r = RunTestScript("time_term_oracle.py", {(folder / "pairs.csv").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  double v2;
  in >> v2;
  EXPECT_NEAR(out.V2, v2, 1e-5 * v2);
  int32_t i, j, pairs = 0;
  double sum;
  while (in >> i >> j >> sum) {
    // Sums are compared because a constant can move from the shot terms to the receiver terms
    // without changing a single time.
    EXPECT_NEAR(out.ShotTerms[size_t(i)] + out.ReceiverTerms[size_t(j)], sum, 1e-5) << i << ' ' << j;
    ++pairs;
  }
  // 6 x 9 pairs; without this count a script that printed too few rows would pass unnoticed.
  EXPECT_EQ(pairs, 54);

  // Without a marked pair the intercept is split evenly: K = c / 2.
  S.R.assign(S.R.size(), 0);
  TTimeTermSolution even;
  SolveTimeTerms(S, even);
  double tm = 0, dm = 0;
  for (size_t k = 0; k < S.T.size(); ++k) tm += S.T[k], dm += S.D[k];
  tm /= double(S.T.size()), dm /= double(S.T.size());
  // The intercept c is mean time minus mean distance over velocity, and half of it goes to each
  // side.
  EXPECT_NEAR(even.K, (tm - dm / even.V2) / 2, 1e-5);

  TTimeTermSystem empty;
  empty.Resize(2, 2);
  // A system without times must give zeros. The solution object still holds the first result, so
  // the solver has to clear it.
  SolveTimeTerms(empty, out);
  EXPECT_EQ(out.V2, 0);
  EXPECT_EQ(out.ShotTerms[1], 0);
  std::filesystem::remove_all(folder);
}

// Delays belong to positions: 5 + 0.02 x at shots and receivers alike.
double Delay(double x) { return 5 + 0.02 * x; }

class TimeTermRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    folder_ = UniqueTempPath("traveltime-time-terms");
    std::filesystem::create_directories(folder_ / "ASCII");
    // Result files go to the ASCII folder below the project directory, here a temporary one.
    Dirs.ProjectDirectory = folder_.string();
    Profile.TimeDimension = "ms";
    Profile.DistanceDimension = "METER";
    // The fake machine lets a test set the memory size. The former object is kept because the fake
    // dies with the fixture and has to be replaced in TearDown.
    previous_ = SetSystemInfo(&machine_);
    // Shots 1..3 at x = 0, 50, 100 (shot 2 stored last); receivers every
    // 10 m; refractor 2.5 m/ms; one far receiver reached only by a pick that
    // takes no part (time 4, code 2).
    TPickList& set = TravelTime.Sets[kTravelTimes];
    set.Picks.clear();
    // Shot 3 is stored before shot 2, so results in the order 1, 2, 3 must come from the shot
    // numbers and not from the order of storage.
    for (int32_t shot : {1, 3, 2}) {
      const double sx = 50.0 * (shot - 1);
      for (int r = 0; r <= 10; ++r) {
        TPickRecord p;
        p.ShotX = sx;
        p.ReceiverX = 10.0 * r;
        // Two delays plus the path at 2.5 m/ms. The smallest time is 5 + 5 = 10 at x = 0, above
        // the minimum time of 5 used with layer 0.
        p.Time = Delay(sx) + Delay(p.ReceiverX) + std::fabs(p.ReceiverX - sx) / 2.5;
        p.Code = 1;
        p.Tag = shot;
        set.Picks.push_back(p);
      }
    }
    TPickRecord stray;
    stray.ShotX = 0;
    stray.ReceiverX = 500;
    stray.ReceiverY = 7;
    stray.Time = 4;
    stray.Code = 2;
    stray.Tag = 1;
    // Stored last, it makes its receiver position number 12, after the eleven on the line.
    set.Picks.push_back(stray);
    TravelTime.Counts[kTravelTimes] = int32_t(set.Picks.size());
    TravelTime.LayerNumber = 1;
  }
  void TearDown() override {
    SetSystemInfo(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
  FakeSystemInfo machine_;
  SystemInfo* previous_ = nullptr;
};

// Runs the same survey by receivers, by shots and with depths, then checks the second pick list
// and the file written from it.
TEST_F(TimeTermRun, TermsDepthsAndTheResultFile) {
  struct Case {
    const char* name;
    int32_t layer;
    bool shots;
    bool convert;
    const char* v1;
    double depthFactor;  // depth = term x this
  };
  // For V1 = 1000 the factor is 2500 / 2291.3 = 1.091, so the delay of 5 at x = 0 becomes a depth
  // of 5.46. With V1 = 3000 the root would be negative, and the depth is plainly 5 x 3 = 15.
  const double v2 = 2500, cosine = 2500 / std::sqrt(2500.0 * 2500 - 1000.0 * 1000);
  const Case cases[] = {
      {"receivers", 1, false, false, "0", 0},
      {"shots", 1, true, false, "0", 0},
      {"layer 0 with minimum time 5", 0, false, false, "0", 0},
      {"depths below a faster refractor", 1, false, true, "1000", 1.0 * cosine},
      {"refractor not faster: depth = term fv V1", 1, false, true, "3000", 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TravelTime.LayerNumber = c.layer;
    TTimeTermControls controls;
    controls.Shots = c.shots;
    // Matters for layer 0, where the code does not sort out the far pick and its time of 4 has to.
    controls.MinTravelTimeText = "5";
    controls.ConvertToDepths = c.convert;
    controls.FirstLayerVelocityText = c.v1;
    controls.FileName = "line";
    const TTimeTermRun run = RunTimeTermAnalysis(controls);
    ASSERT_TRUE(run.Done);
    EXPECT_NEAR(run.V2, v2, 1e-2);
    // Receivers: 11 on the line and the far one, which keeps term 0 at (0, 0).
    const int32_t positions = c.shots ? 3 : 12;
    ASSERT_EQ(Picks.PickCount2, positions);
    for (int32_t u = 1; u <= positions; ++u) {
      const TPickRecord& p = Picks.PickList2.Pick(u);
      // The far receiver keeps its place in the list although no pick of it takes part, so its row
      // is empty instead of missing.
      if (!c.shots && u == 12) {
        EXPECT_EQ(p.Time, 0);
        EXPECT_EQ(p.ReceiverX, 0);
        EXPECT_EQ(p.ReceiverY, 0);
        continue;
      }
      const double x = c.shots ? 50.0 * (u - 1) : 10.0 * (u - 1);
      EXPECT_EQ(p.ShotX, x);
      EXPECT_EQ(p.ReceiverX, x);
      EXPECT_NEAR(p.Time, Delay(x), 1e-4) << u;
      EXPECT_EQ(p.Code, c.layer);
      // Amplitude holds the depth, and stays 0 without conversion.
      EXPECT_NEAR(p.Amplitude, c.convert ? Delay(x) * c.depthFactor : 0, 1e-3) << u;
    }
    const auto lines = Lines(folder_ / "ASCII" / "line.TimeTerm");
    // The velocity line, then one line per position.
    ASSERT_EQ(lines.size(), size_t(positions + 1));
    EXPECT_EQ(lines[0], FormatFixed(run.V2, 12, 6) + "\r");
    // Five columns of 14 characters and the carriage return.
    EXPECT_EQ(lines[1].size(), size_t(5 * 14 + 1));
    EXPECT_EQ(lines[1].substr(0, 14), FormatFixed(Picks.PickList2.Pick(1).Time, 14, 6));
    EXPECT_EQ(run.ResultFile, (folder_ / "ASCII" / "line.TimeTerm").string());
  }
}

TEST_F(TimeTermRun, FailuresAreReportedAndMemoryIsAskedFor) {
  TTimeTermControls controls;
  controls.FileName = "line";
  {
    // No ASCII folder: the write fails and says so.
    std::filesystem::remove_all(folder_ / "ASCII");
    ScopedScriptedPrompter prompter;
    const TTimeTermRun run = RunTimeTermAnalysis(controls);
    // The analysis itself succeeded; the failed write shows just in the empty file name.
    EXPECT_TRUE(run.Done);
    EXPECT_TRUE(run.ResultFile.empty());
    EXPECT_TRUE(prompter->sawText("error during writing file " + (folder_ / "ASCII" / "line.TimeTerm").string()));
    std::filesystem::create_directories(folder_ / "ASCII");
  }
  {
    // A name that leads out of the ASCII folder must not produce a file in the folder above it.
    controls.FileName = "../line";
    ScopedScriptedPrompter prompter;
    EXPECT_TRUE(RunTimeTermAnalysis(controls).ResultFile.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "line.TimeTerm"));
    controls.FileName = "line";
  }
  {
    // With a total this small, 80 % of it is below what even this survey needs, so the question
    // comes up although the need rounds to 0 Mbyte. The count is cleared first because the earlier
    // runs filled it.
    machine_.total = 100;
    Picks.PickCount2 = 0;
    ScopedScriptedPrompter prompter;
    prompter->answers = {PromptAnswer::No};
    const TTimeTermRun run = RunTimeTermAnalysis(controls);
    EXPECT_FALSE(run.Done);
    EXPECT_TRUE(prompter->sawText("needed memory of 0 Mbyte exceeds 80 % of physical memory - do you want to "
                                  "proceed nevertheless?"));
    EXPECT_EQ(Picks.PickCount2, 0);
  }
}

// Offsets over 0.8 m/ms give 800 with the factor 1000. The code 2 pick comes 1 later, and drawn
// into the fit it would shift the result; it still receives its shot's velocity.
TEST_F(TimeTermRun, FirstLayerVelocitiesPerShot) {
  // Picks of code 1 of each shot: offset / 0.8 m/ms.
  TPickList& set = TravelTime.Sets[kTravelTimes];
  for (TPickRecord& p : set.Picks) p.Time = std::fabs(p.ReceiverX - p.ShotX) / 0.8 + (p.Code == 1 ? 0 : 1);
  // Puts the stray pick, stored at the end, next to the others of shot 1 and the shots in rising
  // order.
  std::sort(set.Picks.begin(), set.Picks.end(), [](const auto& a, const auto& b) { return a.Tag < b.Tag; });
  AnalyseFirstLayerVelocities(0, 1000);
  for (const TPickRecord& p : set.Picks) EXPECT_NEAR(p.Velocity, 800, 1e-2);
}

// Every taking part pick searching the picks after it for its reciprocal,
// as the analysis is described: the grid search must mark the same pairs.
TEST(TimeTermPairs, GridSearchMarksWhatThePlainSearchMarks) {
  ResetProgramState();
  TravelTime.LayerNumber = 1;
  // The fixed seed repeats the picks from run to run, but the distributions may differ between
  // standard libraries, so nothing below relies on exact numbers.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pos(0, 12), code(0, 4), jitter(-3, 3);
  TPickList set;
  for (int k = 0; k < 1500; ++k) {
    TPickRecord p;
    p.ShotX = 5.0 * pos(random);
    p.ShotY = 0.5 * (pos(random) % 2);
    // Steps of 4e-6 put partners at 0, 4e-6, 8e-6 or 1.2e-5, the last one just outside the limit.
    p.ReceiverX = 5.0 * pos(random) + 4e-6 * jitter(random);  // partners within and beyond 1e-5
    p.ReceiverY = 0.5 * (pos(random) % 2);
    p.Time = 1 + k % 7;
    p.Code = code(random) == 0 ? 2 : 1;
    set.Picks.push_back(p);
  }
  // Numbers as the analysis gives them: shots by position, receivers numbered.
  int32_t nR = 0;
  NumberReceiverPositions(set, int32_t(set.Picks.size()), nR);
  // Shots at y = 0 get 1 to 13 and those at y = 0.5 get 14 to 26; x = 60 at y = 0.5 gives 12 + 1 +
  // 13 = 26, the number of rows of both systems.
  for (TPickRecord& p : set.Picks) p.Tag = int32_t(p.ShotX / 5 + 1 + 13 * (p.ShotY > 0));
  TTimeTermSystem grid, plain;
  grid.Resize(26, nR);
  plain.Resize(26, nR);
  MarkReciprocalPairs(set, int32_t(set.Picks.size()), 0, grid);
  // The difference is rounded to float before the comparison, which decides cases close to the
  // limit.
  const auto diff = [](double a, double b) { return std::fabs(float(a - b)); };
  const int32_t n = int32_t(set.Picks.size());
  for (int32_t l = 1; l <= n; ++l) {
    const TPickRecord& a = set.Pick(l);
    if (a.Code != 1) continue;
    // Starting after l tests each pair once, so both marks are set together.
    for (int32_t d = l + 1; d <= n; ++d) {
      const TPickRecord& b = set.Pick(d);
      if (b.Code != 1) continue;
      if (diff(a.ReceiverX, b.ShotX) + diff(a.ReceiverY, b.ShotY) <= 1e-5f &&
          diff(a.ShotX, b.ReceiverX) + diff(a.ShotY, b.ReceiverY) <= 1e-5f &&
          std::fabs(a.ShotX - b.ShotX) + std::fabs(a.ShotY - b.ShotY) > 1e-8)
        plain.R[plain.At(a.Tag, a.TraceNumber)] = plain.R[plain.At(b.Tag, b.TraceNumber)] = 1;
    }
  }
  int marked = 0;
  for (size_t k = 0; k < plain.R.size(); ++k) marked += plain.R[k];
  // Two empty or two completely filled tables would also be equal, so the count has to lie between
  // them for the comparison to mean something.
  ASSERT_GT(marked, 20);
  ASSERT_LT(marked, int(plain.R.size()));
  EXPECT_EQ(grid.R, plain.R);
}

}  // namespace
