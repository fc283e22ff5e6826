// The line choice window offscreen: the rectangle zoom, the pick projection
// of the travel-time window, the plane letters and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QClipboard>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QToolButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "geometry/IntChoiceForm.h"
#include "geometry/LineChoiceServices.h"
#include "geometry/LineMap.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PictureFixtures.h"
#include "support/TestApplication.h"

namespace {

// Drives the line choice window offscreen through its handlers, key events and child widgets.
// FormShow takes the caller's kind, sets the mode and range in the global LineChoice and draws the
// map, and closing reports that mode to the services object, which this class records. The tests
// then compare LineChoice, pixels of the map picture and the recorded prompts. MapColumn and
// MapRow turn map coordinates into picture positions, so the pixel checks follow the current
// scale.
class RecordingServices : public LineChoiceServices {
 public:
  void LineChoiceClosed(int32_t Mode) override { closedModes.push_back(Mode); }
  std::vector<int32_t> closedModes;
};

class IntChoiceFormTest : public ::testing::Test {
 protected:
  // The application object must exist before any widget. The recording services go in before the
  // form is built, and the events are processed so that the layout has its final size when a test
  // reads the viewport.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    previous_ = SetLineChoiceServices(&services_);
    form_ = std::make_unique<TIntChoiceForm>();
    form_->resize(900, 600);
    form_->show();
    QApplication::processEvents();
  }
  // The form goes first, while the services it may call are still installed. The previous services
  // return before services_ is destroyed with the fixture, so no dangling pointer stays behind.
  void TearDown() override {
    form_.reset();
    SetLineChoiceServices(previous_);
    ResetProgramState();
  }
  // Picks of the travel-time window: receivers along x at y 10, shots at y 0.
  static void TravelTimePicks() {
    Picks.PickList.Picks.clear();
    // Receivers lie at x = 10, 30, 50, 70 and 90, all shot from x = 50.
    for (int i = 0; i < 5; ++i) {
      TPickRecord p;
      p.ReceiverX = 10 + 20 * i;
      p.ReceiverY = 10;
      p.ShotX = 50;
      p.ShotY = 0;
      p.Tag = i + 1;
      Picks.PickList.Picks.push_back(p);
    }
    // The count is kept apart from the list and has to match its size.
    Picks.PickCount = 5;
  }
  RecordingServices services_;
  LineChoiceServices* previous_ = nullptr;
  std::unique_ptr<TIntChoiceForm> form_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(IntChoiceFormTest, PickProjectionOfTheTravelTimeWindow) {
  TravelTimePicks();
  form_->FormShow(TLineChoiceSender::TravelTimeXYProjection);
  EXPECT_EQ(LineChoice.LineMapMode, 6);
  EXPECT_EQ(form_->windowTitle(), "show pick xy-projection");
  // The range is stored as x minimum, y minimum, x maximum, y maximum. The receivers give 10 to 90
  // in x, and the shots at 0 and receivers at 10 give the range in y.
  EXPECT_DOUBLE_EQ(LineChoice.MapFullRange[0], 10);
  EXPECT_DOUBLE_EQ(LineChoice.MapFullRange[2], 90);
  EXPECT_DOUBLE_EQ(LineChoice.MapFullRange[1], 0);
  EXPECT_DOUBLE_EQ(LineChoice.MapFullRange[3], 10);
  const QImage& map = form_->MapImage();
  // The range is not widened: the last receiver lies on the right edge, outside the picture.
  for (int i = 0; i < 4; ++i) {
    const TPickRecord& p = Picks.PickList.Picks[size_t(i)];
    EXPECT_EQ(map.pixelColor(MapColumn(LineChoice, p.ReceiverX), MapRow(LineChoice, p.ReceiverY)), QColor(Qt::red));
  }
  // The shot square, black.
  EXPECT_EQ(map.pixelColor(MapColumn(LineChoice, 50) - 2, MapRow(LineChoice, 0)), QColor(Qt::black));
  form_->close();
  EXPECT_EQ(services_.closedModes, std::vector<int32_t>{6});
}

TEST_F(IntChoiceFormTest, QuarterZoomEnlargesFourTimes) {
  TravelTimePicks();
  form_->FormShow(TLineChoiceSender::TravelTimeXYProjection);
  const QSize before = form_->MapImage().size();
  const int viewW = form_->ScrollBox1->viewport()->width() - 4, viewH = form_->ScrollBox1->viewport()->height() - 4;
  // High enough that the fourfold enlargement in both directions is not cut down by the limit.
  GlobalSettings.BitmapPixelLimit = 100000000;
  // Arms the rectangle zoom for one drag. ManualZoomArmed is false again once the drag is done.
  form_->SpeedButton6Click();
  const int x0 = 100, y0 = 50, e = before.width() / 4, h = before.height() / 4;
  double mapX0 = 0, mapY0 = 0;
  // The map position under the corner is taken before the zoom, because the scales change with the
  // picture. It is used below to find the same spot in the enlarged one.
  MapPixelToCoordinates(LineChoice, x0, y0, mapX0, mapY0);
  form_->Image1MouseDown(x0, y0);
  form_->Image1MouseMove(x0 + e, y0 + h);
  form_->Image1MouseUp(x0 + e, y0 + h);
  const QSize after = form_->MapImage().size();
  // The rectangle is stretched to fill the viewport, so the whole picture grows by the viewport
  // width over the rectangle width. With a quarter of the width that is four times the viewport.
  EXPECT_NEAR(after.width(), viewW * double(before.width()) / e, 1);
  EXPECT_NEAR(after.height(), viewH * double(before.height()) / h, 1);
  EXPECT_NEAR(double(after.width()) / before.width(), 4, 0.1);
  EXPECT_FALSE(form_->ManualZoomArmed());
  // The corner of the rectangle is scrolled to the top left.
  EXPECT_EQ(form_->ScrollBox1->horizontalScrollBar()->value(), MapColumn(LineChoice, mapX0));
  EXPECT_EQ(form_->ScrollBox1->verticalScrollBar()->value(),
            LineChoice.MapMarginTop + int(std::nearbyint((LineChoice.MapYMax - mapY0) / LineChoice.MapYScale)));
  EXPECT_TRUE(prompter_->shown.empty());

  // Beyond the bitmap limit the picture is made smaller, and the user told.
  GlobalSettings.BitmapPixelLimit = 2 * before.width() * before.height();
  // The zoom wanted here has about 16 times the pixels of the first picture, while the limit
  // allows only twice as many.
  form_->SpeedButton5Click();
  form_->SpeedButton6Click();
  form_->Image1MouseDown(x0, y0);
  // No move event is sent this time: the end of the rectangle comes from the release position
  // alone.
  form_->Image1MouseUp(x0 + e, y0 + h);
  const QSize limited = form_->MapImage().size();
  EXPECT_LE(double(limited.width()) * limited.height(), GlobalSettings.BitmapPixelLimit);
  // The picture is reduced to just under the limit and does not simply fall back to its former
  // size, which would fill only half of it.
  EXPECT_GT(double(limited.width()) * limited.height(), 0.9 * GlobalSettings.BitmapPixelLimit);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "choosen zoom range too small - range has been automatically enlarged");
}

