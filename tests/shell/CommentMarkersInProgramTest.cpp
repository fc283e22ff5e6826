// The comment-marker editing of the 2D window as the program links it: the
// table set up over line 1, markers set and removed with the mouse and
// written into the line with their texts in the project's comment file, and
// the table's own file read back as a marker list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/CommentMarkerState.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMarkerLineTraces = 40, kMarkerLineSamples = 30;

class CommentMarkersInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT, traces 1 m apart from 0, with the given marker codes.
  fs::path WriteLine(const std::map<int, int16_t>& Codes, vtest::SampleGenerator Sample = {}) {
    return WriteRawLine(project_, "LINE",
                        {.traces = kMarkerLineTraces,
                         .samples = kMarkerLineSamples,
                         .sample = std::move(Sample),
                         .header =
                             [Codes](int t, TTraceRecordWithSamples& h) {
                               if (auto it = Codes.find(t); it != Codes.end()) h.Marker = it->second;
                             },
                         .formatCode = 2});
  }
  void WriteCommentFile(const std::string& Text) const {
    std::ofstream(project_.root() / "COMMENT.FIL", std::ios::binary) << Text;
  }
  std::string ReadFile(const fs::path& File) const {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The line open in the 2D window with the marker editing on.
  TDataAnalysis& OpenEditing(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    Window().editcommentmarker1->trigger();
    EXPECT_TRUE(Window().CommentMarkerPanel->isVisible());
    return Window();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  // A press of the left button on image 1 at a distance.
  void PressAt(double Distance) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, 10);
    QWidget* image = Window().Image[1];
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(x, y), image->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(image, &e);
    }
  }
  // "trace:code" of every trace of a format-2 line that has a marker.
  static std::string Codes(const fs::path& Data) {
    std::ifstream in(Data, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t size = 156 + 2 * kMarkerLineSamples;
    std::string out;
    for (size_t t = 0; (t + 1) * size <= bytes.size(); ++t) {
      const int16_t code = le::getI16(reinterpret_cast<const uint8_t*>(bytes.data()) + t * size, 28);
      if (code != 0) out += (out.empty() ? "" : " ") + std::to_string(t + 1) + ":" + std::to_string(code);
    }
    return out;
  }
  static std::vector<int> Traces() {
    std::vector<int> t;
    for (const TCommentMarkerRow& r : CommentMarkers.Rows) t.push_back(r.Trace);
    return t;
  }
  std::string Cell(int Row, int Column) const {
    const QTableWidgetItem* item = Window().EditStringGrid1->item(Row, Column);
    return item ? item->text().toStdString() : std::string("<none>");
  }
};

// Markers of the line come into the table with their texts; one set and one
// removed with the mouse, a text typed: closing the editing asks, and Yes
// writes the table into the line (the distance marker stays, the removed
// comment marker goes) and the new text into the comment file. The next
// editing reads them back.
TEST_F(CommentMarkersInProgramTest, MarkersEditedOnTheImageAreWrittenIntoTheLineOnClosing) {
  WriteCommentFile("pipe\r\ncable\r\n");
  const fs::path line = WriteLine({{5, 2}, {9, 101}, {30, 102}});
  TDataAnalysis& w = OpenEditing(line);
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());
  ASSERT_EQ(Traces(), (std::vector<int>{9, 30}));
  EXPECT_EQ(Cell(0, 0), "9 x");
  EXPECT_EQ(Cell(1, 3), "cable");
  EXPECT_FALSE(CommentMarkers.MarkersChanged);

  w.SetButton->click();
  PressAt(14);
  ASSERT_EQ(Traces(), (std::vector<int>{9, 30, 15}));
  EXPECT_EQ(Cell(2, 0), "15 x");
  EXPECT_NEAR(std::stod(Cell(2, 2)), -15, 0.1) << "from the distance pressed";
  EXPECT_TRUE(CommentMarkers.MarkersChanged);
  w.EditStringGrid1->item(2, 3)->setText("valve");
  w.RemoveButton->click();
  PressAt(27.4);
  ASSERT_EQ(Traces(), (std::vector<int>{9, 15}));
  EXPECT_EQ(Cell(1, 3), "valve");

  prompter_->answers = {PromptAnswer::Yes};
  w.CloseMarkers->click();
  EXPECT_TRUE(prompter_->sawText("comment markers have been change but not saved - save comment markers?"));
  EXPECT_FALSE(w.editcommentmarker1->isChecked());
  EXPECT_FALSE(w.CommentMarkerPanel->isVisible());
  EXPECT_FALSE(w.EditStringGrid1->isVisible());
  EXPECT_FALSE(CommentMarkers.MarkersChanged);
  EXPECT_EQ(Codes(line), "5:2 9:101 15:103");
  EXPECT_EQ(ReadFile(project_.root() / "COMMENT.FIL"), "pipe\r\ncable\r\nvalve\r\n");

  w.editcommentmarker1->trigger();
  ASSERT_EQ(Traces(), (std::vector<int>{9, 15}));
  EXPECT_EQ(CommentMarkers.Rows[1].Comment, "valve");
}

