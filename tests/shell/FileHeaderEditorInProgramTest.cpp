// The file header editor as the 2D window opens it over a line whose header
// holds what a user's file holds: a save writes back what the user changed
// and what follows from it, nothing else; a value the program would not open
// is refused before anything is written; what runs while the editor closes or
// is shown again changes nothing the user typed or saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EverydayLineFixture.h"
#include "FileHeaderEditorAnswer.h"
#include "core/TraceFile.h"
#include "geometry/FileHeaderWindow.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Offsets of the reals the cases below look at.
constexpr size_t kTraceIncrementAt = 492, kTimeIncrementAt = 500, kTimeRangeAt = 508, kEndXAt = 572,
                 kNominalFrequencyAt = 620;
constexpr size_t kDataFormatCodeAt = 452;

using vtest::PutReal;
using vtest::RealAt;

std::string Differences(const std::string& A, const std::string& B) {
  return " differs in bytes " + vtest::DifferingRanges(A, B);
}

class FileHeaderEditorInProgramTest : public EverydayLineProgramTest {
 protected:
  // "Edit FileHeader" of the 2D window, Act run in the editor once it is
  // active with the focus in its first coordinate edit, as a user meets it;
  // CANCEL when Act leaves it open.
  void EditHeader(const std::function<void(TFileHeader&)>& Act) {
    bool ran = false;
    AnswerFileHeaderEditor(ran, [&](TFileHeader& editor) {
      QApplication::setActiveWindow(&editor);
      EXPECT_EQ(QApplication::focusWidget(), editor.XStartEdit);
      Act(editor);
    });
    program_->DataAnalysisWindow().EditFileHeader1->trigger();
    ASSERT_TRUE(ran);
  }
  // Text typed over what Edit holds, from the keyboard.
  static void Type(QLineEdit* Edit, const char* Text) {
    Edit->setFocus(Qt::TabFocusReason);
    Edit->selectAll();
    QTest::keyClicks(Edit, QString::fromUtf8(Text));
  }
  static void TypeAndTab(QLineEdit* Edit, const char* Text) {
    Type(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Tab);
  }
  void ExpectNoMessageBut(const std::string& Question) {
    for (const auto& m : prompter_->shown)
      if (m.text != Question) ADD_FAILURE() << m.text;
    prompter_->clear();
  }

};

constexpr char kSaveQuestion[] = "you want to save the new fileheader - values";

// Nothing changed, the focus passed through the coordinates and left in one
// of them when SAVE is clicked: the blank plot mode, "NS", the reals as typed
// (0.05 m, 0.2 ns, a time range of 12.6), the bin size of 0 stay.
TEST_F(FileHeaderEditorInProgramTest, AnUntouchedSaveWritesTheHeaderAsItWasRead) {
  const std::string before = Bytes();
  EditHeader([](TFileHeader& editor) {
    for (QLineEdit* e : {editor.XStartEdit, editor.XEndEdit, editor.YStartEdit}) QTest::keyClick(e, Qt::Key_Tab);
    editor.XEndEdit->setFocus(Qt::TabFocusReason);
    editor.SaveButton->click();
    EXPECT_FALSE(editor.isVisible());
  });
  ExpectNoMessageBut(kSaveQuestion);
  const std::string after = Bytes();
  EXPECT_TRUE(after == before) << Differences(before, after);
}

