// Movies of profile slides as the recording windows make them, checked by an
// independent decoder (ffmpeg/ffprobe), and the failures of a recording.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/MovieRecording.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/ReaderFaults.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace {

// A radargram-like window picture: wavelets along hyperbolas that move 3
// pixels with each slide, axis numbers and a coloured colour bar.
QImage ProfileSlide(int width, int height, int slide) {
  // The margins need a picture of some size. In the 64 x 48 slides of the failure test, bottom is
  // 18 and top is 20, so the section stays a null image, the colour bar loop does not run, and
  // little more than the axis numbers is left.
  const int plotLeft = 40, plotRight = width - 60, top = 20, bottom = height - 30;
  static QImage section;
  static int sectionHeight = 0;
  // The section is kept between calls and computed again only when the height changes or it is too
  // narrow for the shifted slide. It is 192 pixels wider than the plot, enough for slides up to 64
  // at 3 pixels each.
  if (section.isNull() || sectionHeight != height || section.width() < plotRight - plotLeft + 3 * slide) {
    sectionHeight = height;
    section = QImage(plotRight - plotLeft + 3 * 64, bottom - top, QImage::Format_RGB32);
    for (int x = 0; x < section.width(); ++x)
      for (int y = 0; y < section.height(); ++y) {
        double v = 0;
        for (int h = 0; h < 3; ++h) {
          const double apex = 100.0 + 150.0 * h, cx = 260.0 + 250.0 * h;
          // The depth of the hyperbola at column x: it equals apex at x = cx and grows to both
          // sides. With apex 100, a column 100 pixels from cx gives the root of 10000 + 6000,
          // about 126.
          const double t = std::sqrt(apex * apex + 0.6 * (x - cx) * (x - cx));
          v += std::exp(-0.004 * (y - t) * (y - t)) * std::cos(0.5 * (y - t));
        }
        v += 0.3 * std::sin(0.21 * y + 0.013 * x);
        // Where wavelets and the ripple add up, v can pass 1: v = 1.3 gives 271, which has to be
        // limited to 255.
        const int g = std::clamp(static_cast<int>(128 + 110 * v), 0, 255);
        section.setPixel(x, y, qRgb(g, g, g));
      }
  }
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(QPoint(plotLeft, top), section, QRect(3 * slide, 0, plotRight - plotLeft, bottom - top));
  for (int y = top; y < bottom; ++y) {
    const int c = 255 * (y - top) / (bottom - top);
    painter.setPen(QColor(c, 80, 255 - c));
    painter.drawLine(plotRight + 20, y, plotRight + 39, y);
  }
  painter.setFont(QFont("DejaVu Sans", 8));
  painter.setPen(Qt::black);
  for (int k = 0; k < 10; ++k)
    painter.drawText(plotLeft + k * (plotRight - plotLeft) / 10, height - 10, QString::number(k * 10 + slide));
  // With a one pixel pen, Qt draws a rectangle one pixel wider and higher than its size, so the 1
  // is taken off to keep the frame on the plot's own edge pixels.
  painter.drawRect(plotLeft, top, plotRight - plotLeft - 1, bottom - top - 1);
  return image;
}

