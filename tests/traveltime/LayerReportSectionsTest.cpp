/*
 * Writes a small marked profile and a layer show file, runs CreateLayerReport on them and compares
 * the text of the report line by line. The fixture puts the inputs into the global LayerShow state
 * and registers a host that supplies the comment grid; each test then changes a few settings
 * before it creates the report. Report() reads the result back whole and Rows() strips the header.
 * ReportMedianOrMode is also tested directly, without a project. Expected figures follow from the
 * nine depths set in SetUp, so a change there changes nearly all tables below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/Prompter.h"
#include "state/LayerShowState.h"
#include "state/ProgramState.h"
#include "traveltime/LayerReport.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"
#include "traveltime/LayerShowHost.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

// The 2D window's comment grid: one row per comment marker of the profile.
class GridHost : public LayerShowHost {
 public:
  // Handed out as a copy, so a test may change it at any time before it creates the report.
  std::vector<TCommentGridRow> grid;
  std::vector<TCommentGridRow> CommentGrid() const override { return grid; }
};

// Nine positions 0..8 with markers at 2 ("pipe") and 5 (a construction
// change). Layer 1 wanders so that mean, median and mode differ in the last
// stretch; layer 3 is picked only at 3 and 5, the two edges of the middle one.
class LayerReportSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_ = std::make_unique<Project>();
    // The non-zero entries at 2 and 5 are the markers, and the lines of the text belong to them in
    // that order. The grid below repeats the same positions and comments and has to stay in step.
    project_->WriteMarkedProfile("MARKED", {0, 0, 101, 0, 0, 102, 0, 0, 0}, "pipe\r\nconstruction change B\r\n");
    host_.grid = {{2, "pipe"}, {5, "construction change B"}};
    // The host is registered by address and lives in the fixture, so TearDown must put the
    // previous one back before the fixture is destroyed.
    previous_ = SetLayerShowHost(&host_);
    const TLayerShowHeader h = ReportShowHeader();
    // The stretches share their edges, but a marker's record is averaged into the stretch it ends:
    // 1, 1, 1.5 give 1.167, then 1, 2, 1 give 1.333, and 3, 2, 3 give 2.667.
    const float depth1[] = {1, 1, 1.5f, 1, 2, 1, 3, 2, 3};
    std::vector<TLayerShowRecord> r(9);
    for (int n = 0; n < 9; ++n) {
      r[size_t(n)].Position = float(n);
      r[size_t(n)].Entry[1] = {10 * depth1[n], depth1[n], 0.2f, 1};
      // Layer 3 stays zero elsewhere, which the report treats as not picked: its mean in the
      // middle stretch is 6, not 6 divided by the number of records.
      if (n == 3 || n == 5) r[size_t(n)].Entry[3] = {60, 6, 0.1f, 2};
    }
    TLayerCodeTable codes;
    ClearLayerCodeTable(codes);
    LayerShow.LayerShowFileName = project_->Stored("LINEDATA\\S.LAY");
    ASSERT_TRUE(WriteLayerShowFiles(LayerShow.LayerShowFileName, h, r, codes));
    LayerShowReader in;
    ASSERT_TRUE(in.Open(LayerShow.LayerShowFileName, codes));
    LayerShowState& S = LayerShow;
    // With an increment and an average of 1, every record makes a row of its own in the sampled
    // reports.
    S.LayerShowStart = 0, S.LayerShowEnd = 8, S.LayerShowIncrement = 1, S.LayerShowAverage = 1;
    S.ReportLayerList = "1,3";
    S.Separator = 1;
    S.LayerShowOutputName = project_->Stored("ASCII\\S.REP");
  }
  void TearDown() override { SetLayerShowHost(previous_); }

  // Read in binary so that the CR LF line ends stay as written. A report that does not exist gives
  // an empty string.
  std::string Report() const {
    std::ifstream in(project_->Root() / "ASCII" / "S.REP", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The lines after the header, without their trailing blanks.
  std::vector<std::string> Rows(size_t HeaderLines = 9) const {
    std::vector<std::string> out;
    const std::string r = Report();
    for (size_t at = 0; at < r.size();) {
      const size_t e = r.find("\r\n", at);
      std::string line = r.substr(at, e - at);
      // For a line of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole
      // line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
      at = e + 2;
    }
    // A report shorter than its header gives no rows, so a test that expects none also has to look
    // at Report() to tell the two apart.
    if (out.size() < HeaderLines) return {};
    return {out.begin() + std::ptrdiff_t(HeaderLines), out.end()};
  }

  std::unique_ptr<Project> project_;
  GridHost host_;
  LayerShowHost* previous_ = nullptr;
};

TEST_F(LayerReportSectionsTest, OneRowPerStretchBetweenCommentMarkers) {
  struct Case {
    const char* name;
    std::function<void(LayerShowState&)> set;
    std::vector<std::string> rows;
  };
  // Columns are the comment cut to nine characters, start, end, then the values of layers 1 and 3.
  // Thickness of layer 3 is its distance below layer 1: 6 - 1 = 5 per sample, or 6 - 1.333 = 4.667
  // from the averages. The expected deviations fit section means that count the starting marker's
  // record and not the ending one: the middle stretch has the mean of 1.5, 1, 2, which is 1.5, and
  // its samples 1, 2, 1 give sqrt(0.75 / 2) = 0.612.
  const Case cases[] = {
      {"mean",
       [](LayerShowState&) {},
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     6.000",
        "construct     5.000     8.000     2.667     0.000"}},
      // From a layer's third row on: the first of the ascending samples 2, 3, 3.
      {"median", [](LayerShowState& S) { S.SummaryAverage = 1; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     6.000",
        "construct     5.000     8.000     2.000     0.000"}},
      {"mode", [](LayerShowState& S) { S.SummaryAverage = 2; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     6.000",
        "construct     5.000     8.000     3.000     0.000"}},
      // Layer 3 was picked only on the middle stretch's edge records.
      {"single values", [](LayerShowState& S) { S.SummaryConstructionCheckForSingleValues = true; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     0.000",
        "construct     5.000     8.000     2.667     0.000"}},
      // A construction change keeps the zero of the stretch before it.
      {"rezero", [](LayerShowState& S) { S.SummaryConstructionRezero = true; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          0.000     3.000     1.333     6.000",
        "construct     3.000     6.000     2.667     0.000"}},
      {"thicknesses of the samples", [](LayerShowState& S) { S.ReportThickness = true; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     5.000",
        "construct     5.000     8.000     2.667     0.000"}},
      {"thicknesses from average depths",
       [](LayerShowState& S) { S.ReportThickness = S.SummaryConstructionCalculateThicknesses = true; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     4.667",
        "construct     5.000     8.000     2.667     0.000"}},
      // Deviations from the mean thickness of each comment section (1, 1.5 and 2.25 for layer 1).
      {"standard deviations", [](LayerShowState& S) { S.ReportStatisticSummary = true; },
       {"              0.000     2.000     1.167     0.354     0.000     0.000",
        "pipe          2.000     5.000     1.333     0.612     6.000     0.707",
        "construct     5.000     8.000     2.667     0.771     0.000     0.000"}},
      {"end inside the last stretch", [](LayerShowState& S) { S.LayerShowEnd = 7; },
       {"              0.000     2.000     1.167     0.000",
        "pipe          2.000     5.000     1.333     6.000",
        "construct     5.000     7.000     2.500     0.000"}},
      {"start behind the last marker", [](LayerShowState& S) { S.LayerShowStart = 6; },
       {"              6.000     8.000     2.667     0.000"}},
      // Receiver coordinates of the traces at both ends of each stretch.
      {"coordinates", [](LayerShowState& S) { S.XYZCoordinates = true; },
       {"              0.000     2.000   101.000   201.000     0.500   103.000   203.000     1.500     1.167     0.000",
        "pipe          2.000     5.000   103.000   203.000     1.500   106.000   206.000     3.000     1.333     6.000",
        "construct     5.000     8.000   106.000   206.000     3.000   109.000   209.000     4.500     2.667     0.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings of one case must not reach the next, so the fixture is rebuilt. TearDown comes
    // first: otherwise SetUp would save this test's own host as the previous one.
    TearDown();
    SetUp();
    LayerShow.SummaryConstructionData = true;
    c.set(LayerShow);
    // Starts as true, so the check also shows that the report clears the flag itself.
    bool error = true;
    CreateLayerReport(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Rows(), c.rows);
  }
}

// Median and mode of a row's samples: the median at position n div 2 of the
// ascending order, the mode the first depth in row order among the most
// frequent ones, held against counting every depth anew.
TEST(ReportMedianOrModeTest, MedianPositionAndFirstModeOnATie) {
  // Type 1 asks for the median and type 2 for the mode, but the expected thickness follows the
  // median rule in both: in the fifth case 5 div 2 = 2 takes the second of 1 to 5. The depth there
  // is 5, because -0 and 0 count as one value and tie with the two fives, which come first.
  const struct {
    std::vector<float> depths, thicknesses;
    int type;
    double depth, thickness;
  } cases[] = {
      {{3, 1, 2}, {3, 1, 2}, 1, 1, 1},
      {{4, 1, 3, 2}, {4, 1, 3, 2}, 1, 2, 2},
      {{2, 3, 3}, {1, 2, 3}, 2, 3, 1},
      {{3, 2, 2, 3}, {1, 1, 1, 1}, 2, 3, 1},
      {{5, -0.0f, 0.0f, 5, 7}, {1, 2, 3, 4, 5}, 2, 5, 2},
      {{9}, {9}, 2, -1, -1},  // one sample: nothing replaced
  };
  for (const auto& c : cases) {
    // No case expects -1 except the single sample, so a value left unwritten is noticed.
    double depth = -1, thickness = -1;
    ReportMedianOrMode(c.depths, c.thicknesses, depth, thickness, c.type);
    EXPECT_EQ(depth, c.depth) << c.type << " " << c.depths.size();
    EXPECT_EQ(thickness, c.thickness) << c.type << " " << c.depths.size();
  }
  // A long row of many repeated values against counting each depth anew.
  std::vector<float> row;
  // The row cycles through 97 values, and 3000 = 30 * 97 + 90, so ninety of them occur 31 times.
  // This is a long tie that only the row order decides.
  for (int i = 0; i < 3000; ++i) row.push_back(float((i * 7919) % 97) * 0.5f);
  size_t best = 0;
  long bestCount = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    const long n = std::count(row.begin(), row.end(), row[i]);
    // The strict comparison keeps the earliest index among equally frequent depths, the rule the
    // report has to match.
    if (n > bestCount) best = i, bestCount = n;
  }
  double depth = 0, thickness = 0;
  ReportMedianOrMode(row, row, depth, thickness, 2);
  EXPECT_EQ(depth, row[best]);
}

TEST_F(LayerReportSectionsTest, HeaderOfTheSectionReportEqualsTheGoldenFile) {
  LayerShowState& S = LayerShow;
  S.SummaryConstructionData = S.ReportStatisticSummary = S.ReportVelocity = true;
  S.ReportCode = "sections";
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  std::ifstream golden(GoldenFile("SECTIONS.REP"), std::ios::binary);
  std::stringstream g;
  g << golden.rdbuf();
  // The whole text is compared, header and rows, line ends included.
  EXPECT_EQ(Report(), g.str());
}

TEST_F(LayerReportSectionsTest, WithoutCommentMarkersNothingIsWritten) {
  // The grid of the host still has its two rows; the sections follow the markers of the profile,
  // which now has none. That is no error, and no file is created.
  project_->WriteMarkedProfile("PLAIN", {0, 0, 0}, "");
  LayerShow.SummaryConstructionData = true;
  bool error = true;
  CreateLayerReport(error);
  EXPECT_FALSE(error);
  EXPECT_FALSE(fs::exists(project_->Root() / "ASCII" / "S.REP"));
}

TEST_F(LayerReportSectionsTest, SampledRowsCarryTheCoordinatesOfTheirTrace) {
  LayerShowState& S = LayerShow;
  S.XYZCoordinates = true;
  S.LayerShowEnd = 2;
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  // Columns are position, the three coordinates, then layers 1 and 3. From trace to trace the
  // coordinates grow by 1, 1 and 0.5, so a row matched to the wrong trace shows at once.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"    0.000   101.000   201.000     0.500     1.000     0.000",
                                              "    1.000   102.000   202.000     1.000     1.000     0.000",
                                              "    2.000   103.000   203.000     1.500     1.500     0.000"}));
  // Without the data file the report keeps its header lines only.
  Files.DataFileNames[1] = project_->Stored("ROHDATA\\NONE.DAT");
  CreateLayerReport(error);
  // The second report replaces the first one, so the rows checked above must be gone while the
  // file still has text.
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(Report().empty());
}

TEST_F(LayerReportSectionsTest, StatisticBlocksCloseAtMarkerCommentsAndAtTheEnd) {
  LayerShowState& S = LayerShow;
  // Unlike the section report, this one keeps a row per record and puts the statistics between
  // them. A block is written before its marker's row although that record is already counted in
  // it: 1, 1, 1.5 give the 1.167 of the first. Lengths run from marker to marker, 2 - 0, 5 - 2 and
  // 8 - 5, and the closing block repeats the last marker's comment.
  S.ReportMarkerComments = S.ReportStatisticSummary = true;
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  const std::string captions = "abs.ampl. av.ampl.  av.thick. std.dev.  max.dev.  nr.cores  dev.(%)";
  // Each block holds the rows up to the marker's row; a layer without rows in it has no line.
  const std::vector<std::string> expected = {
      "    0.000     1.000     0.000",
      "    1.000     1.000     0.000",
      "statistics for pipe",
      "Length of section:     2.000",
      captions,
      "    1.000     1.000     1.167     0.354     0.500         0     0.000",
      "    2.000     1.500     0.000 pipe",
      "    3.000     1.000     6.000",
      "    4.000     2.000     0.000",
      "statistics for construction change B",
      "Length of section:     3.000",
      captions,
      "    1.000     1.000     1.333     0.612     1.000         0     0.000",
      "    2.000     2.000     5.000     0.707     0.000         0     0.000",
      "    5.000     1.000     6.000 construction change B",
      "    6.000     3.000     0.000",
      "    7.000     2.000     0.000",
      "    8.000     3.000     0.000",
      "statistics for construction change B",
      "Length of section:     3.000",
      captions,
      "    1.000     1.000     2.667     0.771     2.000         0     0.000",
  };
  EXPECT_EQ(Rows(), expected);
}

TEST_F(LayerReportSectionsTest, TheTwoHundredFirstMarkerBlockGetsNoSummary) {
  std::vector<TLayerShowRecord> r(210);
  // The profile keeps its two markers from SetUp, so the 205 markers of this test come from the
  // grid alone. Record 0 and the records from 206 on stay without one, which leaves rows for a
  // block at the end.
  host_.grid.clear();
  for (int n = 0; n < 210; ++n) {
    r[size_t(n)].Position = float(n);
    r[size_t(n)].Entry[1] = {20, 1, 0.1f, 1};
    if (n >= 1 && n <= 205) host_.grid.push_back({float(n), "m" + std::to_string(n)});
  }
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  // Overwrites the layer show file of SetUp under the same name, so the settings that point to it
  // remain valid.
  ASSERT_TRUE(WriteLayerShowFiles(LayerShow.LayerShowFileName, ReportShowHeader(), r, codes));
  LayerShowState& S = LayerShow;
  S.LayerShowEnd = 209;
  S.ReportLayerList = "1";
  S.ReportMarkerComments = S.ReportStatisticSummary = true;
  // Has to be in place before the report runs, to catch the message about the limit.
  ScopedScriptedPrompter prompter;
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  std::vector<std::string> blocks;
  for (const std::string& line : Rows())
    if (line.rfind("statistics for ", 0) == 0) blocks.push_back(line);
  ASSERT_EQ(blocks.size(), 201u);  // 200 at markers, one at the end
  // Index 199 is the last block at a marker. Markers 201 to 205 get none, yet the closing block is
  // still written and carries the comment of the last marker, m205.
  EXPECT_EQ(blocks[199], "statistics for m200");
  EXPECT_EQ(blocks[200], "statistics for m205");
  // Five markers lie beyond the limit, but the message may appear only once.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "max.number 200 of diff. statistic summaries reached");
}

}  // namespace
