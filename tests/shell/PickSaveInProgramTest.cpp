// The pick save dialog as the 2D window opens it in the program: picks set
// with the mouse, saved in the borehole formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "picking/PickSaveDialog.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/ProgramProjectFixture.h"
#include "state/PickState.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace fs = std::filesystem;

namespace {

class PickSaveInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    CloseCube3DForm();
    ProgramProjectTest::TearDown();
  }
  static void Click(QWidget* Image, double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, Time);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(x, y), Image->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Image, &e);
    }
  }
  // Two picks on the reflector at 20 ns of a new line `Name`, then the 2D
  // window's "save picks": the dialog open.
  void PickTwiceAndOpenTheSaveDialog(const char* Name) {
    const fs::path line = WriteNanosecondLine(Name, 20, 60, [](int, int s) { return s == 20 ? 1000.0f : 0.0f; });
    TDataAnalysis& w = OpenRawLine(line);
    if (!w.SpeedPick->isChecked()) w.SpeedPick->click();
    for (double distance : {2.0, 3.0}) Click(w.Image[1], distance, 20);
    ASSERT_GE(Picks.PickCount, 2);
    w.SavePick->click();
    ASSERT_TRUE(PickSave && PickSave->isVisible());
  }
  // A straight vertical borehole at (100, 200), one point a metre, x, y and
  // z in their fixed columns behind a numbered label.
  fs::path WriteTrack() const {
    const fs::path track = project_.root() / "BOHR.TXT";
    std::ofstream out(track, std::ios::binary);
    for (int i = 0; i <= 20; ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "%-48d%12.3f%12.3f%10.3f\r\n", i + 1, 100.0, 200.0, -double(i));
      out << line;
    }
    return track;
  }
};

// "3DView" shows the borehole axis and the migrated reflector points that the
// migration has just written.
TEST_F(PickSaveInProgramTest, MigrationShowsAxisAndReflectorsInThe3DView) {
  const fs::path line = WriteNanosecondLine("LINE", 20, 60, [](int, int s) { return s == 20 ? 1000.0f : 0.0f; });
  fs::create_directories(project_.root() / "ASCII");
  TDataAnalysis& w = OpenRawLine(line);
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  for (double distance : {2.0, 2.5, 3.0, 3.5, 4.0}) Click(w.Image[1], distance, 20);
  ASSERT_EQ(Picks.PickCount, 5);

  w.SavePick->click();
  ASSERT_TRUE(PickSave && PickSave->isVisible());
  PickSave->FormatGroup->Item(9)->click();
  PickSave->FileNameEdit->setText("MIG");
  PickSave->GN2VelocityEdit->setText("0.1");
  PickSave->GN3DView->click();
  ASSERT_TRUE(PickSave->GN3DView->isChecked());
  chooser_->answers.push_back({WriteTrack().string()});
  prompter_->clear();
  PickSave->SaveButton->click();

  for (const auto& m : prompter_->shown)
    if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
  const fs::path axis = project_.root() / "ASCII" / "emrbohr.txt", result = project_.root() / "ASCII" / "MIG.GNZ";
  ASSERT_TRUE(fs::exists(axis));
  ASSERT_TRUE(fs::exists(result));
  const auto lines = [](const fs::path& File) {
    std::ifstream in(File);
    int n = 0;
    for (std::string s; std::getline(in, s);) n += !s.empty();
    return n;
  };
  const int points = lines(axis) + lines(result);
  ASSERT_GT(lines(result), 0) << "no reflector migrated";
  TCube3DForm* view = Cube3DForm();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->NrOfPointsFound->text().toInt(), points) << "axis and reflector points marked";
}

