// The read-out under the mouse over the example trace preview of the 2D step
// dialog: over a spectrum the frequency with its unit on the first line and
// the bare amplitude on the second; over a trace the amplitude, then the
// time with its unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QListWidget>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/Numbers.h"
#include "processing/OneDProcessingControls.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

class PreviewReadoutInProgramTest : public TraceStepProgramTest {
 protected:
  // The pointer moved over Image to At, no button held.
  static void MoveOver(QWidget* Image, QPoint At) {
    QMouseEvent move(QEvent::MouseMove, QPointF(At), Image->mapToGlobal(QPointF(At)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Image, &move);
  }
};

// Decimals of the first line by size, of the second line by size.
int FirstLineDecimals(double v) {
  const double a = std::fabs(v);
  return a > 1000 ? 1 : a > 100 ? 2 : a > 10 ? 3 : 5;
}
int SecondLineDecimals(double v) {
  const double a = std::fabs(v);
  return a > 1000 ? 1 : a > 10 ? 3 : 5;
}

TEST_F(PreviewReadoutInProgramTest, SpectrumShowsFrequencyThenAmplitude) {
  // 1 ns samples: the spectrum runs from 0 to 500 MHz, top to bottom.
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(6, 256, [](int t, int s) {
                                       return 4000 * std::sin(0.9 * s + t) + 900 * std::sin(0.2 * s);
                                     }));
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    bool preview;  // the preview group's images and read-out list
  } cases[] = {{"remove", &TDataAnalysis::EditTraces, false}, {"AGC-Gain", &TDataAnalysis::Gain1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TTraceInterpolationProcessing& d = Open(line, c.menu);
    Choose(c.step);
    TPreviewImage* spectrum = c.preview ? d.Image7 : d.Image3;
    TPreviewImage* trace = c.preview ? d.Image5 : d.Image1;
    QListWidget* list = c.preview ? d.ShowCoordinates1 : d.ShowCoordinates;
    ASSERT_TRUE(spectrum->isVisible());
    const auto& sc = ExampleImageScales;

    // Near the bottom: close to 500 MHz; a little right of the zero line.
    const QPoint at(12, spectrum->height() - 8);
    MoveOver(spectrum, at);
    const double frequency = (at.y() - double(sc.OriginY[3])) * sc.YUnitsPerPixel[3] + sc.YAtOrigin[3];
    const double amplitude = (at.x() - double(sc.OriginX[3])) * sc.XUnitsPerPixel[3] + sc.XAtOrigin[3];
    ASSERT_GT(frequency, 400);
    ASSERT_LE(frequency, 500);
    EXPECT_EQ(list->item(0)->text().toStdString(), FormatFixed(frequency, 0, FirstLineDecimals(frequency)) + " MHZ");
    EXPECT_EQ(list->item(1)->text().toStdString(), FormatFixed(amplitude, 0, SecondLineDecimals(amplitude)));

    // Over the trace: amplitude, then the time in ns.
    const QPoint on(trace->width() / 2 + 20, 40);
    ASSERT_TRUE(trace->isVisible());
    MoveOver(trace, on);
    const double time = (on.y() - double(sc.OriginY[1])) * sc.YUnitsPerPixel[1] + sc.YAtOrigin[1];
    const double value = (on.x() - double(sc.OriginX[1])) * sc.XUnitsPerPixel[1] + sc.XAtOrigin[1];
    ASSERT_GT(time, 0);
    ASSERT_LT(time, 256);
    EXPECT_EQ(list->item(0)->text().toStdString(), FormatFixed(value, 0, FirstLineDecimals(value)));
    EXPECT_EQ(list->item(1)->text().toStdString(), FormatFixed(time, 0, SecondLineDecimals(time)) + " ns");
  }
}

}  // namespace
