// Header boxes and print header files: the record read and written against an
// independent struct script, and the box and page operations.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

#include "output/HeaderBoxes.h"
#include "platform/Prompter.h"
#include "state/PrintSettings.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace {

// Checks the header box functions from both sides: files saved by the program are decoded by a
// Python script, and files encoded by that script are loaded by the program. The functions work on
// the global HeaderBoxes, where ActualHeaderBoxes holds the live set of the page ActualHeaderPage
// and PageHeaderBoxSets holds the sets by page number, counted from 1. The tests set
// PrintPageCount before they call NewPageHeaderBoxSets, then fill the live set and save, load,
// delete or switch pages. Since this state is global, it is reset before each test.
class HeaderBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    folder_ = UniqueTempPath("hea");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string File(const char* name) const { return (folder_ / name).string(); }
  // Runs the script and parses its output as a JSON object. A non-zero exit code is reported as a
  // failure but does not stop the test, and output that is not JSON yields an empty object, so
  // later lookups then read as 0 or empty text.
  static QJsonObject Script(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("header_boxes.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
  // A file of sets with the given box counts, box k of a set at x = 10 * set + k.
  std::string WriteSets(const std::vector<int>& counts, const char* name = "in.hea") {
    QJsonArray sets;
    for (size_t s = 0; s < counts.size(); ++s) {
      QJsonArray boxes;
      // The count is stored as given, but no more than 30 boxes are described, the size of a set.
      // With counts {2, 1}, the boxes get x = 10 and 11 in the first set and x = 20 in the second,
      // so an x value tells which set and box it came from.
      for (int k = 0; k < std::min(counts[s], 30); ++k)
        boxes.append(QJsonObject{{"x", double(10 * (s + 1) + k)}, {"lines", QJsonArray{QJsonObject{{"text", "t"}}}}});
      sets.append(QJsonObject{{"count", counts[s]}, {"boxes", boxes}});
    }
    const std::string file = File(name);
    Script({"write", file, QJsonDocument(sets).toJson(QJsonDocument::Compact).toStdString()});
    return file;
  }
  // Box numbers start at 1 while the array starts at 0, hence the b - 1. Boxes are filled from the
  // first slot, so a second call overwrites the earlier ones, and X equals the box number, which
  // makes later moves visible.
  static void AddLiveBoxes(int n) {
    for (int b = 1; b <= n; ++b) {
      ResetHeaderBox(b);
      HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)].X = float(b);
    }
    HeaderBoxes.ActualHeaderBoxes.Count = n;
  }
  static float LiveX(int b) { return HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)].X; }

  std::filesystem::path folder_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(HeaderBoxesTest, SavedFileReadsBackFieldByField) {
  PrintSettings.PrintPageCount = 1;
  NewPageHeaderBoxSets();
  AddLiveBoxes(3);
  // Index 1 is box 2, so its x is 2 from AddLiveBoxes. The fields get values that differ from one
  // another, so two swapped fields in the record would show up.
  THeaderBox& b = HeaderBoxes.ActualHeaderBoxes.Boxes[1];
  b.Y = 2.5f;
  b.Width = -4;
  b.Height = 0.05f;
  b.PenWidth = 7;
  b.FrameColor = 0x0000FF;
  b.FillColor = 0x00FF00;
  b.Angle = 90;
  b.Transparent = true;
  b.Picture = true;
  b.Lines[0].Text = "Müller";
  b.Lines[0].X = 0.25f;
  b.Lines[0].FontName = std::string(50, 'F');  // longer than its slot
  b.Lines[0].FontSize = 14;
  b.Lines[0].FontStyle = 5;
  b.Lines[0].FontColor = 0x123456;
  b.Lines[5].Text = "/logos/logo.png";
  const std::string file = File("out.hea");
  ASSERT_TRUE(SaveHeaderBoxFile(file));
  // One page is written as one record of fixed size, however many boxes are in use; three pages
  // give three times this size below.
  EXPECT_EQ(std::filesystem::file_size(file), 59404u);
  const QJsonObject o = Script({"read", file});
  const QJsonArray sets = o["sets"].toArray();
  ASSERT_EQ(sets.size(), 1);
  EXPECT_EQ(sets[0]["count"].toInt(), 3);
  const QJsonObject box = sets[0]["boxes"].toArray()[1].toObject();
  EXPECT_EQ(box["x"].toDouble(), 2);
  EXPECT_EQ(box["y"].toDouble(), 2.5);
  EXPECT_EQ(box["width"].toDouble(), -4);
  EXPECT_FLOAT_EQ(float(box["height"].toDouble()), 0.05f);
  EXPECT_EQ(box["pen"].toInt(), 7);
  EXPECT_EQ(box["frame"].toInt(), 0xFF);
  EXPECT_EQ(box["fill"].toInt(), 0xFF00);
  EXPECT_EQ(box["angle"].toInt(), 90);
  EXPECT_EQ(box["transparent"].toInt(), 1);
  EXPECT_EQ(box["picture"].toInt(), 1);
  const QJsonArray lines = box["lines"].toArray();
  EXPECT_EQ(lines[0]["text"].toString(), QString::fromUtf8("Müller"));
  EXPECT_EQ(lines[0]["x"].toDouble(), 0.25);
  // The 50 letters are cut to the 40 that the font name's slot holds.
  EXPECT_EQ(lines[0]["font"].toString().size(), 40);
  EXPECT_EQ(lines[0]["size"].toInt(), 14);
  EXPECT_EQ(lines[0]["style"].toInt(), 5);
  EXPECT_EQ(lines[0]["color"].toInt(), 0x123456);
  EXPECT_EQ(lines[5]["text"].toString(), "/logos/logo.png");
  // A reset box: pen 1, black frame, white opaque fill, the text font.
  const QJsonObject first = sets[0]["boxes"].toArray()[0].toObject();
  EXPECT_EQ(first["pen"].toInt(), 1);
  EXPECT_EQ(first["frame"].toInt(), 0);
  EXPECT_EQ(first["fill"].toInt(), 0xFFFFFF);
  EXPECT_EQ(first["transparent"].toInt(), 0);
  EXPECT_EQ(first["lines"].toArray()[2].toObject()["font"].toString(), ProgramFonts.TextFont.Font.family());
}

