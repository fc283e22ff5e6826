// Scans of whole files into the edit-value table: rectangles, ensemble
// starts, distance markers, and the nearest offset of an ensemble.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "WholeFileTestSupport.h"
#include "processing/WholeFileScans.h"
#include "state/EditValueTable.h"

namespace {

using Rows = std::vector<std::pair<int32_t, float>>;

Rows TableRows(bool positions) {
  Rows r;
  const EditValueTableState& t = EditValueTable;
  for (int32_t i = 1; i <= t.EditValueCount; ++i)
    r.emplace_back(t.EditValueTraceNumbers[size_t(i)], positions ? t.EditValuePositions[size_t(i)] : t.EditValues[size_t(i)]);
  return r;
}

class TraceScansTest : public wtest::WholeFileTest {};

TEST_F(TraceScansTest, RectanglesAndEnsembleStarts) {
  struct Case {
    std::vector<double> receiverX;
    Rows ranges;
  };
  const Case cases[] = {
      {{0, 5, 5, 0, 5}, {{2, 3}, {5, 5}}},  // a run open at the last trace ends there
      {{0, 0, 0, 0, 5}, {{5, 5}}},
      {{0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    const std::vector<double> xs = c.receiverX;
    MakeProfile(int(xs.size()), 2, [](int, int) { return 1.0f; },
                [xs](int t, TTraceRecordWithSamples& h) { h.ReceiverX = xs[size_t(t - 1)]; });
    float x0 = 4, x1 = 6, y0 = -1, y1 = 1;
    ASSERT_TRUE(FindTraceRangesInArea(Files.DataFileNames[1], x0, x1, y0, y1));
    EXPECT_EQ(TableRows(false), c.ranges);
  }
  // One ensemble: its first trace and the last trace of the file.
  ResetProgramState();
  MakeProfile(4, 2, [](int, int) { return 1.0f; }, [](int, TTraceRecordWithSamples& h) { h.EnsembleNumber = 7; });
  ASSERT_TRUE(FindEnsembleStartTraces(Files.DataFileNames[1]));
  EXPECT_EQ(TableRows(false), (Rows{{1, 0}, {4, 0}}));
  ResetProgramState();
  MakeProfile(5, 2, [](int, int) { return 1.0f; },
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 2 ? 1 : 2; });
  ASSERT_TRUE(FindEnsembleStartTraces(Files.DataFileNames[1]));
  EXPECT_EQ(TableRows(false), (Rows{{1, 0}, {3, 0}, {5, 0}}));
}

TEST_F(TraceScansTest, DistanceMarkers) {
  // Header words: negative ones count as markers below 101; no two closer
  // than MinGap + 1 traces.
  const std::vector<int16_t> words = {0, -5, 300, 0, 50, 60, 0, 200};
  MakeProfile(8, 4, [](int, int) { return 1.0f; },
              [words](int t, TTraceRecordWithSamples& h) { h.Marker = words[size_t(t - 1)]; });
  Profile.MarkerMode = 1;
  int32_t gap = 1, changes = 0, factor = 3;
  ASSERT_TRUE(ReadDistanceMarkers(Files.DataFileNames[1], gap, changes, false, factor, 1, 0));
  EXPECT_EQ(TableRows(true), (Rows{{2, -5}, {5, 50}}));
  ASSERT_TRUE(ReadDistanceMarkers(Files.DataFileNames[1], gap, changes, true, factor, 1, 0));
  EXPECT_EQ(TableRows(true), (Rows{{2, -5}, {5, 50}, {8, 200}}));

  // From the samples: trace 4 breaks the pattern of its neighbours.
  ResetProgramState();
  MakeProfile(8, 16, [](int t, int s) { return t == 4 ? ((s % 2) ? 50.0f : -50.0f) : 1.0f; });
  Profile.MarkerMode = 0;
  gap = 1;
  changes = 4;
  factor = 2;
  ASSERT_TRUE(ReadDistanceMarkers(Files.DataFileNames[1], gap, changes, false, factor, 7.5, 0));
  EXPECT_EQ(TableRows(true), (Rows{{4, 0}}));
}

TEST_F(TraceScansTest, NearestOffsetOfAnEnsemble) {
  // Ensemble 1: offsets 3, 1, 2, 1 (the later of the two nearest), then ensemble 2.
  const std::vector<double> offsets = {3, 1, 2, 1, 0};
  MakeProfile(5, 2, [](int, int) { return 1.0f; }, [offsets](int t, TTraceRecordWithSamples& h) {
    h.ShotX = 10;
    h.ReceiverX = 10 + offsets[size_t(t - 1)];
    h.EnsembleNumber = t <= 4 ? 1 : 2;
  });
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, Files.DataFileNames[1]));
  int32_t start = 1, last = 0, ensemble = 0, nearest = 0, first = 0;
  ASSERT_TRUE(FindNearestOffsetTrace(start, last, ensemble, f, nearest, first));
  EXPECT_EQ(last, 4);
  EXPECT_EQ(ensemble, 1);
  EXPECT_EQ(nearest, 4);
  EXPECT_EQ(first, 1);
}

}  // namespace
