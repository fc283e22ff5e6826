// The import dialog converts what it shows: one file where its mode takes
// one, the texts of its boxes however they were entered, the reader options
// of a format the settings name as choosing the format gives them, and the
// report of a conversion with its list and buttons in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "shell/ImportDialogFixture.h"
#include "shell/WindowFitCheck.h"
#include "support/ImportFixtures.h"

namespace fs = std::filesystem;

namespace {

class ImportDialogAsShownInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    fs::create_directories(Input());
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    return texts;
  }
  // The data files the raw-data folder holds.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT") names.push_back(e.path().filename().string());
    return names;
  }
};

// Mode "no" makes one profile of one file: several names handed back by the
// file dialog (typed into its name field) are refused with a box that names
// the modes that take several files, and nothing is written; the same names
// in "several lines" become a profile each.
TEST_F(ImportDialogAsShownInProgramTest, ModeNoTakesOneFile) {
  WriteFreeRecording(Input() / "LINE1.DAT");
  WriteFreeRecording(Input() / "LINE2.DAT");
  WriteFreeRecording(Input() / "LINE3.DAT");
  Choose("FREE 16BIT");
  TypeFreeCounts();
  const std::vector<fs::path> three = {Input() / "LINE1.DAT", Input() / "LINE2.DAT", Input() / "LINE3.DAT"};
  chooser_->typedNames = true;
  EXPECT_TRUE(ConvertChosen(three).empty());
  ASSERT_FALSE(chooser_->asked.empty());
  EXPECT_EQ(chooser_->asked.back().kind, FileDialogKind::OpenSingle);
  ASSERT_EQ(prompter_->shown.size(), 1u) << "one box";
  const std::string& box = prompter_->shown[0].text;
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
  for (const char* mode : {"\"no\"", "\"combine lines/shots\"", "\"3D-file equidistant\"", "\"several lines\""})
    EXPECT_NE(box.find(mode), std::string::npos) << mode << " in: " << box;
  EXPECT_TRUE(Written().empty());

  Pick(DataImport->ConvSequBox, "several lines");
  const std::vector<vtest::ReadProfile> out = ConvertChosen(three);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_EQ(out.size(), 3u);
  for (const vtest::ReadProfile& p : out) EXPECT_EQ(p.traces, kFreeTraces) << "one recording each, not glued";
}

// A text typed into a box of the dialog counts whether it is confirmed with
// Return, left with Tab or left by clicking "Convert to Vorlen": a name typed
// into the naming box names the profile, a distance unit that is
// none is refused, an emptied time unit is refused, and a format typed into
// the format box is the one converted.
TEST_F(ImportDialogAsShownInProgramTest, TypedBoxTextsCountHoweverTheyAreLeft) {
  enum class Left { Return, Tab, Click };
  WriteFreeRecording(Input() / "FREE.DAT");
  struct Case {
    const char* what;
    QComboBox* TDataImport::*box;
    QString text;
    std::string message;  // empty: converted
  } cases[] = {
      {"a name for the profile", &TDataImport::FileNameSpecBox, QString::fromUtf8("Lößweg7"), ""},
      {"a distance unit that is none", &TDataImport::DistDimBox, "1/METER",
       "distance dimension not specified - please change"},
      {"no time unit", &TDataImport::TimeDimBox, "", "time dimension not specified - please change"},
      {"a format not implemented", &TDataImport::InputFormatBox, "GEOTEL",
       "sorry format GEOTEL is not implemented until now"},
  };
  for (const Case& c : cases) {
    for (const Left left : {Left::Return, Left::Tab, Left::Click}) {
      SCOPED_TRACE(std::string(c.what) +
                   (left == Left::Return ? ", Return" : left == Left::Tab ? ", Tab" : ", a click"));
      Choose("FREE 16BIT");
      Pick(DataImport->FileNameSpecBox, "automatic name");
      TypeFreeCounts();
      QComboBox* box = DataImport->*c.box;
      QLineEdit* edit = box->lineEdit();
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      for (const QChar ch : c.text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
      }
      if (left == Left::Return) {
        QTest::keyClick(edit, Qt::Key_Return);
      } else if (left == Left::Tab) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
      }
      const std::vector<vtest::ReadProfile> profiles = ConvertChosen({Input() / "FREE.DAT"});
      if (c.message.empty()) {
        EXPECT_TRUE(Shown().empty()) << Shown().front();
        const std::vector<std::string> names = Written();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(QString::fromStdString(names[0]).startsWith(c.text, Qt::CaseInsensitive)) << names[0];
        EXPECT_EQ(DataImport->FileNameSpecBox->currentText().toStdString(), "manual input");
        EXPECT_EQ(DataImport->FileNameEdit->text(), c.text);
      } else {
        EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
        EXPECT_TRUE(profiles.empty());
      }
    }
  }
}

