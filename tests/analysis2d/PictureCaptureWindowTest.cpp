// The 2D window's picture to the clipboard, to image files and into a movie:
// the part taken, the controls hidden for it and back afterwards, and the
// files read back by Pillow and ffprobe.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AnalysisWindowFixture.h"
#include "analysis2d/WindowCapture.h"
#include "output/CreateMPEGFile.h"
#include "output/MpegWriter.h"
#include "output/PictureFiles.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// Drives the window's own buttons and menu actions on generated profiles and compares the outcome
// with a rectangle that ComputeCaptureRect derives from the live widgets. Profiles are loaded
// first in each test, since the rectangle is measured from the window as it then stands. File
// dialogs take their answers from queues in the fixture, which have to be filled before the action
// is triggered. The movie form is reached through the global CreateMPEGFile, so it outlives a
// single call and is cleared in teardown.
class PictureCaptureWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  // Deleting a null pointer does nothing, so tests that open no movie form pass through here too.
  // Without the reset, a stale address would satisfy the next ASSERT_NE on the global.
  void TearDown() override {
    delete CreateMPEGFile;
    CreateMPEGFile = nullptr;
    AnalysisWindowFixture::TearDown();
  }
  // Writes A.01T, B.01T and so on, 40 traces of 64 samples each, but opens only A; the others lie
  // in the folder for the movie test to step to. The divisor 3 + 2k gives 3, 5, 7, so each profile
  // has a different slope and its own picture.
  void LoadProfiles(int count) {
    for (int k = 0; k < count; ++k) {
      const std::string name = std::string(1, char('A' + k)) + ".01T";
      WriteProfile(fixture_.procData() / name, 40, 64, [k](int trace, int sample) {
        return float(1000.0 * std::sin(0.3 * sample + trace / double(3 + 2 * k)));
      });
    }
    Choose({fixture_.procData() / "A.01T"});
    window_->LoadDataClick(TAnalysisSender::procdata1);
  }
  // The rectangle a copy takes of the window as it stands now.
  TCaptureRect ExpectedCopy(bool movie) const {
    // Vertical positions count from the top of Panel1, not of the window, so a caller must add
    // Panel1's y to get back to window coordinates. No tool panel height is entered, so the result
    // holds only while those panels are closed.
    TCaptureLayout l;
    const int top = window_->Panel1->y();
    l.MovieFrame = movie;
    l.PictureWidth = window_->width();
    l.PictureHeight = window_->height() - top;
    l.Panel1Height = window_->Panel1->height();
    l.HorScrollBarHeight = window_->HorScrollBar[1]->height();
    l.WorkingInfoPanelTop = window_->WorkingInfoPanel->y() - top;
    return ComputeCaptureRect(l);
  }
  // A failed script is reported but does not stop the test: output that is not JSON parses to an
  // empty object, whose numbers then read as 0.
  static QJsonObject Movie(const fs::path& movie) {
    const ScriptResult r = RunTestScript("mpeg_check.py", {movie.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
};

TEST_F(PictureCaptureWindowTest, CopyTakesTheDataAreaWithoutToolPanelsAndRestoresTheControls) {
  LoadProfiles(1);
  // Noted before the copy, because the test asks that each control returns to its earlier state,
  // not that it is visible.
  const bool barShown = !window_->HorScrollBar[1]->isHidden(), infoShown = !window_->WorkingInfo->isHidden();
  // Emptied so that a copy that does nothing cannot pass on an earlier picture.
  QGuiApplication::clipboard()->clear();
  window_->SpeedButton5->click();
  const QImage closed = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  const TCaptureRect r = ExpectedCopy(false);
  ASSERT_EQ(closed.size(), QSize(r.Width, r.Height));
  // Image 1 stands in the copy where it stands in the window.
  const QPoint at = window_->Image[1]->pos() - QPoint(r.Left, window_->Panel1->y() + r.Top);
  const QImage& image1 = window_->Image[1]->Picture;
  for (QPoint p : {QPoint(0, 0), QPoint(image1.width() / 2, image1.height() / 2)}) {
    // The mask drops the alpha byte, which may differ between the two image formats.
    EXPECT_EQ(closed.pixel(at + p) & 0xFFFFFF, image1.pixel(p) & 0xFFFFFF) << p.x() << "," << p.y();
  }
  EXPECT_FALSE(window_->Panel1->isHidden());
  EXPECT_EQ(!window_->HorScrollBar[1]->isHidden(), barShown);
  EXPECT_EQ(!window_->WorkingInfo->isHidden(), infoShown);
  EXPECT_FALSE(window_->SpeedButton5->isChecked());

  // An open tool panel takes its rows off the top; what is below is the same.
  window_->PickPanel->show();
  const int panel = window_->PickPanel->height();
  window_->CopyToClipBoard1->trigger();
  const QImage open = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(open.size(), QSize(closed.width(), closed.height() - panel));
  // QImage equality covers every pixel, so this also shows that opening the panel does not shift
  // the picture below it.
  EXPECT_EQ(open, closed.copy(0, panel, closed.width(), closed.height() - panel));
  EXPECT_FALSE(window_->PickPanel->isHidden());

  // The bitmaps of images 1 and 2 alone.
  window_->Image1ToClipBoard1->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), image1.size());
}

