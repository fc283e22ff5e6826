// "Generate 3D-file from 2D-lines" set up in its panel as a user does:
// joining equidistant lines, they go into the 3D file in the chosen order,
// and the typed line increment places them, whatever increment the lines'
// own headers hold; gridding freely distributed lines, the status window's
// bar follows the run.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "platform/Progress.h"
#include "shell/Window3DProgramFixture.h"
#include "state/ProfileState.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/Generate3DPanel.h"

namespace {

class Window3DJoinedLinesTest : public Window3DProgramTest {
 protected:
  // "Start", the load options that follow closed as they are; no box comes.
  void StartClosingTheLoadOptions(TGenerate3DPanel& p) {
    AnswerNextModalWindow([](QWidget* modal) {
      const bool options = modal->objectName() == "Vor3DProcessingForm";
      modal->close();
      return options;
    });
    p.StartGenerate->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  }
};

TEST_F(Window3DJoinedLinesTest, TypedLineIncrementPlacesTheLinesInTheChosenOrder) {
  // Four lines along x, 0.5 m apart, whose names run in another order than
  // their y coordinates; every sample tells its line and trace.
  const std::map<std::string, double> lineY = {{"PA", 1.5}, {"PB", 0}, {"PC", 1.0}, {"PD", 0.5}};
  const std::map<std::string, int> lineCode = {{"PA", 1}, {"PB", 2}, {"PC", 3}, {"PD", 4}};
  struct Case {
    const char* what;
    bool byCoordinates;
    float headerIncrement;  // the line increment the 2D lines' headers hold
    std::vector<std::string> order;
    std::vector<double> y;  // of every joined line
  };
  const Case cases[] = {
      {"by coordinates, headers without increment", true, 0, {"PB", "PD", "PC", "PA"}, {0, 0.5, 1.0, 1.5}},
      {"by coordinates, headers 2 m apart", true, 2, {"PB", "PD", "PC", "PA"}, {0, 0.5, 1.0, 1.5}},
      {"by file names", false, 0, {"PA", "PB", "PC", "PD"}, {1.5, 2.0, 2.5, 3.0}},
  };
  constexpr int kTraces = 3, kSamples = 4;
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    std::vector<std::string> files;
    for (const auto& [name, y] : lineY) {
      linegrid::LineRecipe r;
      r.name = name;
      r.x0 = 0, r.x1 = kTraces - 1, r.y0 = r.y1 = y;
      r.traces = kTraces, r.samples = kSamples;
      const int code = lineCode.at(name);
      r.sample = [code](int t, int s) { return float(1000 * code + 10 * t + s); };
      Profile.LineIncrement = c.headerIncrement;
      files.push_back(linegrid::WriteLine(project, r));
    }

    TGenerate3DPanel* p = OpenJoinPanel(files);
    ASSERT_NE(p, nullptr);
    (c.byCoordinates ? p->CreateSortByCoordinates : p->CreateSortByFilenames)->click();
    p->LineIncrementEdit->setText("0.5");
    const std::string name = "JOINED" + std::to_string(++run);
    p->FileName3DEdit->setText(QString::fromStdString(name));
    StartClosingTheLoadOptions(*p);

    const std::string file = (project.rawData() / (name + ".DAT")).string();
    const TLineTraces t = linegrid::ReadBack(file);
    EXPECT_FLOAT_EQ(Profile.LineIncrement, 0.5f);
    EXPECT_DOUBLE_EQ(Profile.LinePosition, c.y[0]);
    ASSERT_EQ(t.Count(), 4 * kTraces);
    for (int m = 1; m <= 4; ++m) {
      const int code = lineCode.at(c.order[size_t(m - 1)]);
      for (int k = 1; k <= kTraces; ++k) {
        const int i = (m - 1) * kTraces + k - 1;
        SCOPED_TRACE("line " + std::to_string(m) + " trace " + std::to_string(k));
        EXPECT_EQ(t.Headers[size_t(i)].EnsembleNumber, m);
        EXPECT_DOUBLE_EQ(t.Headers[size_t(i)].ReceiverY, c.y[size_t(m - 1)]);
        EXPECT_DOUBLE_EQ(t.Headers[size_t(i)].ReceiverX, k - 1);
        for (int s = 1; s <= kSamples; ++s) EXPECT_EQ(t.Trace(i)[s - 1], float(1000 * code + 10 * k + s));
      }
    }
  }
}

// "use interpolation scheme for freely distributed 2D-lines" on five lines
// along x, 0.5 m apart, gridded at 0.05 m: at every point where the run lets
// the window be drawn, the bar stands at the count the memo shows, of the
// five files read ("file 2 of 5 files") and then of the 40 raster lines
// interpolated ("interpolation of line 7 of 40 lines").
TEST_F(Window3DJoinedLinesTest, TheBarOfAFreelyDistributedRunFollowsTheMemosCount) {
  std::vector<std::string> files;
  for (int l = 0; l < 5; ++l) {
    linegrid::LineRecipe r;
    r.name = "FREE" + std::to_string(l + 1);
    r.x0 = 0, r.x1 = 1.95, r.y0 = r.y1 = 0.5 * l;
    r.traces = 40, r.traceIncrement = 0.05f;
    r.samples = 32, r.timeIncrement = 0.2f;
    r.sample = [l](int t, int s) { return float(100 * (l + 1) + t + s); };
    files.push_back(linegrid::WriteLine(project, r));
  }
  TGenerate3DPanel* p = OpenJoinPanel(files);
  ASSERT_NE(p, nullptr);
  p->Construction3DType->setCurrentIndex(1);
  p->GenerateXStartEdit->setText("0"), p->GenerateXEndEdit->setText("1.95");
  p->GenerateYStartEdit->setText("0"), p->GenerateYEndEdit->setText("2");
  p->XRasterEdit->setText("0.05"), p->YRasterEdit->setText("0.05");
  p->XInterpolEdit->setText("0.05"), p->YInterpolEdit->setText("0.5");
  p->TimeEndEdit->setText("6");
  p->FileName3DEdit->setText("GRIDDED");

  struct Seen {
    std::string counted;
    int position, maximum;
  };
  std::vector<Seen> seen;
  ScopedRecordingProgress progress;
  progress->atPoint = [&](int) {
    const RecordingProgress& r = progress.get();
    for (const std::string& line : r.lines) {
      if (line.rfind("file ", 0) == 0 || line.rfind("interpolation of line ", 0) == 0)
        seen.push_back({line, r.position, r.maximum});
    }
  };
  StartClosingTheLoadOptions(*p);
  ASSERT_TRUE(std::filesystem::exists(project.rawData() / "GRIDDED.DAT"));

  const std::regex counted(R"((?:file|interpolation of line) (\d+) of (\d+) (?:files|lines))");
  int filesSeen = 0, rasterLinesSeen = 0;
  for (const Seen& s : seen) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(s.counted, m, counted)) << s.counted;
    EXPECT_EQ(s.position, std::stoi(m[1])) << s.counted;
    EXPECT_EQ(s.maximum, std::stoi(m[2])) << s.counted;
    (s.counted[0] == 'f' ? filesSeen : rasterLinesSeen) += 1;
  }
  EXPECT_EQ(filesSeen, 2);         // every second file lets the window be drawn
  EXPECT_EQ(rasterLinesSeen, 40);  // every raster line does
}

}  // namespace
