// Positions and times of every trace from the reference traces around it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GeometryFixture.h"
#include "geometry/PositionInterpolation.h"
#include "state/GeometryState.h"
#include "support/PythonScript.h"

namespace {

using gtest_geometry::GeometryTest;

class PositionInterpolationTest : public GeometryTest {
 protected:
  // The three switches choose how reference traces are recognised: by preset trace numbers, by
  // nonzero data or by a change of position. With all three off, the markers decide.
  std::vector<TTraceHeaderRecord> Interpolate(const std::string& file, bool preset, bool data, bool position,
                                              int mode) {
    InterpolateTraceHeaderCoordinates(file, preset, data, position, error, mode);
    return Headers(file);
  }
  // It starts as true, so a test that expects false also shows that the call clears it.
  bool error = true;
};

TEST_F(PositionInterpolationTest, OptionsAndModes) {
  struct Case {
    const char* what;
    std::vector<double> x;     // receiver x (and shot x) as written
    std::vector<int> flags;    // trace numbers as written (empty: 1..n)
    std::vector<int> markers;  // empty: none
    bool preset, data, position;
    int mode;
    std::vector<double> expected;  // receiver x afterwards
    // False means that the trace numbers are not checked, not that they must differ from 1..n.
    bool numbersRestored;
  };
  // In the first row traces 1, 6 and 11 are references, so x grows by (15 - 5) / 5 = 2 per trace.
  // In the second row, references 3 and 5 give a slope of 5, which continues to 0 at trace 1 and
  // 30 at trace 7. In the position row a trace counts where x changes, which gives traces 1, 4 and
  // 7.
  const Case cases[] = {
      {"data test", {5, 0, 0, 0, 0, 15, 0, 0, 0, 0, 25}, {}, {}, false, true, false, 0,
       {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}, true},
      {"data test extrapolates", {0, 0, 10, 0, 20, 0, 0}, {}, {}, false, true, false, 0, {0, 5, 10, 15, 20, 25, 30},
       true},
      {"position test, x group", {0, 0, 0, 3, 3, 3, 6}, {}, {}, false, false, true, 0, {0, 1, 2, 3, 4, 5, 6}, true},
      {"preset flags", {1, 9, 9, 4}, {1, 0, 0, 1}, {}, true, false, false, 0, {1, 2, 3, 4}, true},
      {"markers", {2, 0, 0, 8, 0}, {7, 7, 7, 7, 7}, {10, 0, 0, 10, 0}, false, false, false, 0, {2, 4, 6, 8, 10},
       false},
      {"a single reference", {0, 0, 4, 0}, {}, {}, false, true, false, 0, {4, 4, 4, 4}, true},
      {"no reference: unchanged", {0, 0, 0}, {9, 8, 7}, {}, false, true, false, 0, {0, 0, 0}, false},
      {"only the last is a reference: unchanged", {0, 0, 3}, {9, 8, 7}, {}, false, true, false, 0, {0, 0, 3},
       false},
      {"preset flags without reference restore the numbers", {1, 2}, {0, 0}, {}, true, false, false, 0, {1, 2},
       true},
      {"mode 10 leaves positions", {5, 0, 15}, {}, {}, false, true, false, 10, {5, 0, 15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = int(c.x.size());
    const std::string file = WriteProfile("INTERP", n, [&](int t, TTraceRecordWithSamples& h) {
      // The data test takes a trace with a nonzero field as a reference, so the distance is
      // cleared to let the positions and times below decide.
      h.Distance = 0;
      h.ReceiverX = h.ShotX = c.x[size_t(t - 1)];
      // A trace without positions has every field 0; the position test looks at x only.
      h.ReceiverY = c.position || c.x[size_t(t - 1)] != 0 ? 100 : 0;
      h.ShotY = c.x[size_t(t - 1)] == 0 ? 0 : 50;
      // Without flags the trace keeps the number WriteProfile gave it.
      if (!c.flags.empty()) h.TraceNumber = c.flags[size_t(t - 1)];
      if (!c.markers.empty()) h.Marker = int16_t(c.markers[size_t(t - 1)]);
      // In mode 10 the times are 101, 0 and 103, so trace 2 is the gap to be filled. In the other
      // modes a zero time keeps the trace from counting as a reference.
      h.TimeCollect = c.mode == 10 ? (t == 2 ? 0 : 100 + t) : 0;
    });
    const auto h = Interpolate(file, c.preset, c.data, c.position, c.mode);
    EXPECT_FALSE(error);
    for (int t = 1; t <= n; ++t) {
      EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ReceiverX, c.expected[size_t(t - 1)]) << t;
      if (c.numbersRestored) {
        EXPECT_EQ(h[size_t(t - 1)].TraceNumber, t);
      }
    }
    if (c.position) {
      for (const TTraceHeaderRecord& r : h) EXPECT_EQ(r.ReceiverY, 100);  // the y group is not touched
    }
    if (c.mode == 10) {
      // Halfway between 101 and 103 the time is 102, while the table expects x of the same trace
      // to stay 0.
      EXPECT_DOUBLE_EQ(h[1].TimeCollect, 102);
    }
  }
}

TEST_F(PositionInterpolationTest, PositionTestModeOneTakesTheYGroup) {
  const double y[] = {0, 0, 4, 4, 8};
  const std::string file = WriteProfile("EQY", 5, [&](int t, TTraceRecordWithSamples& h) {
    // The value changes at traces 1, 3 and 5, which makes them the references, and the traces
    // between get the mean of their neighbours, such as (0 + 4) / 2 = 2.
    h.ReceiverY = h.ShotY = y[t - 1];
    // The x differs at every trace. If it decided, all traces would be references and y would stay
    // 0, 0, 4, 4, 8.
    h.ReceiverX = 10 * t;
  });
  const auto h = Interpolate(file, false, false, true, 1);
  const double expected[] = {0, 2, 4, 6, 8};
  for (int t = 1; t <= 5; ++t) {
    EXPECT_DOUBLE_EQ(h[t - 1].ReceiverY, expected[t - 1]) << t;
    EXPECT_EQ(h[t - 1].ReceiverX, 10 * t);
  }
}

TEST_F(PositionInterpolationTest, TimeOnlyTracesCountUnlessTheTimeIsIgnored) {
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    TraceHeaderOptions.IgnoreTimeCollect = ignore;
    const double x[] = {2, 0, 0, 8};
    const std::string file = WriteProfile("TIME", 4, [&](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = x[t - 1];
      h.Distance = 0;
      // With the time ignored, traces 1 and 4 are the references and trace 2 gets 2 + (8 - 2) / 3
      // = 4.
      h.TimeCollect = t == 2 ? 50 : 0;
    });
    const auto h = Interpolate(file, false, true, false, 0);
    // Trace 2 holds only a time: as a reference it keeps receiver x 0.
    EXPECT_DOUBLE_EQ(h[1].ReceiverX, ignore ? 4 : 0);
  }
}

// Heights come only from references given one and times only from those
// with a time; without any such reference the value stays as written.
TEST_F(PositionInterpolationTest, ReferencesWithoutTimeOrHeightTakeNoPartInThem) {
  struct Case {
    const char* what;
    std::vector<double> times, heights;   // as written, traces 1..7 (references 2, 4, 6)
    // Element 0 belongs to no trace, so seven traces need eight elements.
    std::vector<uint8_t> withoutHeight;  // trace i at [i]
    std::vector<double> expectedTimes, expectedHeights;
  };
  // In the first row, times and heights come from traces 4 and 6 alone. The times rise by (104 -
  // 100) / 2 = 2 per trace, which gives 94 at trace 1, and the heights rise by 1, which gives 7.
  // In the second row, traces 2, 4 and 6 have neither, so the values of the traces between them
  // must survive as well.
  const Case cases[] = {
      {"reference 2 without either",
       {0, 0, 0, 100, 0, 104, 0}, {0, 0, 0, 10, 0, 12, 0}, {0, 0, 1, 0, 0, 0, 0, 0},
       {94, 96, 98, 100, 102, 104, 106}, {7, 8, 9, 10, 11, 12, 13}},
      {"no reference with either",
       {5, 0, 6, 0, 7, 0, 8}, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 0, 1, 0, 1, 0},
       {5, 0, 6, 0, 7, 0, 8}, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = WriteProfile("GAPS", 7, [&](int t, TTraceRecordWithSamples& h) {
      // The preset flags mark the even traces. The times and heights written to odd traces
      // therefore do not make references of them.
      h.TraceNumber = t % 2 == 0 ? 1 : 0;
      h.ReceiverX = h.ShotX = t % 2 == 0 ? 10.0 * t : 0;
      h.TimeCollect = c.times[size_t(t - 1)];
      h.ShotZ = h.ReceiverZ = c.heights[size_t(t - 1)];
    });
    // The call is made directly because Interpolate has no parameter for the list of traces
    // without a height.
    InterpolateTraceHeaderCoordinates(file, true, false, false, error, 0, c.withoutHeight);
    ASSERT_FALSE(error);
    const auto h = Headers(file);
    for (int t = 1; t <= 7; ++t) {
      SCOPED_TRACE(t);
      // The positions still use all three references, also the one that is left out for time and
      // height.
      EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ReceiverX, 10.0 * t);
      EXPECT_DOUBLE_EQ(h[size_t(t - 1)].TimeCollect, c.expectedTimes[size_t(t - 1)]);
      EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ShotZ, c.expectedHeights[size_t(t - 1)]);
      EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ReceiverZ, c.expectedHeights[size_t(t - 1)]);
    }
  }
}

