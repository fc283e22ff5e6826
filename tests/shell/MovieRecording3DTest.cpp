// Filming the 3D window through the shell's recorder services: the movie item
// opens the recorder, each drawn cut adds a slide while it plays, closing the
// window ends the movie. Without the services the item says it is missing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <filesystem>

#include "output/CreateMPEGFile.h"
#include "shell/MovieServices3D.h"
#include "shell/ShellFixture.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

// Drives the 3D window's movie recording without plotting real cuts: a test puts a plain coloured
// picture into the window and calls the after-plot hook itself. The recorder is reached through
// the global CreateMPEGFile, which the window's movie item fills, so the item must be triggered
// before any recorder control is touched.
class MovieRecording3DTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The test looks for the finished movie in root_, so the project directory has to point there
    // before recording starts.
    Dirs.ProjectDirectory = root_.string();
  }
  void TearDown() override {
    // The QPointer turns null once the window is destroyed, so this also works when a test has
    // closed it already.
    if (window) window->close();
    delete window;
    delete CreateMPEGFile;
    // Deletions still queued by deleteLater run here, before the base fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShellTest::TearDown();
  }
  void Show(const QColor& colour) {
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(colour);
    window->Image[1]->Picture = picture;
    window->AddMovieSlideAfterPlot(1);
  }
  ScopedScriptedPrompter prompter;
  QPointer<TVor3DAnalysis> window;
};

TEST_F(MovieRecording3DTest, DrawnCutsBecomeSlidesUntilTheWindowCloses) {
  ShellMovieServicesFor3DWindow services;
  window = ShowVor3DAnalysis(nullptr);
  ASSERT_TRUE(window);
  Volume3D.Display3DWindows = false;
  window->createMPEGfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  EXPECT_TRUE(window->createMPEGfile1->isChecked());
  EXPECT_FALSE(CreateMPEGFile->MPEGTotalScreen->isEnabled()) << "the whole screen is the 2D window's choice";

  Show(Qt::red);
  EXPECT_FALSE(CreateMPEGFile->Recording()) << "no slide before Record";
  CreateMPEGFile->MPEGFileNameEdit->setText("cube");
  // Record takes a slide itself, so the counter reads 1 before the next Show; green and blue make
  // it 3.
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "1");
  Show(Qt::green);
  Show(Qt::blue);
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "3");

  window->close();
  EXPECT_EQ(CreateMPEGFile, nullptr);
  const ScriptResult r = RunTestScript("mpeg_check.py", {(root_ / "cube.mpg").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  EXPECT_EQ(o["decode_errors"].toString().toStdString(), "");
  // Three slides at three frames each.
  EXPECT_EQ(o["frames"].toInt(), 9);
  // MPEG codes whole 16-pixel macroblocks, so 200 x 150 grows to 13 x 16 = 208 by 10 x 16 = 160.
  EXPECT_EQ(o["width"].toInt(), 208);
  EXPECT_EQ(o["height"].toInt(), 160);
}

}  // namespace