// The ASCII exports show the file they wrote in the dialog's list, named as
// it lies on disk: its first line "output on file" and the name with "/".
TEST_F(PickSaveInProgramTest, AsciiExportListingNamesItsFileWithSlashes) {
  const fs::path line = WriteNanosecondLine("LINE", 20, 60, [](int, int s) { return s == 20 ? 1000.0f : 0.0f; });
  fs::create_directories(project_.root() / "ASCII");
  TDataAnalysis& w = OpenRawLine(line);
  w.SpeedPick->click();
  for (double distance : {2.0, 3.0, 4.0}) Click(w.Image[1], distance, 20);
  ASSERT_EQ(Picks.PickCount, 3);
  const struct {
    int format;
    const char* name;
    const char* file;
  } cases[] = {{4, "TOMO2", "TOMO2.TOM"}, {5, "TOMO3", "TOMO3.TOM"}, {3, "COLUMNS", "COLUMNS.PCK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    w.SavePick->click();
    ASSERT_TRUE(PickSave && PickSave->isVisible());
    PickSave->FormatGroup->Item(c.format)->click();
    PickSave->FileNameEdit->setText(c.name);
    prompter_->clear();
    PickSave->SaveButton->click();
    for (const auto& m : prompter_->shown)
      if (m.kind == PromptKind::Error) ADD_FAILURE() << m.text;
    const fs::path written = project_.root() / "ASCII" / c.file;
    ASSERT_TRUE(fs::exists(written));
    ASSERT_TRUE(PickSave->ListBox1->isVisible());
    ASSERT_GE(PickSave->ListBox1->count(), 1);
    EXPECT_EQ(PickSave->ListBox1->item(0)->text().toStdString(), "output on file " + written.string());
    // Closing the list closes the dialog.
    PickSave->ExitListBox1->click();
  }
}

// The object number the dialog offers is the base name of the line's data
// file, at most 8 characters and up to its first "_", and it opens every
// line of the G+N list.
TEST_F(PickSaveInProgramTest, ObjectNumberIsTheDataFileBaseName) {
  fs::create_directories(project_.root() / "ASCII");
  const struct {
    const char* line;
    const char* number;
  } cases[] = {{"SYN", "SYN"}, {"LONGNAME12", "LONGNAME"}, {"BH_12", "BH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(PickTwiceAndOpenTheSaveDialog(c.line));
    EXPECT_EQ(PickSave->GN1ONREdit->text().toStdString(), c.number);
    PickSave->FormatGroup->Item(8)->click();  // "G+N"
    PickSave->FileNameEdit->setText("GNLIST");
    prompter_->clear();
    PickSave->SaveButton->click();
    for (const auto& m : prompter_->shown)
      if (m.kind == PromptKind::Error) ADD_FAILURE() << m.text;
    std::ifstream list(project_.root() / "ASCII" / "GNLIST.GNP");
    std::string first;
    ASSERT_TRUE(std::getline(list, first));
    EXPECT_EQ(first.substr(0, 8), (c.number + std::string(8, ' ')).substr(0, 8));
    if (PickSave->isVisible()) PickSave->CancelButton->click();
    ASSERT_FALSE(PickSave->isVisible());
  }
}

// The G+N list keeps its columns in characters: an object number, direction
// and remark typed with letters beyond ASCII are cut to their fields by
// characters, and every line has its 107 places (one byte each in the file).
TEST_F(PickSaveInProgramTest, GNListFieldsAreCutByCharacters) {
  fs::create_directories(project_.root() / "ASCII");
  ASSERT_NO_FATAL_FAILURE(PickTwiceAndOpenTheSaveDialog("BH1"));
  PickSave->FormatGroup->Item(8)->click();  // "G+N"
  const QString number = QString::fromUtf8("\xC3\xA4B345678901");
  const QString direction = QString::fromUtf8("N\xC3\xB6rdl\xC3\xA4ch"), remark = QString::fromUtf8("W\xC3\xA4nde \xC3\xB6stlich, oben");
  PickSave->GN1ONREdit->setText(number);
  PickSave->GN1RichtungEdit->setText(direction + "," + remark);
  PickSave->FileNameEdit->setText("GNLIST");
  prompter_->clear();
  PickSave->SaveButton->click();
  for (const auto& m : prompter_->shown)
    if (m.kind == PromptKind::Error) ADD_FAILURE() << m.text;
  std::ifstream list(project_.root() / "ASCII" / "GNLIST.GNP", std::ios::binary);
  // The file is Windows-1252: these letters are their Latin-1 bytes.
  auto field = [](const QString& text, int width) { return text.left(width).leftJustified(width).toLatin1().toStdString(); };
  std::string text;
  int lines = 0;
  while (std::getline(list, text)) {
    ++lines;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\r');
    text.pop_back();
    EXPECT_EQ(text.size(), 107u) << text;
    EXPECT_EQ(text.substr(0, 8), field(number, 8));
    EXPECT_EQ(text.substr(56, 6), field(direction, 6));
    EXPECT_EQ(text.substr(62, 12), field(remark, 12));
  }
  EXPECT_EQ(lines, Picks.PickCount);
  if (PickSave->isVisible()) PickSave->CancelButton->click();
}

}  // namespace