TEST_F(HeaderBoxesTest, LoadingFillsThePagesOfThePrint) {
  // Three sets into a two-page print: the third is ignored.
  PrintSettings.PrintPageCount = 2;
  NewPageHeaderBoxSets();
  // The set for page 1 becomes the live one and the set for page 2 is kept under its page number.
  // Box 2 of the first set has x = 10 * 1 + 1 = 11, and box 1 of the second has x = 10 * 2 + 0 =
  // 20.
  ASSERT_TRUE(LoadHeaderBoxFile(WriteSets({2, 1, 5}), false));
  EXPECT_EQ(HeaderBoxes.ActualHeaderPage, 1);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 2);
  EXPECT_EQ(LiveX(2), 11);
  // The page sets are pointers that may be empty, so this must stop the test before the next lines
  // follow the pointer.
  ASSERT_TRUE(HeaderBoxes.PageHeaderBoxSets[2]);
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[2]->Count, 1);
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[2]->Boxes[0].X, 20);
  EXPECT_FALSE(HeaderBoxes.PageHeaderBoxSets[3]);
  // The line fonts follow the loaded records.
  EXPECT_EQ(HeaderBoxes.HeaderBoxFonts[0][0].Font.family(), "Arial");

  // A count beyond 30 and a font name length beyond its slot are cut.
  QJsonArray bad{QJsonObject{{"count", 99},
                             {"boxes", QJsonArray{QJsonObject{
                                           {"lines", QJsonArray{QJsonObject{{"font", "Arial"}, {"font_len", 200}}}}}}}}};
  const std::string file = File("bad.hea");
  Script({"write", file, QJsonDocument(bad).toJson(QJsonDocument::Compact).toStdString()});
  ASSERT_TRUE(LoadHeaderBoxFile(file, false));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 30);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Boxes[0].Lines[0].FontName.size(), 40u);

  EXPECT_FALSE(LoadHeaderBoxFile(File("missing.hea"), false));
  EXPECT_TRUE(prompter_->sawText("error during assigning header-file " + File("missing.hea")));
  // A failed load leaves the live set as it was, here still the 30 boxes of the file before.
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 30);

  // The print dialog's load replaces every page's set.
  ASSERT_TRUE(LoadPageHeaderBoxSets(WriteSets({4}, "one.hea")));
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[1]->Count, 4);
  // Page 2 had a set from the first load; a file with a single set must clear it and not leave the
  // old boxes to be printed.
  EXPECT_FALSE(HeaderBoxes.PageHeaderBoxSets[2]);

  // Also before any layout has counted the pages; page 1's set is then live
  // for the windows that print one page.
  PrintSettings.PrintPageCount = 0;
  ASSERT_TRUE(LoadPageHeaderBoxSets(WriteSets({3, 2}, "two.hea")));
  ASSERT_TRUE(HeaderBoxes.PageHeaderBoxSets[2]);
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[2]->Count, 2);
  EXPECT_EQ(HeaderBoxes.ActualHeaderPage, 1);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 3);
}