// Records movies into a folder of its own and has a script decode them. A recording goes through
// Start, one AddSlide with false that opens the movie at the slide's size, AddSlide with true for
// the slides to be recorded, and Stop. The project directory is pointed at the folder in SetUp,
// before the tests ask MovieFilePath for a file by its bare name.
class MovieRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Dirs.ProjectDirectory = folder_.string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  static QJsonObject Check(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("mpeg_check.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
  std::filesystem::path folder_ = UniqueTempPath("movie");
  ScopedScriptedPrompter prompter_;
};

TEST_F(MovieRecordingTest, ProfileSlidesDecodeWithTheirPicturesAndQuality) {
  const int slides = 21;
  for (bool mjpeg : {true, false}) {
    SCOPED_TRACE(mjpeg ? "MJPEG" : "mixed");
    const auto movie = MovieFilePath(mjpeg ? "intra" : "mixed");
    const auto source = folder_ / "source.rgb";
    std::ofstream rgb(source, std::ios::binary);
    TMovieRecording recording;
    ASSERT_TRUE(recording.Start(movie));
    TMovieSlideOptions options;
    options.MJPEGOnly = mjpeg;
    options.FrequencyIndex = 2;  // 8 Hz
    options.QualityIndex = 1;
    // This call opens the movie and records no picture, so slide 0 is passed again as the first
    // one in the loop; the frame count below is 21 * 3 and does not include it.
    ASSERT_TRUE(recording.AddSlide(ProfileSlide(1000, 613, 0), false, options));
    for (int k = 0; k < slides; ++k) {
      const QImage slide = ProfileSlide(1000, 613, k);
      ASSERT_TRUE(recording.AddSlide(slide, true, options));
      // The movie holds the padded picture, 1008 x 624 for a slide of 1000 x 613, so the source
      // for the comparison is padded alike. Rows are written one at a time because QImage may
      // align them with extra bytes.
      const QImage padded = PadToMacroblocks(slide).convertToFormat(QImage::Format_RGB888);
      for (int y = 0; y < padded.height(); ++y)
        rgb.write(reinterpret_cast<const char*>(padded.constScanLine(y)), padded.width() * 3);
    }
    recording.Stop();
    // Both files must be complete before the script reads them; bytes still in the stream's buffer
    // would be missing from the source.
    rgb.close();
    const QJsonObject r =
        Check({movie.string(), source.string(), std::to_string(slides), std::string("1008"), "624", "2"});
    EXPECT_EQ(r["decode_rc"].toInt(), 0);
    EXPECT_EQ(r["decode_errors"].toString().toStdString(), "");
    EXPECT_EQ(r["codec"].toString().toStdString(), "mpeg1video");
    EXPECT_EQ(r["width"].toInt(), 1008);
    EXPECT_EQ(r["height"].toInt(), 624);
    EXPECT_EQ(r["frames"].toInt(), slides * 3);
    std::vector<int> intra;
    for (const QJsonValue& v : r["intra"].toArray()) intra.push_back(v.toInt());
    std::vector<int> expected;
    // The positions count pictures, not slides, and at 8 Hz a slide takes three of them. The mixed
    // movie has intra pictures at slides 0, 10 and 20, so at 0, 30 and 60; the MJPEG movie has one
    // at the start of every slide.
    for (int k = 0; k < slides; ++k)
      if (mjpeg || k % 10 == 0) expected.push_back(3 * k);
    EXPECT_EQ(intra, expected);
    EXPECT_GE(r["min_psnr"].toDouble(), 30.0) << "mean " << r["mean_psnr"].toDouble();
    std::ifstream in(movie, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    // The length is given because the end code starts with zero bytes, which would otherwise end
    // the string.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\0\0\x01\xB7", 4));
  }
}

TEST_F(MovieRecordingTest, FailuresEndTheRecordingWithACompleteMovie) {
  TMovieSlideOptions mixed;
  mixed.MJPEGOnly = false;
  // A resized window ends the recording as an intra (slide 10) or as a
  // predicted picture (slide 1); the movie keeps its slides and its end code.
  for (int resizedSlide : {1, 10}) {
    SCOPED_TRACE(resizedSlide);
    // Without this, the message of the first pass would satisfy the check in the second.
    prompter_->clear();
    const auto movie = MovieFilePath("resized");
    TMovieRecording recording;
    ASSERT_TRUE(recording.Start(movie));
    ASSERT_TRUE(recording.AddSlide(ProfileSlide(64, 48, 0), false, mixed));
    for (int k = 0; k < resizedSlide; ++k) ASSERT_TRUE(recording.AddSlide(ProfileSlide(64, 48, k), true, mixed));
    EXPECT_FALSE(recording.AddSlide(ProfileSlide(80, 48, 0), true, mixed));
    EXPECT_TRUE(prompter_->sawText(kMpegSizeChangedMessage));
    recording.Stop();
    const QJsonObject r = Check({movie.string()});
    EXPECT_EQ(r["decode_errors"].toString().toStdString(), "");
    // The refused slide adds nothing: one accepted slide leaves 3 pictures, ten leave 30.
    EXPECT_EQ(r["frames"].toInt(), 3 * resizedSlide);
  }

  // Errors of the writer are shown and end the slide step instead of leaving it.
  prompter_->clear();
  TMovieRecording recording;
  ASSERT_TRUE(recording.Start(MovieFilePath("depth")));
  EXPECT_TRUE(recording.AddSlide(ProfileSlide(32, 32, 0), false, mixed));
  EXPECT_FALSE(recording.AddSlide(ProfileSlide(32, 32, 0), false, mixed));  // opened twice
  EXPECT_TRUE(prompter_->sawText(kMpegOpenFailedMessage));
  recording.Stop();

  // A disk that fills: the slide step ends, the stop tells the full disk
  // once and the earlier movie stays.
  const auto movie = MovieFilePath("full");
  // The temporary stream is closed at the end of this statement, so the earlier movie is on disk
  // before the run starts.
  std::ofstream(movie, std::ios::binary) << "earlier movie";
  const vtest::SmallDiskRun run = vtest::RunOnSmallDisk(folder_, 0, [&] {
    TMovieRecording full;
    if (!full.Start(movie)) return;
    bool ended = false;
    // The first call opens the movie and the later ones record. The loop ends at the first refused
    // slide, or after 20 calls if none is refused, which is then reported as a message.
    for (int k = 0; k < 20 && !ended; ++k) ended = !full.AddSlide(ProfileSlide(320, 240, k), k > 0, mixed);
    // Told among the boxes, as the small disk's run reports nothing else.
    if (!ended) ShowErrorOk("the slides went on");
    full.Stop();
    if (full.Recording()) ShowErrorOk("still recording");
  });
  if (run.available) {
    ASSERT_TRUE(run.finished);
    // The list must match as a whole, so a second message about the disk, or one of the two texts
    // shown in the run, fails the test.
    EXPECT_EQ(run.messages, std::vector<std::string>{"disk full: " + movie.string()});
    // The folder as it was: the earlier movie and nothing beside it.
    EXPECT_TRUE(run.files == vtest::FilesBelow(folder_));
  }

  // A slide before the movie was opened, and a file that cannot be created.
  TMovieRecording unopened;
  ASSERT_TRUE(unopened.Start(MovieFilePath("unopened")));
  EXPECT_FALSE(unopened.AddSlide(ProfileSlide(32, 32, 0), true, mixed));
  EXPECT_TRUE(prompter_->sawText(kMpegNotInitializedMessage));
  unopened.Stop();
  const auto missing = folder_ / "no such folder" / "movie.mpg";
  // The stopped recording is used again here; a Start that fails must leave it not recording.
  EXPECT_FALSE(recording.Start(missing));
  EXPECT_TRUE(prompter_->sawText("cannot create file " + missing.string()));
  EXPECT_FALSE(recording.Recording());
}

TEST_F(MovieRecordingTest, FrequencyRepeatsEachSlideAndPaddingReachesTheMacroblockGrid) {
  const struct {
    int index, pictures;
  } cases[] = {{0, 1}, {2, 3}, {5, 24}};
  for (const auto& c : cases) {
    TMovieSlideOptions options;
    options.FrequencyIndex = c.index;
    TMovieRecording recording;
    ASSERT_TRUE(recording.Start(MovieFilePath("rate")));
    ASSERT_TRUE(recording.AddSlide(ProfileSlide(40, 20, 0), false, options));
    ASSERT_TRUE(recording.AddSlide(ProfileSlide(40, 20, 0), true, options));
    // One slide was recorded, so frameCnt is the number of times it was repeated, while ActSlide
    // counts it once. The counters are read while the movie is still open.
    EXPECT_EQ(recording.ActMpg->frameCnt, c.pictures);
    EXPECT_EQ(recording.ActSlide, 1);
    // Sizes are rounded up to multiples of 16: 40 becomes 48 and 20 becomes 32.
    EXPECT_EQ(recording.ActMpg->FrameWidth(), 48);
    EXPECT_EQ(recording.ActMpg->FrameHeight(), 32);
  }
  // A picture already on the grid keeps its size.
  EXPECT_EQ(PadToMacroblocks(QImage(1008, 624, QImage::Format_RGB32)).size(), QSize(1008, 624));
  // 1001 lies above 62 * 16 = 992 and goes to 1008; 613 lies above 38 * 16 = 608 and goes to 624.
  EXPECT_EQ(PadToMacroblocks(QImage(1001, 613, QImage::Format_RGB32)).size(), QSize(1008, 624));
}

}  // namespace
