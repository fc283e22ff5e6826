// The file header editor of the 3D window edits the 3D file the window holds,
// not the 2D line opened before: its size check, its save and its data
// conversion act on that file, and the window shows the new geometry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileHeaderEditorAnswer.h"
#include "ModalCloser.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "geometry/FileHeaderWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

constexpr int kCubeTraces = 20, kCubeLines = 8, kCubeSamples = 64;

class Window3DHeaderEditorTest : public ProgramProjectTest {
 protected:
  // A 2D line of another size opened and its window closed, then the 3D
  // window with a cube of 8 lines 0.1 m apart.
  void SetUp() override {
    ProgramProjectTest::SetUp();
    line_ = WriteNanosecondLine("LINE1", 30, 100, [](int t, int s) { return float(t * s % 17); });
    OpenRawLine(line_);
    ASSERT_EQ(Files.DataFileNames[1], line_.string());
    program_->DataAnalysisWindow().close();
    QApplication::processEvents();
    cube_ = cubetest::Write3DFile(project_, "WÜRFEL", Recipe(0.1f));
    lineBytes_ = Bytes(line_);
    lineHeaderBytes_ = Bytes(HeaderFileNameFromDataName(line_.string()));
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    w_ = Vor3DAnalysis();
    ASSERT_TRUE(w_);
    chooser_->answers.push_back({cube_});
    QString caption;
    CloseNextModalWindow(caption);
    w_->findChild<QAction*>("rohdata1")->trigger();
    ASSERT_TRUE(Volume3D.Data3DLoaded);
    ASSERT_TRUE(Volume3D.Display3DScroll);
    prompter_->clear();
  }
  void TearDown() override {
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ProgramProjectTest::TearDown();
  }
  static std::string Bytes(const std::filesystem::path& File) { return vtest::ReadWholeFile<std::string>(File); }
  // 8 lines of 20 traces 0.05 m apart, 64 samples of 0.2 ns, from 0, the
  // header as the program's 3D writers leave it.
  static cubetest::Cube3DFileRecipe Recipe(float LineIncrement) {
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(kCubeLines, kCubeTraces));
    recipe.samples = kCubeSamples;
    recipe.traceIncrement = 0.05f;
    recipe.lineIncrement = LineIncrement;
    recipe.timeIncrement = 0.2f;
    recipe.startX = 0;
    recipe.startY = 0;
    recipe.asWritten = true;
    return recipe;
  }
  // File > "Edit FileHeader" with Act run in the editor.
  void EditHeader(const std::function<void(TFileHeader&)>& Act) {
    bool ran = false;
    AnswerFileHeaderEditor(ran, Act);
    w_->findChild<QAction*>("FileHeader1")->trigger();
    ASSERT_TRUE(ran);
  }
  void ExpectLineUntouched() {
    EXPECT_EQ(Bytes(line_), lineBytes_);
    EXPECT_EQ(Bytes(HeaderFileNameFromDataName(line_.string())), lineHeaderBytes_);
  }

  std::filesystem::path line_;
  std::string cube_, lineBytes_, lineHeaderBytes_;
  QPointer<TVor3DAnalysis> w_;
};

