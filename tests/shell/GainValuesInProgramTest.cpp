// The gain values of a line as a user edits them: the 2D window's "Edit
// FileHeader" opens the header editor, its "gain values" button the table of
// the gain curve; END takes the rows, CANCEL and Escape leave them, and the
// header editor's save writes the curve into the line's header.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/FileHeaderWindow.h"
#include "processing/GainValuesWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/ProfileState.h"
#include "support/ModalAnswers.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::array<const char*, 2>>;

class GainValuesInProgramTest : public ProgramProjectTest {
 protected:
  // Runs Act on the modal window of type W once it shows.
  template <class W>
  static void WhenShown(std::function<void(W&)> Act) {
    AnswerNextModalWindowAs<W>(std::move(Act));
  }
  // In the header editor: "gain values", Rows typed from row 1, then Close
  // (END, CANCEL, or Escape while a cell is edited).
  enum class Close { End, Cancel, Escape };
  static void EditGainValues(TFileHeader& Editor, const Rows& Typed, Close How, QString* Caption = nullptr,
                             QString* TimeHeader = nullptr) {
    WhenShown<TGainValuesMenu>([Typed, How, Caption, TimeHeader](TGainValuesMenu& g) {
      if (Caption) *Caption = g.windowTitle();
      if (TimeHeader) *TimeHeader = g.StringGrid1->item(0, 1)->text();
      for (size_t r = 0; r < Typed.size(); ++r)
        for (int c = 0; c < 2; ++c) g.StringGrid1->item(int(r) + 1, c + 1)->setText(Typed[r][size_t(c)]);
      if (How == Close::End) {
        g.EndGainValues->click();
      } else if (How == Close::Cancel) {
        g.CancelGainValues->click();
      } else {
        g.StringGrid1->editItem(g.StringGrid1->item(1, 1));
        QWidget* editor = g.StringGrid1->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        QTest::keyClick(editor ? editor : static_cast<QWidget*>(&g), Qt::Key_Escape);
      }
    });
    Editor.GainValues->click();
  }
};

// Each round: the header editor opened from the menu, "gain values", the
// rows typed and the table closed, then SAVE; the line's header read back.
TEST_F(GainValuesInProgramTest, EndCancelAndEscape) {
  LineSpec shape = HalfMetreLine(3, 16, [](int t, int s) { return float(t + s); });
  shape.adjust = EndsOnX;
  const fs::path line = WriteRawLine(project_, "LINE", shape);
  OpenRawLine(line);
  // The 2D window is up and active before the user goes to its menu.
  QApplication::processEvents();

  struct Stored {
    int32_t count = 0;
    std::array<float, 9> times{}, gains{};
  };
  const auto round = [&](const Rows& Typed, Close How, QString* Caption = nullptr, QString* TimeHeader = nullptr) {
    prompter_->clear();
    WhenShown<TFileHeader>([&](TFileHeader& e) {
      EditGainValues(e, Typed, How, Caption, TimeHeader);
      e.SaveButton->click();
    });
    program_->DataAnalysisWindow().EditFileHeader1->trigger();
    // The editor asks before it saves.
    for (const auto& m : prompter_->shown)
      if (m.text != "you want to save the new fileheader - values") ADD_FAILURE() << m.text;
    // The count at byte 464, the times from byte 968, the gains behind them.
    std::ifstream in(FromStoredName(HeaderFileNameFromDataName(line.string())), std::ios::binary);
    const std::vector<uint8_t> header{std::istreambuf_iterator<char>(in), {}};
    Stored s;
    if (header.size() < 1032) {
      ADD_FAILURE() << "header of " << header.size() << " bytes";
      return s;
    }
    std::memcpy(&s.count, header.data() + 464, 4);
    for (size_t r = 1; r <= 8; ++r) {
      std::memcpy(&s.times[r], header.data() + 968 + 4 * (r - 1), 4);
      std::memcpy(&s.gains[r], header.data() + 1000 + 4 * (r - 1), 4);
    }
    return s;
  };

  QString caption, timeHeader;
  const Stored first = round({{"10", "6"}, {"20", "12"}, {"30", "18"}}, Close::End, &caption, &timeHeader);
  EXPECT_EQ(caption, "GainValues");
  EXPECT_EQ(timeHeader, "time(ns)");
  EXPECT_EQ(first.count, 3);
  EXPECT_EQ(first.times[3], 30.0f);
  EXPECT_EQ(first.gains[2], 12.0f);
  // Row 3 emptied: count 2, point 3 kept; a zero row counts only with a
  // gain; letters in a gain keep the old gain but take the new time.
  const Stored second = round({{"0", "0"}, {"25", "abc"}, {"", ""}}, Close::End);
  EXPECT_EQ(second.count, 2);
  EXPECT_EQ(second.times[3], 30.0f);
  EXPECT_EQ(second.times[2], 25.0f);
  EXPECT_EQ(second.gains[2], 12.0f);
  const Stored third = round({{"0", "6"}, {"", ""}, {"", ""}}, Close::End);
  EXPECT_EQ(third.count, 1) << "the last row with both cells filled";
  EXPECT_EQ(third.gains[1], 6.0f);
  // CANCEL and Escape (also while a cell is edited) store nothing. (The
  // header read for the editor counts up to the last stored point, 3.)
  for (const Close how : {Close::Cancel, Close::Escape}) {
    const Stored after = round({{"99", "99"}}, how);
    EXPECT_EQ(after.times, third.times);
    EXPECT_EQ(after.gains, third.gains);
  }
}

}  // namespace