// With the format stored in the settings file, a restart shows the reader
// options of SEG-2 ("ignore stringlengths", "ignore blocksize") and
// PS3-Sonne ("ignore 0-delay traces", "read starttime" stored off) as
// choosing the format in the box shows them.
TEST_F(ImportDialogAsShownInProgramTest, AStoredFormatComesBackWithTheOptionsOfChoosingIt) {
  struct Boxes {
    bool marker, traceHeader, startTime;
    bool operator==(const Boxes&) const = default;
  };
  const auto boxes = [] {
    const TDataImport& d = *DataImport;
    return Boxes{d.ReadMarkerEvent->isChecked(), d.ReadTraceHeader->isChecked(), d.ReadStartTimeBoolean->isChecked()};
  };
  const auto restart = [&](const std::string& format) {
    program_.reset();
    TearDown();
    ShellTest::SetUp();
    WriteSettings("[import]\r\ninputformat=" + format + "\r\nread starttime=0\r\n");
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
  };
  for (const char* format : {"SEG2", "PS3-Sonne"}) {
    SCOPED_TRACE(format);
    ASSERT_NO_FATAL_FAILURE(restart("SEGY"));
    Pick(DataImport->InputFormatBox, format);
    const Boxes chosen = boxes();
    EXPECT_FALSE(chosen.startTime) << "stored off";
    ASSERT_NO_FATAL_FAILURE(restart(format));
    ASSERT_EQ(DataImport->InputFormatBox->currentText().toStdString(), format);
    const Boxes restarted = boxes();
    EXPECT_EQ(restarted.marker, chosen.marker);
    EXPECT_EQ(restarted.traceHeader, chosen.traceHeader);
    EXPECT_EQ(restarted.startTime, chosen.startTime);
  }
}

// The report a conversion leaves in the dialog: the dialog stays within
// 1366 x 768 with nothing cut or reached only by scrolling, the list takes a
// good part of it, "close" and "save as" lie in view below the list, and
// "close" gives the dialog back.
TEST_F(ImportDialogAsShownInProgramTest, TheReportShowsInViewWithItsButtons) {
  WriteFreeRecording(Input() / "FREE.DAT");
  Choose("FREE 16BIT");
  TypeFreeCounts();
  ASSERT_EQ(ConvertChosen({Input() / "FREE.DAT"}).size(), 1u) << (Shown().empty() ? "" : Shown().front());
  QApplication::processEvents();
  TDataImport& d = *DataImport;
  ASSERT_TRUE(d.ListBox1->isVisible());
  ASSERT_GT(d.ListBox1->count(), 2);
  for (const std::string& f : WindowFitFindings(&d)) ADD_FAILURE() << f;
  const QRect dialog = d.rect();
  const auto inDialog = [&](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
  const QRect list = inDialog(d.ListBox1);
  EXPECT_TRUE(dialog.contains(list));
  EXPECT_GE(list.height(), d.height() / 3) << "the list, " << list.height() << " of " << d.height() << " px";
  for (QPushButton* b : {d.ExitListBox1, d.SaveListBox1}) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_TRUE(b->isVisible());
    const QRect button = inDialog(b);
    EXPECT_TRUE(dialog.contains(button));
    EXPECT_GE(button.top(), list.bottom()) << "below the list";
  }
  EXPECT_EQ(d.ExitListBox1->text(), "close");
  EXPECT_EQ(d.SaveListBox1->text(), "save as");
  d.ExitListBox1->click();
  EXPECT_FALSE(d.ListBox1->isVisible());
  EXPECT_FALSE(d.ExitListBox1->isVisible());
}

}  // namespace
