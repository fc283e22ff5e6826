// The camera pictures of the 2D window as the program links it: the
// "marker" mode, whose pictures are named by the comment markers of line 1,
// the image view following the cursor, and the ways the mode ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/ViewImageWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class CameraImagesInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    // Pictures are named by the texts of markers 101 to 103.
    std::ofstream(project_.root() / "COMMENT.FIL", std::ios::binary) << "RED.PNG\r\njust a remark\r\nBLUE.PNG\r\n";
    pictures_ = project_.root() / "PICS";
    fs::create_directories(pictures_);
    for (const auto& [name, colour] : {std::pair{"RED.PNG", Qt::red}, {"BLUE.PNG", Qt::blue}}) {
      QImage p(8, 6, QImage::Format_RGB32);
      p.fill(colour);
      ASSERT_TRUE(p.save(QString::fromStdString((pictures_ / name).string()), "PNG"));
    }
    const fs::path line = WriteRawLine(project_, "LINE",
                                       {.traces = 30,
                                        .samples = 20,
                                        .header =
                                            [](int t, TTraceRecordWithSamples& h) {
                                              const std::map<int, int16_t> codes = {{5, 101}, {12, 102}, {25, 103}};
                                              if (auto it = codes.find(t); it != codes.end()) h.Marker = it->second;
                                            },
                                        .formatCode = 2});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line.string()});
    Window().rohdata1->trigger();
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TAnalysisSatellites& Satellites() const { return SatellitesOf(Window()); }
  // The cursor over a trace of line 1 (two moves: the read-out follows every second).
  void CursorOver(int Trace) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Trace - 1, 10);
    QWidget* image = Window().Image[1];
    for (int i = 0; i < 2; ++i) {
      QMouseEvent e(QEvent::MouseMove, QPointF(x, y), image->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
    ASSERT_EQ(Analysis.CursorTraceNumber, Trace);
  }
  QRgb ShownColour() const {
    const QImage& p = Satellites().ViewImageForm->Picture;
    return p.pixel(p.width() / 2, p.height() / 2) & 0xFFFFFF;
  }
  bool NoModeOn() const {
    const TAnalysisSatellites& s = Satellites();
    return !s.viewcameraimages1->isChecked() && !s.viewcameramarker1->isChecked() &&
           !s.viewcameratracenumber1->isChecked() && !(s.ViewImageForm && s.ViewImageForm->isVisible());
  }
  fs::path pictures_;
};

// The markers whose texts name files make the list; the cursor shows the
// picture of the nearest one from the folder of the file chosen, and the
// view's picture follows a resize.
TEST_F(CameraImagesInProgramTest, MarkerModeShowsThePictureOfTheNearestMarker) {
  TAnalysisSatellites& s = Satellites();
  chooser_->answers.push_back({(pictures_ / "RED.PNG").string()});
  s.viewcameramarker1->trigger();
  EXPECT_EQ(chooser_->asked.back().kind, FileDialogKind::OpenSingle);
  EXPECT_EQ(chooser_->asked.back().request.Filter, "");
  ASSERT_TRUE(s.viewcameramarker1->isChecked());
  EXPECT_TRUE(s.viewcameraimages1->isChecked());
  ASSERT_TRUE(s.ViewImageForm && s.ViewImageForm->isVisible());
  EXPECT_EQ(AnalysisTools.CameraMarkerNames, (std::vector<std::string>{"RED.PNG", "BLUE.PNG"}));
  EXPECT_EQ(AnalysisTools.CameraMarkerTraces, (std::vector<int32_t>{5, 25}));

  struct Step {
    int trace;
    const char* file;
    QRgb colour;
  };
  // Trace 15 lies as far from 5 as from 25: the first marker wins.
  for (const Step& step : {Step{10, "RED.PNG", 0xFF0000}, Step{22, "BLUE.PNG", 0x0000FF},
                           Step{15, "RED.PNG", 0xFF0000}}) {
    SCOPED_TRACE(step.trace);
    CursorOver(step.trace);
    EXPECT_EQ(FromStoredName(AnalysisTools.ViewImageFileName), pictures_ / step.file);
    EXPECT_EQ(ShownColour(), step.colour);
    EXPECT_EQ(s.ViewImageForm->windowTitle().toStdString(), std::string("view image ") + step.file);
  }
  s.ViewImageForm->resize(s.ViewImageForm->width() + 60, s.ViewImageForm->height() + 40);
  EXPECT_EQ(s.ViewImageForm->Picture.size(), s.ViewImageForm->Image1->size());
  EXPECT_EQ(ShownColour(), 0xFF0000u);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// A cancelled choice leaves no mode on; the other mode's item switches the
// mode and asks for files again; the ticked item clicked again and closing
// the view both end the mode.
TEST_F(CameraImagesInProgramTest, TheModeEndsWithACancelledChoiceAnUntickOrTheView) {
  TAnalysisSatellites& s = Satellites();
  chooser_->answers.push_back({});
  s.viewcameramarker1->trigger();
  EXPECT_TRUE(NoModeOn());

  chooser_->answers.push_back({(pictures_ / "RED.PNG").string()});
  s.viewcameramarker1->trigger();
  ASSERT_TRUE(s.viewcameramarker1->isChecked());
  const size_t asked = chooser_->asked.size();
  chooser_->answers.push_back({(pictures_ / "RED.PNG").string()});
  s.viewcameratracenumber1->trigger();
  EXPECT_EQ(chooser_->asked.size(), asked + 1);
  EXPECT_EQ(chooser_->asked.back().kind, FileDialogKind::OpenMulti);
  EXPECT_FALSE(s.viewcameramarker1->isChecked());
  EXPECT_TRUE(s.viewcameratracenumber1->isChecked());
  s.viewcameratracenumber1->trigger();
  EXPECT_TRUE(NoModeOn());

  chooser_->answers.push_back({(pictures_ / "RED.PNG").string()});
  s.viewcameramarker1->trigger();
  ASSERT_TRUE(s.ViewImageForm->isVisible());
  const QSize size = s.ViewImageForm->size() + QSize(30, 20);
  s.ViewImageForm->resize(size);
  s.ViewImageForm->close();
  EXPECT_TRUE(NoModeOn());
  EXPECT_EQ(AnalysisTools.ViewImageWindowWidth, size.width());
  EXPECT_EQ(AnalysisTools.ViewImageWindowHeight, size.height());
}

}  // namespace