// Random references with linear extrapolation, checked against scipy.
TEST_F(PositionInterpolationTest, AgreesWithScipyInterp1d) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-500, 500);
  const int n = 60;
  std::vector<int> refs;
  // The gaps are 3 to 7 traces wide. Starting at 5 and ending at 55 or before leaves traces at
  // both ends that have to be extrapolated.
  for (int t = 5; t <= 55; t += 3 + int(random() % 5)) refs.push_back(t);
  // One element more than there are traces lets the trace number, counted from 1, serve as the
  // index.
  std::vector<TTraceHeaderRecord> written(size_t(n) + 1);
  const std::string file = WriteProfile("SCIPY", n, [&](int t, TTraceRecordWithSamples& h) {
    h.Distance = 0;
    if (std::find(refs.begin(), refs.end(), t) != refs.end()) {
      // The comma operator fixes the order of the random draws, so the same seed gives each field
      // the same value on every run.
      h.Distance = value(random), h.ShotX = value(random), h.ShotY = value(random), h.ShotZ = value(random);
      h.ReceiverX = value(random), h.ReceiverY = value(random), h.ReceiverZ = value(random);
      h.CMPX = value(random), h.CMPY = value(random), h.TimeCollect = 40000 + value(random);
    }
    written[size_t(t)] = h;
  });
  const auto h = Interpolate(file, false, true, false, 0);
  ASSERT_FALSE(error);
  using Field = double TTraceHeaderRecord::*;
  const std::pair<const char*, Field> fields[] = {
      {"Distance", &TTraceHeaderRecord::Distance},   {"ShotX", &TTraceHeaderRecord::ShotX},
      {"ShotY", &TTraceHeaderRecord::ShotY},         {"ShotZ", &TTraceHeaderRecord::ShotZ},
      {"ReceiverX", &TTraceHeaderRecord::ReceiverX}, {"ReceiverY", &TTraceHeaderRecord::ReceiverY},
      {"ReceiverZ", &TTraceHeaderRecord::ReceiverZ}, {"CMPX", &TTraceHeaderRecord::CMPX},
      {"CMPY", &TTraceHeaderRecord::CMPY},           {"TimeCollect", &TTraceHeaderRecord::TimeCollect}};
  QJsonObject known, result;
  for (const auto& [name, field] : fields) {
    QJsonArray k, r;
    // The known values follow the order of refs, so entry i belongs to the trace number at entry i
    // of the references. The result holds every trace from 1 to n.
    for (int t : refs) k.append(written[size_t(t)].*field);
    for (const TTraceHeaderRecord& rec : h) r.append(rec.*field);
    known[name] = k;
    result[name] = r;
  }
  QJsonArray references;
  for (int t : refs) references.append(t);
  const std::string path = (project.root() / "interp.json").string();
  // The temporary stream is closed at the end of this statement, so the script finds the whole
  // file when it starts.
  std::ofstream(path, std::ios::binary)
      << QJsonDocument(QJsonObject{{"references", references}, {"known", known}, {"result", result}})
             .toJson()
             .toStdString();
  const ScriptResult r = RunTestScript("interpolation_oracle.py", {path});
  // The comparison itself is made in the script, and its output is printed when it ends with a
  // nonzero code.
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