// The window system activates the editor when it comes to it: before SAVE is
// clicked, which puts the focus into the first coordinate edit, or after.
// Both ways the header and the window take the increment saved.
TEST_F(Window3DHeaderEditorTest, SaveChecksAndWritesTheCubesHeaderAndTheWindowTakesItsGeometry) {
  const struct {
    bool activatedBeforeSave;
    const char* increment;
    const char* cuts;  // the x-cuts of the window: 20 of them from 0
  } cases[] = {{true, "0.1", ": 20 lines from 0 to 1.9 with 0.1 METER"},
               {false, "0.2", ": 20 lines from 0 to 3.8 with 0.2 METER"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.activatedBeforeSave ? "activated before SAVE" : "activated after SAVE");
    EditHeader([&](TFileHeader& editor) {
      QApplication::setActiveWindow(c.activatedBeforeSave ? editor.window() : nullptr);
      if (c.activatedBeforeSave)
        ASSERT_EQ(QApplication::focusWidget(), editor.XStartEdit);
      else
        ASSERT_FALSE(editor.isActiveWindow());
      EXPECT_EQ(editor.TraceNumberEdit->text(), QString::number(kCubeTraces * kCubeLines));
      editor.TraceIncrementEdit->setText(c.increment);
      editor.SaveButton->click();
    });
    for (const auto& m : prompter_->shown) EXPECT_NE(m.kind, PromptKind::Error) << m.text;
    EXPECT_TRUE(prompter_->sawText("you want to save the new fileheader - values"));
    prompter_->clear();
    ExpectLineUntouched();
    const float increment = std::stof(c.increment);
    // The window shows the cuts of the saved increment.
    const QString info = w_->Image1Info->text();
    EXPECT_TRUE(info.contains(c.cuts)) << info.toStdString();
    EXPECT_DOUBLE_EQ(Cut3D.CutSpacing, double(increment));
    // The header on disk, as the program's reader takes it.
    Files.HeaderFileName = HeaderFileNameFromDataName(cube_);
    ReadParameterFile(1, 1, 0);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, increment);
    EXPECT_EQ(Profile.NumberOfTraces, kCubeTraces * kCubeLines);
    EXPECT_EQ(Profile.NumberOfSamples, kCubeSamples);
  }
}

// A new trace increment typed and its edit left: the ends of the header are
// still those of one line of the cube, 20 traces from 0; the line positions
// across it and every other byte stay as they were read.
TEST_F(Window3DHeaderEditorTest, ANewTraceIncrementKeepsTheEndsOfTheCubesLines) {
  constexpr size_t kTraceIncrementAt = 492, kEndXAt = 572;
  const std::string header = HeaderFileNameFromDataName(cube_);
  const std::string before = Bytes(header);
  EditHeader([](TFileHeader& editor) {
    QApplication::setActiveWindow(&editor);
    editor.TraceIncrementEdit->setFocus(Qt::TabFocusReason);
    editor.TraceIncrementEdit->selectAll();
    QTest::keyClicks(editor.TraceIncrementEdit, "0.1");
    QTest::keyClick(editor.TraceIncrementEdit, Qt::Key_Tab);
    EXPECT_NEAR(editor.XEndEdit->text().toDouble(), 1.9, 1e-6);
    editor.SaveButton->click();
  });
  std::string expected = before;
  vtest::PutReal(expected, kTraceIncrementAt, 0.1);
  vtest::PutReal(expected, kEndXAt, 19 * double(0.1f));
  const std::string after = Bytes(header);
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
  EXPECT_TRUE(w_->Image1Info->text().contains(": 20 lines from 0 to 1.9 with 0.1 METER"))
      << w_->Image1Info->text().toStdString();
}

// A cube whose header has no line increment opens with its trace increment
// for one, told; the header takes that increment and keeps every other byte.
TEST_F(Window3DHeaderEditorTest, ACubeWithoutALineIncrementTakesTheTraceIncrementAlone) {
  constexpr size_t kTraceIncrementAt = 492, kLineIncrementAt = 628;
  const std::string cube = cubetest::Write3DFile(project_, "OHNE_ZEILEN", Recipe(0));
  const std::string header = HeaderFileNameFromDataName(cube);
  vtest::PutHeaderReal(header, kTraceIncrementAt, 0.05);
  std::string expected = Bytes(header);
  chooser_->answers.push_back({cube});
  QString caption;
  CloseNextModalWindow(caption);
  w_->findChild<QAction*>("rohdata1")->trigger();
  EXPECT_TRUE(prompter_->sawText("attention - profile increment = 0 - was set to traceincrement"));
  vtest::PutReal(expected, kLineIncrementAt, double(0.05f));
  const std::string after = Bytes(header);
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
}

// "save data" with a new format converts the cube whose header is shown.
TEST_F(Window3DHeaderEditorTest, SaveDataWithANewFormatConvertsTheCube) {
  EditHeader([](TFileHeader& editor) {
    editor.OutputFormatBox->setCurrentText("new 16 bit integer");
    editor.SaveDataWithNewFormat->click();
  });
  EXPECT_TRUE(prompter_->sawText("you want to save the data using a new dataformat"));
  ExpectLineUntouched();
  EXPECT_EQ(std::filesystem::file_size(cube_), size_t(kCubeTraces * kCubeLines * TraceRecordSizeFor(2, kCubeSamples)));
}

}  // namespace