TEST_F(HeaderBoxesTest, DeletingAndAddingBoxes) {
  PrintSettings.PrintPageCount = 1;
  NewPageHeaderBoxSets();
  AddLiveBoxes(4);
  // The fonts are held apart from the boxes, with box and line both counted from 0, so [2] belongs
  // to box 3. Deleting box 2 has to move boxes and fonts together, which is why the size 21 is
  // expected at [1] afterwards.
  HeaderBoxes.HeaderBoxFonts[2][0].Font.setPointSize(21);
  DeleteHeaderBox(2);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 3);
  EXPECT_EQ(LiveX(2), 3);
  EXPECT_EQ(LiveX(3), 4);
  EXPECT_EQ(LiveX(4), 0);  // defaults
  EXPECT_EQ(HeaderBoxes.HeaderBoxFonts[1][0].Font.pointSize(), 21);

  // 25 boxes added to 10: the first 20 of the file fill the set.
  AddLiveBoxes(10);
  ASSERT_TRUE(LoadHeaderBoxFile(WriteSets({25}), true));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 30);
  // Boxes 10 and 11 both have x = 10 by coincidence: the first is the live box numbered 10, the
  // second is the file's k = 0 at 10 * 1 + 0. Box 30 is the file's k = 19, so 10 + 19 = 29.
  EXPECT_EQ(LiveX(10), 10);
  EXPECT_EQ(LiveX(11), 10);  // file box 1
  EXPECT_EQ(LiveX(30), 29);  // file box 20
}

TEST_F(HeaderBoxesTest, EachPageKeepsItsSet) {
  PrintSettings.PrintPageCount = 3;
  NewPageHeaderBoxSets();
  AddLiveBoxes(2);
  // Switching stores the live boxes under the page being left and makes the other page's set live.
  // Page 2 starts empty, gets one box, and the return to page 1 must bring back its two.
  SwitchHeaderPage(2);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 0);
  AddLiveBoxes(1);
  SwitchHeaderPage(1);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 2);
  SwitchHeaderPage(4);  // beyond the print
  EXPECT_EQ(HeaderBoxes.ActualHeaderPage, 1);
  // The live set is that of page 1, because the switch to page 4 was ignored, so its two boxes go
  // to page 3, which had none.
  CopyHeaderBoxesToAllPages();
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[3]->Count, 2);
  const std::string file = File("three.hea");
  ASSERT_TRUE(SaveHeaderBoxFile(file));
  EXPECT_EQ(std::filesystem::file_size(file), 3u * 59404u);
}

}  // namespace
