// Copies of the 3D window's picture through the program's composition: the
// colour bar travels on white, the xyz-cuts copy is the three windows on a
// white background, cut where they stand in the form, and an enlarged copy
// leaves the movie frames that follow at the size the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>

#include "ModalCloser.h"
#include "Window3DProgramFixture.h"
#include "output/CreateMPEGFile.h"
#include "platform/FileChooser.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "volume3d/CubeTestSupport.h"

namespace {

constexpr QRgb kWindowBarGrey = qRgb(240, 240, 240);

class Window3DPictureCopyInProgramTest : public Window3DWideTest {
 protected:
  void SetUp() override {
    Window3DWideTest::SetUp();
    if (HasFatalFailure()) return;
    LoadDippingCube();
    QApplication::processEvents();
  }
  static int Count(const QImage& picture, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        n += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }
};

// A user who, when a box comes up while the movie records, presses the
// recorder's "stop".
class StopsTheMovieAtABox : public ScriptedPrompter {
 public:
  void message(PromptKind kind, const std::string& text, PromptButton button) override {
    ScriptedPrompter::message(kind, text, button);
    if (CreateMPEGFile && CreateMPEGFile->Recording()) CreateMPEGFile->MPEGStop->click();
  }
};

// A side of a movie picture: raised to the next multiple of 16.
int MacroblockSide(int Pixels) { return Pixels % 16 == 0 ? Pixels : (Pixels / 16 + 1) * 16; }

}  // namespace

// "File" at scale factor 2, then "&create MPEG-file" and record: the factor
// was the copy's. The movie's slides are the picture the window shows, at
// its own size, one for the start and one per replot; no box comes up, and
// "stop" ends the recording with every slide in the file (read back by
// ffprobe).
TEST_F(Window3DPictureCopyInProgramTest, MovieAfterAnEnlargedCopyRecordsTheShownPicture) {
  const std::filesystem::path copy = project.root() / "copy.png";
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({copy.string()});
    prompter_->inputs.push_back("2");
    w->CopyToFile1->trigger();
  }
  ASSERT_TRUE(std::filesystem::exists(copy)) << "the copy was not written";
  QApplication::processEvents();
  const QSize shown = w->Image[1]->Picture.size();
  ASSERT_FALSE(shown.isEmpty());

  StopsTheMovieAtABox user;
  Prompter* before = SetPrompter(&user);
  w->createMPEGfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  CreateMPEGFile->MPEGFileNameEdit->setText("cube");
  CreateMPEGFile->MPEGRecord->click();
  const bool recording = CreateMPEGFile && CreateMPEGFile->Recording();
  for (int replot = 0; replot < 2 && recording; ++replot) w->PlotButton->click();
  if (CreateMPEGFile && CreateMPEGFile->Recording()) CreateMPEGFile->MPEGStop->click();
  SetPrompter(before);
  std::string said;
  for (const auto& m : user.shown) said += m.text + " | ";
  EXPECT_TRUE(recording) << said;
  EXPECT_TRUE(user.shown.empty()) << said;

  const std::filesystem::path movie = project.root() / "cube.mpg";
  ASSERT_TRUE(std::filesystem::exists(movie));
  const ScriptResult r = RunTestScript("mpeg_check.py", {movie.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  EXPECT_EQ(o["decode_errors"].toString().toStdString(), "");
  // The first slide and two replots, each shown 3 times at "8 Hz".
  EXPECT_EQ(o["frames"].toInt(), 3 * 3);
  EXPECT_EQ(o["width"].toInt(), MacroblockSide(shown.width()));
  EXPECT_EQ(o["height"].toInt(), MacroblockSide(shown.height()));
}

// "ClipBoard" with the colour bars on: the window shows its bar on grey, the
// copy carries it on white at its right edge.
TEST_F(Window3DPictureCopyInProgramTest, CopiedColourBarIsOnWhite) {
  w->ShowColorBars->trigger();
  ASSERT_TRUE(w->ShowColorBars->isChecked());
  QApplication::processEvents();
  const QImage shownBar = w->ColorBarPicture;
  ASSERT_FALSE(shownBar.isNull());
  // The bar's corners are its background.
  const QPoint corners[2] = {QPoint(0, 0), QPoint(shownBar.width() - 1, shownBar.height() - 1)};
  for (const QPoint& p : corners) ASSERT_EQ(shownBar.pixel(p) & 0xFFFFFF, kWindowBarGrey & 0xFFFFFF);
  prompter_->inputs.push_back("1");
  w->CopyToClipboard1->trigger();
  const QImage copy = QApplication::clipboard()->image();
  ASSERT_EQ(copy.width(), w->Image[1]->Picture.width() + shownBar.width() + 20);
  const QPoint bar(copy.width() - shownBar.width(), (copy.height() - shownBar.height()) / 2);
  for (const QPoint& p : corners) EXPECT_EQ(copy.pixel(bar + p) & 0xFFFFFF, 0xFFFFFFu);
  // The bar itself comes along: its darkest colour is in the copy.
  EXPECT_GT(Count(copy, QRect(bar, shownBar.size()), qRgb(0, 0, 0)), 0);
}

// "ClipBoard" in the xyz-cuts mode: no factor is asked; the copy starts
// where the windows start, right of the options, and the form's bare
// background in it is white. The window keeps its own colours.
TEST_F(Window3DPictureCopyInProgramTest, XyzCutsCopyIsTheWindowsOnWhite) {
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  QApplication::processEvents();
  const QColor windowColour = w->palette().color(QPalette::Window);
  ASSERT_NE(windowColour, QColor(Qt::white));
  w->CopyToClipboard1->trigger();
  EXPECT_TRUE(prompter_->inputs.empty());
  const QImage copy = QApplication::clipboard()->image();
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(w->palette().color(QPalette::Window), windowColour);

  const QWidget* options = w->findChild<QScrollArea*>("XYZCutsGroupArea");
  ASSERT_TRUE(options && options->isVisible());
  const int left = options->mapTo(w, QPoint(options->width(), 0)).x();
  const int top = std::min(w->ScrollBox[1]->mapTo(w, QPoint(0, 0)).y(), w->ScrollBox[2]->mapTo(w, QPoint(0, 0)).y());
  ASSERT_EQ(copy.size(), QSize(w->width() - left, w->height() - top));
  // Window 1 lies in the copy where it lies in the form.
  const QPoint at = w->Image[1]->mapTo(w, QPoint(0, 0)) - QPoint(left, top);
  const QRect seen = w->Image[1]->visibleRegion().boundingRect();
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(copy.copy(QRect(at + seen.topLeft(), seen.size())).convertToFormat(QImage::Format_RGB32),
            w->Image[1]->Picture.copy(seen).convertToFormat(QImage::Format_RGB32));
  // Where no control covers the form, the copy is white.
  QWidget* client = w->centralWidget();
  int bare = 0, white = 0;
  for (int y = 0; y < copy.height(); y += 3)
    for (int x = 0; x < copy.width(); x += 3) {
      const QPoint inForm(x + left, y + top);
      const QPoint inClient = client->mapFrom(w, inForm);
      if (!client->rect().contains(inClient) || client->childAt(inClient)) continue;
      ++bare;
      white += (copy.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
  ASSERT_GT(bare, 0);
  EXPECT_EQ(white, bare);
}
