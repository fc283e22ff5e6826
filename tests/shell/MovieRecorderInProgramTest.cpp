// The recorder's own controls as a user sets them while filming the 2D window
// of the running program: the frequency, the quality bar and the "MJPEG" box
// shape the movie an independent decoder reads back; closing the recorder
// window ends the movie.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "output/CreateMPEGFile.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/AnalysisState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

class MovieRecorderInProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
  }
  void TearDown() override {
    delete CreateMPEGFile;
    program_.reset();
    ShellTest::TearDown();
  }
  // ROHDATA/LINE.DAT, opened in slot 1 of the 2D window from the main window.
  TDataAnalysis& OpenLine() {
    project_.MakeCurrentProject();
    const fs::path data = WriteRawLine(
        project_, "LINE",
        {.traces = 40,
         .samples = 60,
         .sample = [](int trace, int sample) { return float(1000.0 * std::sin(0.3 * sample + trace / 3.0)); }});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({data.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    EXPECT_FALSE(Files.DataFileNames[1].empty());
    return program_->DataAnalysisWindow();
  }
  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The 32 bits after each start code of the kind.
  static std::vector<uint32_t> FieldsAfter(const std::string& bytes, char code) {
    std::vector<uint32_t> out;
    const std::string start("\0\0\x01", 3);
    for (size_t at = bytes.find(start + code); at != std::string::npos && at + 8 <= bytes.size();
         at = bytes.find(start + code, at + 4)) {
      uint32_t v = 0;
      for (size_t k = 4; k < 8; ++k) v = (v << 8) | uint8_t(bytes[at + k]);
      out.push_back(v);
    }
    return out;
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
};

TEST_F(MovieRecorderInProgramTest, FrequencyQualityAndMixedCodingShapeTheMovieUntilTheRecorderCloses) {
  TDataAnalysis& w = OpenLine();
  w.creatempegfile1->trigger();
  ASSERT_NE(CreateMPEGFile, nullptr);
  EXPECT_EQ(Analysis.LastActiveWindowCode, 44);
  ASSERT_EQ(CreateMPEGFile->MPEGFrequency[5]->text(), "1 Hz");
  CreateMPEGFile->MPEGFrequency[5]->click();
  CreateMPEGFile->tbQuant->setValue(4);  // quantiser scale 6
  CreateMPEGFile->MJPEGOnly->click();
  ASSERT_FALSE(CreateMPEGFile->MJPEGOnly->isChecked());
  CreateMPEGFile->MPEGFileNameEdit->setText("film");
  CreateMPEGFile->MPEGRecord->click();
  ASSERT_TRUE(CreateMPEGFile->Recording());
  for (int k = 0; k < 10; ++k) w.Plot2->trigger();  // each new picture is a slide
  EXPECT_EQ(CreateMPEGFile->MPEGActSlide->text(), "11");

  // Closing the recorder window ends the recording like Stop.
  CreateMPEGFile->close();
  EXPECT_FALSE(CreateMPEGFile->Recording());
  EXPECT_FALSE(CreateMPEGFile->MPEGRecord->isChecked());
  EXPECT_FALSE(w.creatempegfile1->isChecked());
  w.Plot2->trigger();

  const fs::path movie = FromStoredName(Dirs.ProjectDirectory) / "film.mpg";
  const ScriptResult r = RunTestScript("mpeg_check.py", {movie.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  EXPECT_EQ(o["decode_errors"].toString().toStdString(), "");
  EXPECT_EQ(o["frames"].toInt(), 11 * 24) << "one coded picture and 23 repetitions a slide";
  std::vector<int> intra;
  for (const QJsonValue& v : o["intra"].toArray()) intra.push_back(v.toInt());
  EXPECT_EQ(intra, (std::vector<int>{0, 240})) << "slides 0 and 10 are intra pictures";

  const std::string bytes = Bytes(movie);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\0\0\x01\xB7", 4));
  // Groups: the opening one at 0:00:00 and, slide 10 coming after the first
  // second, a new one timed at its place in the movie, 10 s.
  const std::vector<uint32_t> groups = FieldsAfter(bytes, '\xB8');
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ((groups[0] >> 13) & 63, 0u);
  EXPECT_EQ((groups[1] >> 26) & 31, 0u);
  EXPECT_EQ((groups[1] >> 20) & 63, 0u);
  EXPECT_EQ((groups[1] >> 13) & 63, 10u);
  EXPECT_EQ((groups[1] >> 7) & 63, 0u);
  // Every coded picture's slice carries the quality bar's quantiser; the
  // repetitions carry 1.
  std::vector<uint32_t> scales;
  for (uint32_t v : FieldsAfter(bytes, '\x01')) scales.push_back(v >> 27);
  ASSERT_EQ(scales.size(), 11u * 24u);
  for (size_t k = 0; k < scales.size(); ++k) EXPECT_EQ(scales[k], k % 24 == 0 ? 6u : 1u) << "picture " << k;
}

}  // namespace
