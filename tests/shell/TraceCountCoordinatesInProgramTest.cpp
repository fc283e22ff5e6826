// Steps of the 2D step dialog that change the number of traces: the header of
// the processed line gives the line's start and end for the traces it holds,
// on a line along its axis and on an oblique one.
#include <gtest/gtest.h>

#include <QAction>
#include <QSpinBox>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "shell/TraceStepFixture.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class TraceCountCoordinatesInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/LINE.DAT: Traces traces Increment apart along x from x = 0, the
  // constant axis y running from 0 to Across.
  fs::path WriteLine(int Traces, float Increment, double Across) {
    LineSpec line;
    line.traces = Traces;
    line.samples = 8;
    line.sample = [](int t, int s) { return float(t * 10 + s); };
    line.traceIncrement = Increment;
    line.adjust = [Across] {
      Profile.ProfileDirectionAxis = "X";
      Profile.ProfileConstantAxis = "Y";
      Profile.StartX = Profile.ProfileStart;
      Profile.StartY = 0;
      Profile.EndY = Across;
      // The extent along x of a line of its length.
      const double length = Profile.ProfileEnd - Profile.ProfileStart;
      Profile.EndX = Profile.StartX + std::sqrt(length * length - Across * Across);
    };
    return WriteRawLine(project_, "LINE", line);
  }
  // The header of the processed line as stored: trace count, StartX, EndX.
  struct Stored {
    int32_t traces = 0;
    double startX = 0, endX = 0;
  };
  Stored StoredHeader(int Label) {
    const ProfileState saved = Profile;
    const ProfileFileNames names = Files;
    Files.HeaderFileName = HeaderFileNameFromDataName(OutputFile("LINE", Label).string());
    ReadParameterFile(1, 3, 0);
    const Stored s{Profile.NumberOfTraces, Profile.StartX, Profile.EndX};
    Profile = saved;
    Files = names;
    return s;
  }
};

TEST_F(TraceCountCoordinatesInProgramTest, TheHeaderEndsWhereTheWrittenTracesEnd) {
  struct Case {
    const char* what;
    int traces;
    float increment;
    double across;  // extent along the constant axis: 0 for a line along x
    const char* step;
    QAction* TDataAnalysis::*menu;
    std::vector<const char*> rows;                       // parameter rows 1..
    std::vector<std::pair<const char*, const char*>> grid;  // first trace, value
    int32_t written;
    double startX, endX;
  } cases[] = {
      {"front 2 m and back 3 m removed", 414, 1, 0, "remove range", &TDataAnalysis::EditTraces, {"2", "3", "0"}, {}, 409, 2, 410},
      {"two overlapping ranges removed", 414, 1, 0, "remove", &TDataAnalysis::EditTraces, {}, {{"5", "10"}, {"8", "20"}}, 398, 0, 397},
      {"zero traces inserted", 414, 1, 0, "insert zero traces", &TDataAnalysis::EditTraces, {}, {{"100", "6"}}, 420, 0, 419},
      {"length fixed at 500 m", 414, 1, 0, "fix profile length", &TDataAnalysis::traceinterpolation1, {"500"}, {}, 501, 0, 500},
      // 101 traces 0.5 m apart over 30 m across: 40 m along x; 91 traces
      // are 45 m long, so sqrt(45² - 30²) along x from the new start.
      {"oblique line, front and back removed", 101, 0.5f, 30, "remove range", &TDataAnalysis::EditTraces, {"2", "3", "0"}, {}, 91, 2,
       2 + std::sqrt(45.0 * 45.0 - 30.0 * 30.0)},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(WriteLine(c.traces, c.increment, c.across), c.menu);
    Choose(c.step);
    for (size_t r = 0; r < c.rows.size(); ++r) Type(int(r) + 1, c.rows[r]);
    for (size_t r = 0; r < c.grid.size(); ++r) {
      TypeCell(int(r) + 1, 1, c.grid[r].first);
      TypeCell(int(r) + 1, 2, c.grid[r].second);
    }
    prompter_->clear();
    Dialog().ProcessingLabelSpinEdit->setValue(++label);
    Dialog().Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const Stored s = StoredHeader(label);
    EXPECT_EQ(s.traces, c.written);
    std::error_code error;
    EXPECT_EQ(int64_t(fs::file_size(OutputFile("LINE", label), error)),
              int64_t(c.written) * TraceRecordSizeFor(3, 8))
        << "the traces the header counts";
    EXPECT_NEAR(s.startX, c.startX, 1e-4);
    EXPECT_NEAR(s.endX, c.endX, 1e-4);
  }
}

}  // namespace
