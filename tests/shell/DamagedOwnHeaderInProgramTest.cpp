// A profile of the program's own whose header cannot describe its traces,
// opened in the 2D window as a user opens it: refused with one message that
// names the value or the cut and the file, instead of a blank picture.
#include <gtest/gtest.h>

#include <QAction>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "support/ImportFixtures.h"

namespace fs = std::filesystem;

namespace {

class DamagedOwnHeaderInProgramTest : public ProgramProjectTest {};

TEST_F(DamagedOwnHeaderInProgramTest, AHeaderThatCannotDescribeItsTracesIsRefused) {
  const fs::path data = WriteRawLine(project_, "LINE", HalfMetreLine(5, 32, [](int t, int s) { return float(t + s); }));
  const fs::path header = fs::path(data).replace_extension(".PAR");
  const std::vector<uint8_t> intact = vtest::ReadBytes(header);
  ASSERT_EQ(intact.size(), 3568u);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::string named = " in parameterfile " + header.string();
  struct Case {
    const char* what;
    size_t offset;  // a double set to value; or 0: the file cut to `size`
    double value;
    size_t size;
    std::string message;
  };
  std::vector<Case> cases = {
      {"time increment NaN", 500, nan, 0, "timeincrement NAN" + named},
      {"start time NaN", 516, nan, 0, "starttime NAN" + named},
      {"time range infinite", 508, inf, 0, "timerange INF" + named},
      {"trace increment infinite", 492, -inf, 0, "traceincrement -INF" + named},
  };
  for (size_t size : {size_t(0), size_t(420), size_t(2195), size_t(2199), size_t(3567)})
    cases.push_back({"cut", 0, 0, size, "parameterfile " + header.string() + " is incomplete"});

  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program_->DataAnalysisWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.size));
    std::vector<uint8_t> bytes = intact;
    if (c.offset)
      le::putF64(bytes.data(), c.offset, c.value);
    else
      bytes.resize(c.size);
    vtest::WriteBytes(header, bytes);
    prompter_->clear();
    Files.DataFileNames[1].clear();
    chooser_->answers.push_back({data.string()});
    window.rohdata1->trigger();
    ASSERT_EQ(prompter_->shown.size(), 1u) << ::testing::PrintToString(prompter_->shown.size());
    EXPECT_EQ(prompter_->shown[0].text, c.message);
  }
  // The intact header opens without a word.
  vtest::WriteBytes(header, intact);
  prompter_->clear();
  chooser_->answers.push_back({data.string()});
  window.rohdata1->trigger();
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), data);
}

}  // namespace