// A typed value is stored as the number its text names; what the editor
// derives from it when its edit is left may change with it, nothing else.
TEST_F(FileHeaderEditorInProgramTest, ATypedValueIsStoredAsItsTextNamesIt) {
  const struct {
    const char* field;
    QLineEdit* TFileHeader::*edit;
    const char* text;
    size_t offset;
    double stored;
    std::vector<size_t> derived;  // the reals that follow from it
  } cases[] = {
      {"time increment", &TFileHeader::TimeIncrementEdit, "0.1", kTimeIncrementAt, 0.1, {}},
      // With "FixTraceIncrement" off the increment follows the coordinates.
      {"x end", &TFileHeader::XEndEdit, "2.1", kEndXAt, 2.1, {kTraceIncrementAt}},
      // The coordinates follow the increment; their routine sets the time range too.
      {"trace increment", &TFileHeader::TraceIncrementEdit, "0.1", kTraceIncrementAt, 0.1, {kEndXAt, kTimeRangeAt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    vtest::WriteEverydayLine(line_);
    const std::string before = Bytes();
    EditHeader([&](TFileHeader& editor) {
      TypeAndTab(editor.*c.edit, c.text);
      editor.SaveButton->click();
    });
    ExpectNoMessageBut(kSaveQuestion);
    const std::string after = Bytes();
    EXPECT_EQ(RealAt(after, c.offset), c.stored);
    std::string expected = before;
    PutReal(expected, c.offset, c.stored);
    for (size_t d : c.derived) PutReal(expected, d, RealAt(after, d));
    EXPECT_TRUE(after == expected) << Differences(expected, after);
  }
  // What followed: 21 increments of 0.1 from 0.
  EXPECT_NEAR(RealAt(Bytes(), kEndXAt), 2.1, 1e-6);
}

// A value the program's opening refuses is refused by SAVE with the same
// message; the header stays as it was and the editor open with the value.
TEST_F(FileHeaderEditorInProgramTest, AHeaderTheProgramWouldNotOpenIsNotWritten) {
  const std::string before = Bytes();
  const struct {
    QLineEdit* TFileHeader::*edit;
    const char* text;
    const char* shown;  // the value taken, as the program writes numbers
    const char* refused;
  } cases[] = {
      {&TFileHeader::StartTimeEdit, "1e38", "1E38", "starttime 1E38"},
      {&TFileHeader::TimeIncrementEdit, "1e37", "1E37", "timeincrement 1E37"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EditHeader([&](TFileHeader& editor) {
      TypeAndTab(editor.*c.edit, c.text);
      editor.SaveButton->click();
      EXPECT_TRUE(editor.isVisible());
      EXPECT_EQ((editor.*c.edit)->text().toStdString(), c.shown);
    });
    ASSERT_EQ(prompter_->shown.size(), 2u);
    EXPECT_EQ(prompter_->shown[1].kind, PromptKind::Error);
    EXPECT_EQ(prompter_->shown[1].text, std::string(c.refused) + " in parameterfile " + ShownName(header_));
    prompter_->clear();
    EXPECT_TRUE(Bytes() == before) << Differences(before, Bytes());
  }
}

// "save data" and "batch save data" rewrite the line in 16-bit integers: its
// header gets the new format code and keeps every other byte as it was read.
TEST_F(FileHeaderEditorInProgramTest, ANewDataFormatChangesTheFormatCodeAlone) {
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch save data" : "save data");
    vtest::WriteEverydayLine(line_);
    const std::string before = Bytes();
    if (batch) chooser_->answers.push_back({line_.string()});
    EditHeader([&](TFileHeader& editor) {
      editor.OutputFormatBox->setCurrentText("new 16 bit integer");
      (batch ? editor.BatchSaveDataWithNewFormat : editor.SaveDataWithNewFormat)->click();
      EXPECT_EQ(editor.ActDataFormat->text().toStdString(), "actual dataformat: new 16 bit integer");
    });
    ExpectNoMessageBut(batch ? "" : "you want to save the data using a new dataformat");
    EXPECT_EQ(fs::file_size(line_), size_t(22 * TraceRecordSizeFor(2, 64)));
    std::string expected = before;
    vtest::PutValue<int32_t>(expected, kDataFormatCodeAt, 2);
    const std::string after = Bytes();
    EXPECT_TRUE(after == expected) << Differences(expected, after);
  }
}

// A value typed and the program minimised and restored: the window system's
// show leaves what the user typed, and SAVE stores it.
TEST_F(FileHeaderEditorInProgramTest, ARestoreFromMinimisedKeepsWhatTheUserTyped) {
  EditHeader([](TFileHeader& editor) {
    Type(editor.NominalFrequencyEdit, "250");
    editor.showMinimized();
    editor.showNormal();
    EXPECT_EQ(editor.NominalFrequencyEdit->text().toStdString(), "250");
    editor.SaveButton->click();
  });
  EXPECT_EQ(RealAt(Bytes(), kNominalFrequencyAt), 250);
}

// CANCEL with a coordinate typed and the focus still in its edit: the
// program-wide header stays the file's, which the 2D window goes on with.
TEST_F(FileHeaderEditorInProgramTest, CancelLeavesTheCurrentHeaderAsTheFileHoldsIt) {
  EditHeader([](TFileHeader& editor) {
    Type(editor.XEndEdit, "3");
    editor.CancelButton->click();
    // The window system takes the activation from the editor that went,
    // and the edit holding the focus loses it.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(Profile.EndX, 1.05);
    EXPECT_EQ(Profile.TraceIncrement, 0.05f);
  });
}

}  // namespace
