// The line choice's "show profile" as the program shows it: the chosen line in
// the image window, laid along the line where the map draws it and on the
// screen, with its scale arrows changing the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "display/ImageWindow.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "platform/RadioGroup.h"
#include "shell/ProgramProjectFixture.h"
#include "state/LineChoiceState.h"

namespace fs = std::filesystem;

namespace {

// Trace-header positions: a survey grid far from the 0 .. 19 m the file
// headers give, 10 m from trace to trace.
constexpr double kEast = 600000, kNorth = 5200000;

class LineChoiceInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    ProgramImageWindow().hide();
    ProgramProjectTest::TearDown();
  }
  // PROCDATA/<Name>: 20 traces along x or y, 0 .. 19 m in the file header;
  // amplitudes that grow with the sample, so that a scale shows in the colours.
  fs::path WriteLine(const std::string& Name, bool AlongY) {
    LineSpec line{.traces = 20,
                  .samples = 40,
                  .sample = [](int t, int s) { return float((s * 37 + t * 11) % 200 - 100) * 5.0f; },
                  .header = [AlongY](int t, TTraceRecordWithSamples& h) {
                    h.ReceiverX = AlongY ? kEast + 300 : kEast + 10.0 * (t - 1);
                    h.ReceiverY = AlongY ? kNorth + 10.0 * (t - 1) : kNorth - 50;
                  }};
    line.adjust = [AlongY] {
      Profile.ProfileDirectionAxis = AlongY ? "Y" : "X";
      Profile.ProfileConstantAxis = AlongY ? "X" : "Y";
      Profile.StartX = Profile.EndX = Profile.StartY = Profile.EndY = 0;
      (AlongY ? Profile.EndY : Profile.EndX) = 19;
    };
    return WriteLineAt(project_.procData() / Name, line);
  }
  static QPoint MapPixel(double X, double Y) { return {MapColumn(LineChoice, X), MapRow(LineChoice, Y)}; }
};

// On a map drawn from the trace headers ("use traceh.coord."), the image
// window of the clicked line lies along that line as the map draws it, its
// frame on the screen it is on, for lines along x and along y.
TEST_F(LineChoiceInProgramTest, ShownProfileLiesAlongItsLineOnTheScreen) {
  WriteLine("EAST.01T", false);
  WriteLine("NORTH.01T", true);
  OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
  program_->DataAnalysisWindow().interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.resize(560, 460);
  QApplication::processEvents();
  QTest::mouseClick(form.UseTraceHeaderCoordinates, Qt::LeftButton, {}, QPoint(6, form.UseTraceHeaderCoordinates->height() / 2));
  QTest::mouseClick(form.ShowOnlyProfile, Qt::LeftButton, {}, QPoint(6, form.ShowOnlyProfile->height() / 2));
  ASSERT_TRUE(form.UseTraceHeaderCoordinates->isChecked());
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  TShowImageForm& image = ProgramImageWindow();

  struct Case {
    const char* name;
    int direction;   // DirectionGroup item
    double x, y;     // a point on the line as the map draws it
    bool alongY;
  };
  const Case cases[] = {{"EAST.01T", 0, kEast + 95, kNorth - 50, false},
                        {"NORTH.01T", 1, kEast + 300, kNorth + 95, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(form.DirectionGroup->Item(c.direction), Qt::LeftButton);
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(c.x, c.y));
    ASSERT_EQ(form.OutputListBox->count(), 1);
    ASSERT_EQ(fs::path(form.OutputListBox->item(0)->text().toStdString()).filename(), c.name);
    QApplication::processEvents();
    ASSERT_TRUE(image.isVisible());
    EXPECT_EQ(image.windowTitle(), "interactive choice file");
    const QRect screen = image.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(image.frameGeometry()))
        << "frame " << image.frameGeometry().x() << "," << image.frameGeometry().y() << " "
        << image.frameGeometry().width() << " x " << image.frameGeometry().height() << " on a screen of "
        << screen.width() << " x " << screen.height();
    // Where the map draws the line's first end on the screen.
    const QPoint lineStart = form.Image1->mapToGlobal(c.alongY ? MapPixel(kEast + 300, kNorth + 190) : MapPixel(kEast, kNorth - 50));
    if (c.alongY) EXPECT_EQ(image.geometry().top() + LineChoice.MapMarginTop, lineStart.y());
    else EXPECT_EQ(image.geometry().left() + LineChoice.MapMarginLeft, lineStart.x());
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  form.close();
}

// The scale arrows of the image window change the picture of the chosen line
// and the scale it shows, up and down.
TEST_F(LineChoiceInProgramTest, ScaleArrowsChangeTheShownProfile) {
  WriteLine("EAST.01T", false);
  OpenRawLine(WriteNanosecondLine("LINE", 8, 16, [](int, int) { return 0.0f; }));
  program_->DataAnalysisWindow().interactivechoice1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  TIntChoiceForm& form = *IntChoiceForm;
  form.resize(560, 460);
  QTest::mouseClick(form.ShowOnlyProfile, Qt::LeftButton, {}, QPoint(6, form.ShowOnlyProfile->height() / 2));
  form.ShowAllLines->click();
  ASSERT_EQ(LineChoice.ListedLineCount, 1);
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, MapPixel(9.5, 0));
  TShowImageForm& image = ProgramImageWindow();
  ASSERT_TRUE(image.isVisible());
  const QImage first = image.Image1->Picture().copy();
  ASSERT_FALSE(first.isNull());
  const QString firstScale = image.PlotscaleEdit->text();

  QTest::mouseClick(image.SpinButton1Up, Qt::LeftButton);
  const QImage up = image.Image1->Picture().copy();
  EXPECT_NE(image.PlotscaleEdit->text(), firstScale);
  EXPECT_NE(up, first) << "up left the picture as it was";
  QTest::mouseClick(image.SpinButton1Down, Qt::LeftButton);
  QTest::mouseClick(image.SpinButton1Down, Qt::LeftButton);
  EXPECT_NE(image.Image1->Picture(), up) << "down left the picture as it was";
  EXPECT_NE(image.Image1->Picture(), first);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  form.close();
}

}  // namespace