// Switching the editing on makes room for its panel: line 1 is drawn again
// in the smaller image, with the mark of its comment marker, and the pixels
// of the image meet the data where the smaller geometry puts them.
TEST_F(CommentMarkersInProgramTest, SwitchingTheEditingOnDrawsTheLineAgainInTheSmallerImage) {
  WriteCommentFile("pipe\r\n");
  const fs::path line =
      WriteLine({{20, 101}}, [](int trace, int sample) { return 1000.0f * float((trace * 3 + sample) % 17 - 8); });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  TDataAnalysis& w = Window();
  w.rohdata1->trigger();
  const int before = w.Image[1]->height();
  w.editcommentmarker1->trigger();
  QApplication::processEvents();
  const QImage& shown = w.Image[1]->Picture;
  ASSERT_LT(w.Image[1]->height(), before);
  ASSERT_EQ(shown.size(), w.Image[1]->size());
  // Drawn: the data area holds more than the background colour.
  int x = 0, y = 0, top = 0;
  DataToImagePixel(x, top, 1, 5, 0);
  DataToImagePixel(x, y, 1, 5, kMarkerLineSamples - 2);
  EXPECT_GT(y, top);
  EXPECT_LT(y, shown.height());
  std::set<QRgb> colours;
  for (int row = top; row <= y; ++row) colours.insert(shown.pixel(x, row));
  EXPECT_GT(colours.size(), 3u) << "line 1 is not drawn";
  // The comment marker's mark at its trace, in aqua.
  int mx = 0, my = 0;
  DataToImagePixel(mx, my, 1, 19, 0);
  bool aqua = false;
  for (int row = 0; row < shown.height() && !aqua; ++row)
    for (int dx = -2; dx <= 2 && !aqua; ++dx)
      aqua = shown.rect().contains(mx + dx, row) && (shown.pixel(mx + dx, row) & 0xFFFFFF) == 0x00FFFF;
  EXPECT_TRUE(aqua) << "no mark at the marker's trace";
}

// The table floats over the lower right quarter of line 1, with the marker
// editing's help; a press on a trace cell changes the row's kind, and a
// drag with the right button moves the table over the image.
TEST_F(CommentMarkersInProgramTest, TheTableOverLineOneTogglesKindsAndMovesWithTheRightButton) {
  WriteCommentFile("pipe\r\n");
  TDataAnalysis& w = OpenEditing(WriteLine({{9, 101}}));
  QTableWidget* grid = w.EditStringGrid1;
  ASSERT_TRUE(grid->isVisible());
  const QRect i1 = w.Image[1]->geometry();
  const int gw = i1.width() / 2, gh = i1.height() / 2;
  EXPECT_EQ(grid->geometry(), QRect(i1.x() + gw - 1, i1.y() + gh - 1, gw, gh));
  EXPECT_EQ(Analysis.HelpContext, 17500);
  EXPECT_EQ(grid->columnCount(), 4);
  // The numbers' columns as designed, or as wide as their titles; the comment
  // takes the rest of the table's width.
  const int designed[] = {48, 64, 64};
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(grid->columnWidth(c), std::max(designed[c], grid->horizontalHeader()->sectionSizeHint(c))) << c;
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());

  const QPoint cell = grid->visualItemRect(grid->item(0, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(CommentMarkers.Rows[0].Kind, -1);
  EXPECT_EQ(Cell(0, 0), "9");
  EXPECT_EQ(Cell(0, 3), "");
  EXPECT_TRUE(CommentMarkers.MarkersChanged);

  const QPoint start = grid->pos();
  QWidget* port = grid->viewport();
  const auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(port, &e);
  };
  const QPoint from = cell + QPoint(0, 20);
  send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, from + QPoint(-30, -12), Qt::NoButton, Qt::RightButton);
  send(QEvent::MouseButtonRelease, from + QPoint(-30, -12), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(grid->pos(), start + QPoint(-30, -12));
  // The left button only selects.
  const QPoint moved = grid->pos();
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid->pos(), moved);
}