TEST_F(PictureCaptureWindowTest, FileTakesTheFormatOfItsNameOrOfTheChosenFilter) {
  LoadProfiles(1);
  const TCaptureRect r = ExpectedCopy(false);
  const fs::path folder = fs::path(Dirs.ProjectDirectory);
  struct Case {
    std::string answer;
    int filter;
    std::string written, format;
  };
  // The four pic files share filter 1 yet give four formats, so the extension decides. "plain" has
  // none and gets .png from filter 5. Both .bmp names look alike, and there filters 7 and 6 are
  // used.
  for (const Case& c : {Case{"os2.bmp", 7, "os2.bmp", "BMP"}, Case{"win.bmp", 6, "win.bmp", "BMP"},
                        Case{"plain", 5, "plain.png", "PNG"}, Case{"pic.gif", 1, "pic.gif", "GIF"},
                        Case{"pic.tif", 1, "pic.tif", "TIFF"}, Case{"pic.pcx", 1, "pic.pcx", "PCX"},
                        Case{"pic.jpg", 1, "pic.jpg", "JPEG"}}) {
    SCOPED_TRACE(c.answer);
    chooser_->answers.push_back({(folder / c.answer).string()});
    chooser_->filterIndexAnswers.push_back(c.filter);
    window_->CopyToFile1->trigger();
    const fs::path file = folder / c.written;
    ASSERT_TRUE(fs::exists(file));
    const ScriptResult check = RunTestScript("bitmap_check.py", {file.string()});
    ASSERT_EQ(check.exitCode, 0) << check.output;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(check.output)).object();
    EXPECT_EQ(o["format"].toString().toStdString(), c.format);
    EXPECT_EQ(o["size"].toArray()[0].toInt(), r.Width);
    EXPECT_EQ(o["size"].toArray()[1].toInt(), r.Height);
  }
  EXPECT_EQ(chooser_->asked.back().request.Filter, std::string(kPictureFileFilter));
  std::ifstream os2(folder / "os2.bmp", std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(os2)), {});
  ASSERT_GT(b.size(), 14u);
  // A BMP file header takes 14 bytes, so byte 14 is the low byte of the next header's size: 12 for
  // the core header, 40 for the usual Windows one.
  EXPECT_EQ(b[14], 12);  // the OS/2 core header

  // A cancelled dialog writes nothing.
  const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  // Both answer queues were used up by the loop, so this dialog gets no file name.
  window_->CopyToFile1->trigger();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
}

TEST_F(PictureCaptureWindowTest, MovieFramesRepeatByFrequencyAndAResizeEndsTheRecording) {
  LoadProfiles(3);
  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  // With MJPEG off, later frames are predicted from earlier ones, which the single intra frame
  // below depends on.
  CreateMPEGFile->MJPEGOnly->setChecked(false);
  CreateMPEGFile->MPEGFrequency[3]->setChecked(true);  // "4 Hz"
  CreateMPEGFile->MPEGFileNameEdit->setText("scroll");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  // Record has already taken the first slide, so two steps make three.
  for (int k = 0; k < 2; ++k) window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "3");
  // A movie frame keeps the controls; it is taken from below the button bar.
  EXPECT_FALSE(window_->HorScrollBar[1]->isHidden());
  CreateMPEGFile->MPEGStop->click();
  const TCaptureRect frame = ExpectedCopy(true);
  QJsonObject m = Movie(fs::path(Dirs.ProjectDirectory) / "scroll.mpg");
  EXPECT_EQ(m["decode_errors"].toString().toStdString(), "");
  // Three slides, each repeated 6 times at 4 Hz, give 18 frames.
  EXPECT_EQ(m["frames"].toInt(), 3 * 6);
  // MPEG codes blocks of 16 x 16 pixels, so sizes round up to a multiple of 16: a width of 1000
  // becomes 1015 / 16 = 63, times 16 = 1008.
  EXPECT_EQ(m["width"].toInt(), (frame.Width + 15) / 16 * 16);
  EXPECT_EQ(m["height"].toInt(), (frame.Height + 15) / 16 * 16);
  EXPECT_EQ(m["intra"].toArray().size(), 1);

  // A window resized while recording: the next (predicted) slide ends it.
  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  CreateMPEGFile->MPEGFileNameEdit->setText("resized");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  // Both steps exceed 16, so the frame size differs even after rounding up to whole blocks.
  window_->resize(window_->width() + 40, window_->height() + 24);
  window_->FormResize(TAnalysisSender::ShowColorBars);
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton19);
  EXPECT_TRUE(prompter_->sawText(kMpegSizeChangedMessage));
  EXPECT_FALSE(window_->creatempegfile1->isChecked());
  ASSERT_NE(CreateMPEGFile, nullptr);
  EXPECT_FALSE(CreateMPEGFile->Recording());
  EXPECT_FALSE(window_->Panel1->isHidden());
  m = Movie(fs::path(Dirs.ProjectDirectory) / "resized.mpg");
  EXPECT_EQ(m["decode_errors"].toString().toStdString(), "");
  // Only the slide taken at Record is in the file, 6 frames of it; the resized one added nothing.
  // The frequency is not chosen again here, so the count relies on 4 Hz still being in force.
  EXPECT_EQ(m["frames"].toInt(), 6);
}

}  // namespace
