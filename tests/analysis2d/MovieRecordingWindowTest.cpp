// Filming the 2D window: "create mpeg file" opens the recorder, Record takes
// the shown profile as the first slide, each new profile adds one, Stop
// closes the movie; an independent decoder reads it back.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "AnalysisWindowFixture.h"
#include "output/CreateMPEGFile.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// Adds the recorder's cleanup and two helpers to the analysis window fixture. CreateMPEGFile is a
// global pointer that triggering the menu action fills and closing the 2D window sets back to
// null, so the tests assert on it before they use it.
class MovieRecordingWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  void TearDown() override {
    // The recorder goes before the fixture is torn down. Deleting a null pointer does nothing,
    // which covers a test that ends without a recorder.
    delete CreateMPEGFile;
    AnalysisWindowFixture::TearDown();
  }
  // The period changes the phase shift from trace to trace, so profiles written with different
  // periods give different pictures.
  fs::path Proc(const std::string& name, int period) {
    return WriteProfile(fixture_.procData() / name, 40, 64, [period](int trace, int sample) {
      return float(1000.0 * std::sin(0.3 * sample + trace / double(period)));
    });
  }
  // Output that is not JSON gives an empty object, whose toInt() is 0, so a failed script also
  // shows up in the callers' frame counts. EXPECT is used because ASSERT cannot leave a function
  // that returns a value.
  static QJsonObject Check(const fs::path& movie) {
    const ScriptResult r = RunTestScript("mpeg_check.py", {movie.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
};

TEST_F(MovieRecordingWindowTest, RecordingFourProfilesGivesAMovieOfFourSlides) {
  for (auto [name, period] : {std::pair{"A.01T", 3}, {"B.01T", 5}, {"C.01T", 7}, {"D.01T", 9}}) Proc(name, period);
  Choose({fixture_.procData() / "A.01T"});
  window_->LoadDataClick(TAnalysisSender::procdata1);

  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  EXPECT_TRUE(window_->creatempegfile1->isChecked());
  EXPECT_TRUE(CreateMPEGFile->isVisible());
  EXPECT_TRUE(CreateMPEGFile->MPEGTotalScreen->isEnabled());

  // Record without a name does nothing.
  CreateMPEGFile->MPEGRecord->click();
  // The click itself would press the button down, so a refusal must also leave it up.
  EXPECT_FALSE(CreateMPEGFile->MPEGRecord->isChecked());
  EXPECT_FALSE(CreateMPEGFile->Recording());

  CreateMPEGFile->MPEGFileNameEdit->setText("movie");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  EXPECT_TRUE(CreateMPEGFile->MPEGPlay->isChecked());
  // Record has taken the loaded profile at once, so the counter stands at 1 before any change of
  // profile.
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "1");
  // Three steps lead from A through B and C to D, and each adds a slide: 1 + 3 = 4.
  for (int k = 0; k < 3; ++k) window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_EQ(Files.DataFileNames[1], (fixture_.procData() / "D.01T").string());
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "4");

  // Paused, a new profile adds nothing.
  CreateMPEGFile->MPEGPause->click();
  EXPECT_FALSE(CreateMPEGFile->MPEGPlay->isChecked());
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton19);
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "4");

  CreateMPEGFile->MPEGStop->click();
  EXPECT_FALSE(CreateMPEGFile->Recording());
  EXPECT_FALSE(window_->creatempegfile1->isChecked());
  // Stop hides the recorder but does not free it; the pointer is still used on the next line.
  EXPECT_FALSE(CreateMPEGFile->isVisible());
  EXPECT_FALSE(CreateMPEGFile->MPEGPlay->isEnabled());

  const fs::path movie = fs::path(Dirs.ProjectDirectory) / "movie.mpg";
  const QJsonObject r = Check(movie);
  EXPECT_EQ(r["decode_rc"].toInt(), 0);
  EXPECT_EQ(r["decode_errors"].toString().toStdString(), "");
  EXPECT_EQ(r["codec"].toString().toStdString(), "mpeg1video");
  EXPECT_EQ(r["frames"].toInt(), 4 * 3);  // 8 Hz: three pictures a slide
  // MPEG-1 codes pictures in blocks of 16 by 16 pixels, so both sides must be multiples of 16.
  EXPECT_EQ(r["width"].toInt() % 16, 0);
  EXPECT_EQ(r["height"].toInt() % 16, 0);
  EXPECT_EQ(r["intra"].toArray().size(), 4);  // "MJPEG" is checked at start
}

TEST_F(MovieRecordingWindowTest, ClosingTheWindowEndsTheRecordingAndFreesTheRecorder) {
  Proc("A.01T", 3);
  Choose({fixture_.procData() / "A.01T"});
  window_->LoadDataClick(TAnalysisSender::procdata1);
  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  CreateMPEGFile->MPEGFileNameEdit->setText("closing");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  // Closed without Stop: the movie must still be finished, or the decoder below would report
  // errors or miss pictures.
  window_->close();
  EXPECT_EQ(CreateMPEGFile, nullptr);
  EXPECT_FALSE(window_->creatempegfile1->isChecked());
  const QJsonObject r = Check(fs::path(Dirs.ProjectDirectory) / "closing.mpg");
  EXPECT_EQ(r["decode_errors"].toString().toStdString(), "");
  // Only the slide taken by Record exists, and one slide is three pictures.
  EXPECT_EQ(r["frames"].toInt(), 3);

  // A name that would leave the project folder is refused.
  window_->show();
  // The old recorder went with the closed window, so the menu action has to create a new one.
  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  CreateMPEGFile->MPEGFileNameEdit->setText("../escape");
  CreateMPEGFile->MPEGRecord->click();
  EXPECT_FALSE(CreateMPEGFile->Recording());
  // The name would resolve to the folder above the project, so that is where a stray file would
  // appear.
  EXPECT_FALSE(fs::exists(fs::path(Dirs.ProjectDirectory).parent_path() / "escape.mpg"));
}

TEST_F(MovieRecordingWindowTest, TotalScreenFilmsTheDesktop) {
  Proc("A.01T", 3);
  Choose({fixture_.procData() / "A.01T"});
  window_->LoadDataClick(TAnalysisSender::procdata1);
  window_->creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  // Set before Record, because Record already takes the first slide.
  CreateMPEGFile->MPEGTotalScreen->setChecked(true);
  CreateMPEGFile->MPEGFileNameEdit->setText("desktop");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  CreateMPEGFile->MPEGStop->click();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const QJsonObject r = Check(fs::path(Dirs.ProjectDirectory) / "desktop.mpg");
  // Sizes are rounded up to the next multiple of 16: a height of 1080 gives 1095 / 16 = 68 in
  // integers, times 16 = 1088, while a width of 1920 stays 1920.
  EXPECT_EQ(r["width"].toInt(), (screen.width() + 15) / 16 * 16);
  EXPECT_EQ(r["height"].toInt(), (screen.height() + 15) / 16 * 16);
  EXPECT_EQ(r["frames"].toInt(), 3);
}

}  // namespace