// Equidistant markers between the distance markers at 0, 10 and 25, sorted;
// "reset" with a text removes only the rows of exactly that text; the table
// saved as a marker table and read back as a distance list brings the rows
// back at the traces of their distances.
TEST_F(CommentMarkersInProgramTest, EquidistantSortResetAndTheTableFileReadBack) {
  TDataAnalysis& w = OpenEditing(WriteLine({{1, 1}, {11, 2}, {26, 3}}));
  ASSERT_TRUE(CommentMarkers.Rows.empty());
  w.CreateCommentMarkersRadioBox->Item(0)->click();
  w.CreateCommentMarkersEdit->setText("4");
  w.CreateCommentMarkers->click();
  ASSERT_EQ(Traces(), (std::vector<int>{1, 11, 5, 9, 26, 15, 19, 23}));
  EXPECT_FALSE(CommentMarkers.MarkersChanged);

  w.SortMarkers->click();
  ASSERT_EQ(Traces(), (std::vector<int>{1, 5, 9, 11, 15, 19, 23, 26}));
  EXPECT_EQ(Cell(0, 2), "0");
  EXPECT_EQ(Cell(3, 2), "2");
  EXPECT_EQ(Cell(7, 2), "3") << "the last row's increment too";

  fs::create_directories(project_.root() / "ASCII");
  const fs::path table = project_.root() / "ASCII" / "MARKS.TAB";
  chooser_->answers.push_back({table.string()});
  w.SaveMarkerTable->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "comment marker table (*.tab)|*.tab");
  const std::string text = ReadFile(table);
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "       trace no        distance       increment comment\r\n");
  EXPECT_NE(text.find("\r\n              5  4.000000E+0000  4.000000E+0000 construction change\r\n"),
            std::string::npos)
      << text;

  w.EditStringGrid1->item(1, 3)->setText("pipe");
  w.EditStringGrid1->item(2, 3)->setText("construction change ");
  w.ResetMarkersString->setText("construction change");
  prompter_->answers = {PromptAnswer::Yes};
  w.ResetMarkers->click();
  EXPECT_TRUE(prompter_->sawText("you want to reset all comment markers with text construction change?"));
  ASSERT_EQ(Traces(), (std::vector<int>{5, 9}));
  EXPECT_EQ(CommentMarkers.Rows[0].Kind, 1);
  EXPECT_FLOAT_EQ(CommentMarkers.Rows[1].Distance, 8);

  w.CreateCommentMarkersRadioBox->Item(1)->click();
  chooser_->answers.push_back({table.string()});
  w.CreateCommentMarkers->click();
  EXPECT_EQ(Traces(), (std::vector<int>{1, 5, 9, 11, 15, 19, 23, 26}));
  // The comment is the rest of the line after the blank that separates it.
  EXPECT_EQ(CommentMarkers.Rows[3].Comment, "construction change");
  EXPECT_EQ(Cell(7, 0), "26 x");
}

// The table saved with "save table", read back with "ASCII dist." and
// written into the line, twice over: the texts, the comment file and the
// marker codes stay as they were.
TEST_F(CommentMarkersInProgramTest, ATableFileRoundTripChangesNeitherTextsNorCodes) {
  WriteCommentFile("pipe\r\ncable\r\n");
  const fs::path line = WriteLine({{9, 101}, {30, 102}});
  TDataAnalysis& w = OpenEditing(line);
  fs::create_directories(project_.root() / "ASCII");
  const fs::path table = project_.root() / "ASCII" / "MARKS.TAB";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    chooser_->answers.push_back({table.string()});
    w.SaveMarkerTable->click();
    w.CreateCommentMarkersRadioBox->Item(1)->click();
    chooser_->answers.push_back({table.string()});
    w.CreateCommentMarkers->click();
    ASSERT_EQ(Traces(), (std::vector<int>{9, 30}));
    EXPECT_EQ(CommentMarkers.Rows[0].Comment, "pipe");
    EXPECT_EQ(CommentMarkers.Rows[1].Comment, "cable");
    EXPECT_EQ(Cell(1, 3), "cable");
    prompter_->answers = {PromptAnswer::Yes};
    w.SaveMarkers->click();
    for (const auto& m : prompter_->shown)
      if (m.text.rfind("save comment markers for file ", 0) != 0) ADD_FAILURE() << m.text;
    prompter_->clear();
    EXPECT_EQ(ReadFile(project_.root() / "COMMENT.FIL"), "pipe\r\ncable\r\n");
    EXPECT_EQ(Codes(line), "9:101 30:102");
  }
}

}  // namespace
