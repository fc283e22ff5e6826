// Copies of the 3D window's picture: the scale factor, the cube scales during
// a copy, image files by extension, and movie frames through the MPEG writer
// read back by ffprobe.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSlider>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "output/MovieRecording.h"
#include "support/PythonScript.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Vor3DMovieServices.h"

namespace {

using PictureCopyTest = window3dtest::Window3DTest;

// Answers the save dialog and notes the cube scales while it is open.
class SnapshotChooser : public FileChooser {
 public:
  // Left null where the cube scales don't matter; scales then keeps its zeros.
  TVor3DAnalysis* window = nullptr;
  // An empty answer plays the cancelled dialog: Accepted is false and no file is returned.
  std::string answer;
  std::array<int, 3> scales{};
  int filter = 1;
  FileDialogResult choose(FileDialogKind, const FileDialogRequest&) override {
    if (window && window->Cube3DOptions) {
      scales = {window->Cube3DOptions->Cube3DScaleXEdit->value(), window->Cube3DOptions->Cube3DScaleYEdit->value(),
                window->Cube3DOptions->Cube3DScaleZEdit->value()};
    }
    FileDialogResult r;
    r.FilterIndex = filter;
    r.Accepted = !answer.empty();
    if (r.Accepted) r.Files = {answer};
    return r;
  }
};

// Factors below one are raised to one, so typing 0.5 must store 1 and copy the picture at the size
// shown on screen.
TEST_F(PictureCopyTest, FactorBelowOneCopiesAtScreenSize) {
  const QSize shown = window->Image[1]->Picture.size();
  prompter->inputs.push_back("0.5");
  window->SpeedButton0Click(T3DCopySender::CopyToClipboard1);
  EXPECT_FLOAT_EQ(Window3D.ClipboardScaleFactor, 1.0f);
  EXPECT_EQ(QApplication::clipboard()->image().size(), shown);
  // A cancelled query copies nothing.
  QApplication::clipboard()->clear();
  // No input is queued this time, which stands for the cancelled query. The clipboard was emptied
  // first, so the picture of the first copy can't be mistaken for a new one.
  window->SpeedButton0Click(T3DCopySender::CopyToClipboard1);
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

// The typed 2.7 is cut to a whole 2 for the cube. While the save dialog is open the scales 3, 3, 1
// must read 6, 6, 2, so the enlargement happens before the file name is asked for; afterwards they
// must be back at 3, 3, 1.
TEST_F(PictureCopyTest, CubeFactorIsWholeAndScalesComeBack) {
  window->SpeedButton19Click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  auto* o = window->Cube3DOptions;
  o->Cube3DScaleXEdit->setValue(3);
  o->Cube3DScaleYEdit->setValue(3);
  o->Cube3DScaleZEdit->setValue(1);
  SnapshotChooser chooser;
  chooser.window = window;
  chooser.answer = (project.root() / "copy.png").string();
  FileChooser* before = SetFileChooser(&chooser);
  prompter->inputs.push_back("2.7");
  window->SpeedButton0Click(T3DCopySender::CopyToFile1);
  // The chooser lives on this test's stack, so the former one goes back before it is destroyed.
  SetFileChooser(before);
  EXPECT_FLOAT_EQ(Window3D.ClipboardScaleFactor, 2.0f);
  EXPECT_EQ(chooser.scales, (std::array<int, 3>{6, 6, 2}));
  EXPECT_EQ(o->Cube3DScaleXEdit->value(), 3);
  EXPECT_EQ(o->Cube3DScaleYEdit->value(), 3);
  EXPECT_EQ(o->Cube3DScaleZEdit->value(), 1);
  QImageReader reader(QString::fromStdString(chooser.answer));
  EXPECT_EQ(reader.format(), "png");
}

TEST_F(PictureCopyTest, FilesByExtension) {
  // The OS/2 bitmap is the seventh filter; the plain name takes the chosen filter's extension.
  const struct {
    const char* name;
    int filter;
    // Name expected on disk; it differs from the typed name for "plain", to which filter 2 adds
    // .gif.
    const char* saved;
  } cases[] = {{"copy.jpg", 1, "copy.jpg"}, {"copy.gif", 2, "copy.gif"}, {"copy.tif", 3, "copy.tif"},
               {"copy.pcx", 4, "copy.pcx"}, {"copy.bmp", 6, "copy.bmp"}, {"os2.bmp", 7, "os2.bmp"},
               {"plain", 2, "plain.gif"}};
  for (const auto& c : cases) {
    SnapshotChooser chooser;
    chooser.answer = (project.root() / c.name).string();
    chooser.filter = c.filter;
    const char* ext = c.saved;
    FileChooser* before = SetFileChooser(&chooser);
    prompter->inputs.push_back("1");
    window->SpeedButton0Click(T3DCopySender::CopyToFile1);
    SetFileChooser(before);
    const std::string saved = (project.root() / c.saved).string();
    ASSERT_TRUE(std::filesystem::exists(saved)) << ext;
    const ScriptResult r = RunTestScript("bitmap_check.py", {saved});
    EXPECT_EQ(r.exitCode, 0) << ext << r.output;
    if (c.filter == 7) {
      // The 12-byte core header of the OS/2 bitmap.
      std::ifstream in(saved, std::ios::binary);
      // The first 14 bytes are the bitmap file header. The information header follows with its own
      // size, lowest byte first, so byte 14 must hold 12.
      char header[18] = {};
      in.read(header, sizeof header);
      EXPECT_EQ(uint8_t(header[14]), 12u);
    }
  }
}

// The recorder's slide step on a real movie file.
class RecordingMovie : public Vor3DMovieServices {
 public:
  TMovieRecording recording;
  TMovieSlideOptions options;
  bool play = false;
  bool Playing() const override { return play; }
  bool AddSlide(const QImage& picture) override {
    const bool ok = recording.AddSlide(picture, play, options);
    return ok;
  }
};

TEST_F(PictureCopyTest, MovieFramesArePaddedIntraEveryTenAndRepeated) {
  RecordingMovie movie;
  Vor3DMovieServices* before = SetVor3DMovieServices(&movie);
  const auto file = project.root() / "movie.mpg";
  ASSERT_TRUE(movie.recording.Start(file));
  movie.options.MJPEGOnly = false;
  movie.options.FrequencyIndex = 3;  // "4 Hz": 5 repeats
  // Neither side is a multiple of 16, so the frame has to be padded: 401 grows to 26 * 16 = 416
  // and 300 to 19 * 16 = 304.
  QImage frame(401, 300, QImage::Format_RGB32);
  frame.fill(Qt::darkGreen);
  window->ShowColorBars->setChecked(false);
  window->Image[1]->SetPicture(frame);
  window->SpeedButton0Click(T3DCopySender::createMPEGfile1);  // opens the movie
  movie.play = true;
  // Enough to reach a third intra picture: slides count from 0, so the last one is slide 20.
  const int slides = 21;
  for (int i = 0; i < slides; ++i) window->SpeedButton0Click(T3DCopySender::createMPEGfile1);
  movie.recording.Stop();
  SetVor3DMovieServices(before);
  const ScriptResult r = RunTestScript("mpeg_check.py", {file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  EXPECT_EQ(o["width"].toInt(), 416);
  EXPECT_EQ(o["height"].toInt(), 304);
  // A slide is written once and repeated 5 times, so 21 slides give 21 * 6 = 126 frames and slide
  // 10 starts at frame 60. The click that opened the movie adds none.
  EXPECT_EQ(o["frames"].toInt(), slides * 6);
  // Slides 0, 10 and 20 are intra pictures; their repeats are not.
  EXPECT_EQ(o["intra"].toArray(), (QJsonArray{0, 60, 120}));
}

}  // namespace
