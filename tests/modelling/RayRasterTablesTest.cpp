#include <gtest/gtest.h>

#include "GridFixture.h"
#include "modelling/runs/RayRasterTables.h"
#include "state/ModellingWindowState.h"
#include "support/TempFolder.h"

using namespace gtest_grid;

namespace {

class RayRasterTablesTest : public GridTest {};

TEST_F(RayRasterTablesTest, ReflectorCellsOfALayer) {
  struct Case {
    const char* name;
    int nz;
    std::function<double(int, int)> layer;  // column, 0-based row
    std::vector<std::pair<int, int>> cells;  // column, 1-based row
  };
  const Case cases[] = {
      {"25 rows: two full lines and one of five", 24,
       [](int c, int r) { return c == 7 ? (r >= 22 ? 3 : 1) : (r >= 10 ? 3 : 1); },
       {{1, 11}, {2, 11}, {3, 11}, {4, 11}, {5, 11}, {6, 11}, {7, 23}, {8, 11}}},
      {"pinched out, returning lower", 5,
       [](int c, int r) {
         if (c == 2 || c == 5) return 1;
         if (c == 4) return (r == 1 || r == 4) ? 3 : 2;
         return r >= 3 ? 3 : 1;
       },
       {{1, 4}, {3, 4}, {4, 2}, {6, 4}, {7, 4}, {8, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRaster(7, c.nz, 1.0);
    WriteRaster("LAYERS", 8, c.nz + 1, [&](int i, int j) { return c.layer(i, j - 1); }, -1, ".FDI");
    TReflectorCells cells;
    FindReflectorCells(3, "LAYERS", cells);
    ASSERT_EQ(cells.ReflectorCellCount, int32_t(c.cells.size()) + 1);
    EXPECT_EQ(cells.PointColumns[1], 0);
    for (size_t k = 0; k < c.cells.size(); ++k) {
      EXPECT_EQ(cells.PointColumns[k + 2], c.cells[k].first) << k;
      EXPECT_EQ(cells.PointRows[k + 2], c.cells[k].second) << k;
    }
  }
  TReflectorCells none;
  FindReflectorCells(3, "MISSING", none);
  EXPECT_EQ(none.ReflectorCellCount, 1);
}

// Columns 1..4 have three air cells over layer 1 (rows 3..5) and layer 3;
// column 5 has no air: layers 3, 2, 1 and 3 again from the top.
TEST_F(RayRasterTablesTest, SurfaceSourceAndReceiverRows) {
  SetRaster(4, 11, 1.0);
  Raster().Interfaces = true;
  auto layer = [](int c, int r) {
    if (c == 5) return r < 2 ? 3 : (r < 5 ? 2 : (r < 8 ? 1 : 3));
    return r < 3 ? 0 : (r < 6 ? 1 : 3);
  };
  WriteRaster("GRID", 5, 12, [](int c, int j) { return (c < 5 && j <= 3) ? 0.0 : 1500.0; });
  WriteRaster("GRID", 5, 12, [&](int c, int j) { return layer(c, j - 1); }, -1, ".FDI");
  struct Case {
    int source, receiver;
    std::vector<int32_t> sourceRows, receiverRows;
  };
  const Case cases[] = {
      {1, 3, {0, 3, 3, 3, 3, 5}, {0, 6, 6, 6, 6, 0}},  // "topog." and "3.layer"
      {2, 0, {0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0}},  // "2.layer"; "value": the air cells from row 0
  };
  for (const Case& c : cases) {
    ModellingWindow.RaySourceDepthChoice = c.source;
    ModellingWindow.RayReceiverDepthChoice = c.receiver;
    TRayInterfaceRows rows;
    FindSourceReceiverRows(false, rows);
    EXPECT_EQ(rows.SurfaceRows, (std::vector<int32_t>{0, 3, 3, 3, 3, 0}));
    EXPECT_EQ(rows.SourceRows, c.sourceRows);
    EXPECT_EQ(rows.ReceiverRows, c.receiverRows);
  }
  // Skipped, without interfaces, or with one of the two files missing: cleared.
  ModellingWindow.RaySourceDepthChoice = 1;
  for (int k = 0; k < 3; ++k) {
    TRayInterfaceRows rows;
    rows.SourceRows.assign(3, 9);
    Raster().Interfaces = k != 1;
    if (k == 2) std::filesystem::remove(ModelPath("GRID.FDI"));
    FindSourceReceiverRows(k == 0, rows);
    EXPECT_EQ(rows.SourceRows, std::vector<int32_t>(6, 0)) << k;
    EXPECT_EQ(rows.SurfaceRows, std::vector<int32_t>(6, 0)) << k;
  }
}

}  // namespace

namespace {

// Lines ended by CR LF or LF, a carriage return inside a line, a last line
// without its end, and lines across the reader's 1 MiB buffer.
TEST(RasterReader, LineEndsAndBufferBoundaries) {
  ResetProgramState();
  const auto file = UniqueTempPath("raster-lines.FDP");
  std::string text = "         1.5         2.5\r\n   3.5\r   4.5\n";
  std::vector<float> expected = {1.5f, 2.5f, 3.5f, 4.5f};
  for (int k = 0; text.size() < (3u << 20) / 2 * 2 + 100; ++k) {
    text += RasterFixedText(k, 12, 4) + RasterFixedText(-k, 12, 4) + "\r\n";
    expected.push_back(float(k));
    expected.push_back(float(-k));
  }
  text += "     7.25     8.25";
  expected.push_back(7.25f);
  expected.push_back(8.25f);
  mtest::WriteBytes(file, text.data(), text.size());
  RasterBlockReader reader;
  ASSERT_TRUE(reader.Open(file.string()));
  std::vector<float> got(2);
  for (size_t k = 0; k < expected.size(); k += 2) {
    ASSERT_TRUE(reader.ReadBlock(got.data(), 2, 12)) << k;
    ASSERT_EQ(got[0], expected[k]) << k;
    ASSERT_EQ(got[1], expected[k + 1]) << k;
  }
  EXPECT_FALSE(reader.ReadBlock(got.data(), 2, 12));
  reader.Close();
  std::filesystem::remove(file);
}

}  // namespace