TEST_F(IntChoiceFormTest, PlaneLettersAndEscape) {
  form_->FormShow(TLineChoiceSender::DataAnalysis);
  EXPECT_EQ(form_->windowTitle(), "interactive 2D-line choice");
  EXPECT_EQ(LineChoice.MaxChosenLines, 4);
  // The handler is called directly after setting the index. Item 2 is the Y-Z plane, so the
  // direction items and both map axes have to change their letters.
  form_->PlaneGroup->SetItemIndex(2);
  form_->PlaneGroupClick();
  EXPECT_EQ(form_->DirectionGroup->ItemText(0), "Y-direction");
  EXPECT_EQ(form_->DirectionGroup->ItemText(1), "Z-direction");
  EXPECT_EQ(LineChoice.MapHorizontalAxis, "Y");
  EXPECT_EQ(LineChoice.MapVerticalAxis, "Z");
  QTest::keyClick(form_.get(), Qt::Key_Escape);
  EXPECT_FALSE(form_->isVisible());
  // Escape closes the window the normal way, so the mode is reported as well, here 1 for the data
  // analysis.
  EXPECT_EQ(services_.closedModes, std::vector<int32_t>{1});
}

TEST_F(IntChoiceFormTest, PastedPictureCoversTheMap) {
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QApplication::clipboard()->setImage(picture);
  // Without a map the paste is ignored.
  QTest::keyClick(form_.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(form_->LoadBackgroundBitmap->isChecked());

  TravelTimePicks();
  QTemporaryDir project;
  // A temporary folder stands for the project, so files written there during the test vanish with
  // it.
  Dirs.ProjectDirectory = project.path().toStdString();
  form_->FormShow(TLineChoiceSender::TravelTimeXYProjection);
  QTest::keyClick(form_.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(form_->LoadBackgroundBitmap->isChecked());
  // The picture takes its range from the map, whose largest x is the last receiver at 90.
  EXPECT_EQ(form_->XMaxEdit->text(), "90");
  const QImage& map = form_->MapImage();
  // The point (30, 5) lies between the receivers at y 10 and the shots at y 0, clear of both
  // symbols, so the pasted picture shows through.
  EXPECT_EQ(map.pixelColor(MapColumn(LineChoice, 30), MapRow(LineChoice, 5)), QColor(Qt::green));
}

// A metafile chosen with "Btm" lies under the lines over the map range; the
// ticked "FlipYAxis" shows its top row at the bottom of the map.
TEST_F(IntChoiceFormTest, MetafileBackgroundCoversTheMap) {
  TravelTimePicks();
  QTemporaryDir project;
  Dirs.ProjectDirectory = project.path().toStdString();
  const QString file = project.filePath("MAP.EMF");
  QFile emf(file);
  ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
  emf.write(QuartersEmf());
  emf.close();
  // The map must exist before the picture is loaded, since the picture is spread over the map's
  // range.
  form_->FormShow(TLineChoiceSender::TravelTimeXYProjection);
  ScopedScriptedFileChooser chooser;
  // The answer has to be queued before the click, because the file is asked for while the click is
  // handled.
  chooser->answers.push_back({file.toStdString()});
  form_->LoadBackgroundBitmap->click();
  ASSERT_TRUE(form_->LoadBackgroundBitmap->isChecked());
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
  const LineChoiceState& s = LineChoice;
  // Takes fractions of the map range, with (0, 0) at the lower left, so the checks don't depend on
  // the picture size or the margins.
  auto at = [&](double fx, double fy) {
    return form_->MapImage().pixelColor(MapColumn(s, s.MapXMin + fx * (s.MapXMax - s.MapXMin)),
                                        MapRow(s, s.MapYMin + fy * (s.MapYMax - s.MapYMin)));
  };
  EXPECT_EQ(at(0.1, 0.1), QColor(Qt::green));
  EXPECT_EQ(at(0.1, 0.9), QColor(Qt::red));
  EXPECT_EQ(at(0.4, 0.7), QColor(Qt::red));
  EXPECT_EQ(at(0.8, 0.2), QColor(Qt::blue));
}

// The trace-header table's geometry view lists the loaded slots of the
// primary line's folder by file name (the table's slot count, edited and
// unedited copy) and then counts only the first as loaded.
TEST_F(IntChoiceFormTest, TraceHeaderTableGeometryListsTheSlotsOfThePrimaryFolder) {
  QTemporaryDir project, other;
  const std::string folder = project.path().toStdString() + "/";
  // Slots 1 and 2 share a folder and slot 3 lies in another one. None of the files is ever
  // created, so the listing has to work from the names alone.
  Files.DataFileNames[1] = folder + "DUMMYDAT.DAT";
  Files.DataFileNames[2] = folder + "DUMMYDA1.DAT";
  Files.DataFileNames[3] = other.path().toStdString() + "/ELSE.DAT";
  LineChoice.LoadedLineSlotCount = 2;
  form_->FormShow(TLineChoiceSender::TraceHeaderTabella1);
  EXPECT_EQ(LineChoice.LineMapMode, 7);
  EXPECT_EQ(form_->windowTitle(), "show shot/receiver geometry");
  EXPECT_TRUE(form_->UseTraceHeaderCoordinates->isChecked());
  // With a maximum of 0 this view only shows lines and lets none be chosen.
  EXPECT_EQ(LineChoice.MaxChosenLines, 0);
  EXPECT_EQ(LineChoice.LoadedLineSlotCount, 1);
  ASSERT_EQ(LineChoice.Lines.size(), 2u);
  // The slot order is kept: sorted by name, DUMMYDA1.DAT would come first.
  EXPECT_EQ(LineChoice.Lines[0].Entry, "DUMMYDAT.DAT");
  EXPECT_EQ(LineChoice.Lines[1].Entry, "DUMMYDA1.DAT");
  form_->close();
  ASSERT_FALSE(services_.closedModes.empty());
  EXPECT_EQ(services_.closedModes.back(), 7);
  // The tick belongs to this view only. Left set, it would make a later view take its coordinates
  // from the trace headers.
  EXPECT_FALSE(form_->UseTraceHeaderCoordinates->isChecked());
}

}  // namespace
