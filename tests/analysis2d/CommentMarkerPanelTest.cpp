// The comment-marker panel of the 2D window driven offscreen: the creation
// kinds, "move", writing into other profiles and the batch runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <map>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "import/GeometryInputAdapter.h"
#include "platform/BinaryIO.h"
#include "platform/RadioGroup.h"
#include "core/CommentMarkerTable.h"
#include "state/CommentMarkerState.h"
#include "state/LineSlots.h"
#include "state/PickState.h"

namespace {

namespace fs = std::filesystem;

// Both the profile writer and Codes build on these sizes, so the trace length worked out in Codes
// holds only for files made by MarkedProfile.
constexpr int kTraces = 40, kSamples = 60;

// The helpers work on shared program state (Profile, Files, CommentMarkers) as well as on the
// window. MarkedProfile in particular leaves Profile at its defaults, so a test that calls it
// after Open has wiped the primary line's header values from memory.
class CommentMarkerPanelTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override { InstallGeometryInputAdapters(); }

  // A profile of 40 traces with the given marker codes (format 2).
  fs::path MarkedProfile(const fs::path& data, const std::map<int, int16_t>& codes, float increment = 1) {
    fs::create_directories(data.parent_path());
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.distanceIncrement = increment;
    // The keys of codes are trace numbers counted from 1, matching what Codes prints. Traces not
    // in the map keep the Marker the writer gave them.
    o.header = [codes](int t, TTraceRecordWithSamples& h) {
      if (auto it = codes.find(t); it != codes.end()) h.Marker = it->second;
    };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    // Profile is borrowed here to describe the header that WriteParameterFile puts beside the
    // data. The end is the distance of the last trace: 40 traces at 0.5 end at 19.5, not 20.
    Profile.TraceIncrement = increment;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = (kTraces - 1) * increment;
    Profile.StartTime = 0;
    Profile.TimeRange = kSamples;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // Drops the borrowed values so that a test does not mistake them for a header loaded by the
    // window.
    Profile = ProfileState{};
    return data;
  }

  // The primary profile open with the marker editing on.
  fs::path Open(const std::map<int, int16_t>& codes = {}) {
    const fs::path data = MarkedProfile(fixture_.rawData() / "LINE.DAT", codes);
    // The choice has to be in place before the click, which takes its file from it.
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    window_->editcommentmarker1->trigger();
    return data;
  }

  // The marker code of every trace that has one, as "trace:code".
  static std::string Codes(const fs::path& data) {
    std::ifstream in(data, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    // One record is a 156-byte header plus two bytes per sample, 276 bytes here. The loop reads
    // whole records only, so a missing or empty file gives "", the same as a file without markers.
    const size_t size = 156 + 2 * kSamples;
    std::string out;
    for (size_t t = 0; (t + 1) * size <= bytes.size(); ++t) {
      const int16_t code = le::getI16(reinterpret_cast<const uint8_t*>(bytes.data()) + t * size, 28);
      if (code != 0) out += (out.empty() ? "" : " ") + std::to_string(t + 1) + ":" + std::to_string(code);
    }
    return out;
  }

  // The order is that of the table, not sorted by trace, so the expected lists also fix the order
  // in which rows are added.
  static std::vector<int> Traces() {
    std::vector<int> t;
    for (const TCommentMarkerRow& r : CommentMarkers.Rows) t.push_back(r.Trace);
    return t;
  }

  // The mark of a trace's marker on image 1 (its box below the top margin).
  QRgb MarkAt(int trace) {
    // With a trace increment of 1 and a start at 0, trace n lies at distance n - 1. At another
    // increment this would look at the wrong column.
    const QPoint p = PixelOf(trace - 1, 0);
    // The mask removes the alpha byte, which is why the expected colours are masked too.
    return window_->Image[1]->Picture.pixel(p.x(), Slots.PlotMarginTop + 10) & 0xFFFFFF;
  }

  // A real click is used so that the panel's reaction runs, which sets the label, the edit and
  // their enabled state.
  void Kind(int index) { window_->CreateCommentMarkersRadioBox->Item(index)->click(); }
};

TEST_F(CommentMarkerPanelTest, CreationKindsFillTheTableAndDrawTheirMarks) {
  // Distance markers at 0, 10 and 25.
  Open({{1, 1}, {11, 2}, {26, 3}});
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path list = fixture_.root() / "ASCII" / "M.TXT";
  // The first line gives distance 3 with comment "a", hence trace 4. The second has no comment, so
  // trace 11 gets the "construction change" text.
  std::ofstream(list, std::ios::binary) << "3 a\r\n10\r\n";
  Picks.PickList.Picks.assign(2, TPickRecord{});
  Picks.PickList.Pick(1).TraceNumber = 8;
  Picks.PickList.Pick(1).Distance = 7;
  Picks.PickList.Pick(2).TraceNumber = 30;
  Picks.PickList.Pick(2).Distance = 29;
  Picks.PickCount = 2;
  const std::string cc = "construction change";
  // The equidistant case fills the gaps between the distance markers in steps of 4: 5 and 9
  // between 1 and 11, then 15, 19 and 23 between 11 and 26. Each closing marker comes before the
  // rows filled in ahead of it, which explains the unsorted list. In the filenames case the trace,
  // 17, comes from the digits in the name.
  struct Case {
    const char* name;
    int kind;
    const char* label;  // nullptr: label and edit disabled
    const char* edit;
    std::vector<fs::path> chosen;
    bool keep;
    std::vector<int> traces;
    std::vector<std::string> comments;
  } cases[] = {
      {"equidistant 4", 0, "increm.:", "4", {}, false, {1, 11, 5, 9, 26, 15, 19, 23}, {cc, cc, cc, cc, cc, cc, cc, cc}},
      {"ASCII dist.", 1, nullptr, nullptr, {list}, false, {4, 11}, {"a", cc}},
      {"cur. picks from 5", 3, "start no.:", "5", {}, false, {8, 30}, {"5", "6"}},
      {"filenames", 4, "comment:", nullptr, {"/x/IMG_00000017.JPG"}, false, {17}, {"IMG_00000017.JPG"}},
      {"start/end, keep exist.", 5, "start no.:", nullptr, {}, true, {2, 1, 40}, {"old", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommentMarkers.Rows.clear();
    // Every case starts with one row at trace 2 commented "old". It must be gone after a run
    // without "keep existing" and come first in the run with it.
    window_->SetOrRemoveCommentMarker(2, 1);
    window_->EditStringGrid1->item(0, 3)->setText("old");
    window_->CreateCommentMarkersKeepExisting->setChecked(c.keep);
    Kind(c.kind);
    EXPECT_EQ(window_->CreateCommentMarkersEdit->isEnabled(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(window_->CreateCommentMarkersLabel->text().toStdString(), c.label);
    }
    // Without a text of its own, a case runs with whatever choosing the kind left in the edit.
    if (c.edit) window_->CreateCommentMarkersEdit->setText(c.edit);
    if (!c.chosen.empty()) Choose(c.chosen);
    window_->CreateCommentMarkers->click();
    EXPECT_EQ(Traces(), c.traces);
    std::vector<std::string> comments;
    for (const TCommentMarkerRow& r : CommentMarkers.Rows) comments.push_back(r.Comment);
    EXPECT_EQ(comments, c.comments);
    ASSERT_NE(window_->EditStringGrid1->item(0, 0), nullptr);
    // The " x" after the trace number marks a comment marker; a distance marker shows the bare
    // number.
    EXPECT_EQ(window_->EditStringGrid1->item(0, 0)->text().toStdString(), std::to_string(c.traces[0]) + " x");
    EXPECT_EQ(MarkAt(c.traces.back()), qRgb(0, 255, 255) & 0xFFFFFF);
  }
  // The loop ended on kind 5, which leaves the edit empty, while kind 4 brings its own default
  // text.
  EXPECT_EQ(window_->CreateCommentMarkersEdit->text().toStdString(), "");
  Kind(4);
  EXPECT_EQ(window_->CreateCommentMarkersEdit->text().toStdString(), "camera_");
  // Equal traces are pointed out.
  Kind(3);
  // Both picks now sit on trace 8, so the created rows collide.
  Picks.PickList.Pick(2).TraceNumber = 8;
  prompter_->clear();
  window_->CreateCommentMarkers->click();
  EXPECT_TRUE(prompter_->sawText("double markers at the same position found - please check within the table"));
}

// Marker lists of which no line can be read (a ".TAB" table of words, random
// bytes): the reason is shown and the file adds no row.
TEST_F(CommentMarkerPanelTest, AMarkerListWithoutAReadableLineIsRefused) {
  Open();
  fs::create_directories(fixture_.root() / "ASCII");
  struct Case {
    const char* file;
    // A std::string with an explicit length is needed because the second content holds a zero
    // byte; taken as a C string it would end after three bytes.
    std::string content;
  } cases[] = {
      {"WORDS.TAB", "trace distance comment\r\nfirst second third\r\nmore words here\r\n"},
      {"BYTES.TXT", std::string("\xfe\x01\x7f\x00\x9c\r\n\x02\xff", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path list = fixture_.root() / "ASCII" / c.file;
    std::ofstream(list, std::ios::binary) << c.content;
    prompter_->clear();
    CommentMarkers.Rows.clear();
    Kind(1);
    Choose({list});
    window_->CreateCommentMarkers->click();
    // The message names the list, so each pass is tied to its own file.
    EXPECT_TRUE(prompter_->sawText("error during opening Ascii-file " + list.string()));
    EXPECT_TRUE(CommentMarkers.Rows.empty());
  }
}

TEST_F(CommentMarkerPanelTest, MoveShiftsTheRowsByTheIncrement) {
  Open();
  Kind(5);
  window_->CreateCommentMarkers->click();
  // Turns the first row into a distance marker, to show that moving makes it a comment marker
  // again.
  CommentMarkers.Rows[0].Kind = -1;
  CommentMarkers.MarkersChanged = false;
  window_->CreateCommentMarkersEdit->setText("2.5");
  Kind(1);  // disables the edit; "move" takes it back
  // Entered again because choosing a kind can rewrite the edit, as kind 4 does with "camera_".
  window_->CreateCommentMarkersEdit->setText("2.5");
  window_->MoveCommentMarkers->click();
  // The distances 0 and 39 become 2.5 and 41.5. At increment 1 that gives 3.5 and 42.5, cut to
  // traces 3 and 42. The second lies past the last trace, 40, and still stays in the table.
  EXPECT_EQ(Traces(), (std::vector<int>{3, 42}));
  EXPECT_FLOAT_EQ(CommentMarkers.Rows[0].Distance, 2.5f);
  EXPECT_EQ(CommentMarkers.Rows[0].Kind, 1);
  EXPECT_TRUE(CommentMarkers.MarkersChanged);
  EXPECT_TRUE(window_->CreateCommentMarkersEdit->isEnabled());
  EXPECT_EQ(window_->CreateCommentMarkersLabel->text().toStdString(), "increm.:");
  EXPECT_EQ(window_->EditStringGrid1->item(0, 0)->text().toStdString(), "3 x");
  EXPECT_EQ(window_->EditStringGrid1->item(1, 1)->text().toStdString(), "41.5");
  EXPECT_EQ(MarkAt(3), qRgb(0, 255, 255) & 0xFFFFFF);
}

TEST_F(CommentMarkerPanelTest, SaveOn2LinesWritesEveryChosenFileByTraceOrByDistance) {
  const fs::path primary = Open();
  // The second line has half the trace spacing, so trace and distance differ.
  const fs::path second = fixture_.procData() / "LINE2.01T";
  struct Case {
    bool distanceBased;
    // Rows at traces 6 and 13 have distances 5 and 12. By trace they are written to 6 and 13; by
    // distance, at spacing 0.5, to 5 / 0.5 + 1 = 11 and 12 / 0.5 + 1 = 25. The file's own marker
    // 3:4 stays in both.
    const char* codes;
  } cases[] = {{false, "3:4 6:1 13:1"}, {true, "3:4 11:1 25:1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distanceBased);
    // The file is written anew in each pass, otherwise the markers of the first pass would still
    // be in it during the second.
    MarkedProfile(second, {{3, 4}}, 0.5f);
    CommentMarkers.Rows = {{6, 1, 5, ""}, {13, 1, 12, ""}};
    window_->SaveMarkersOn2ProfilebasedOnDistancies->setChecked(c.distanceBased);
    Choose({second});
    prompter_->clear();
    window_->SaveMarkersOn2Profile->click();
    EXPECT_TRUE(prompter_->sawText("save comment markers for all selected files?"));
    EXPECT_EQ(Codes(second), c.codes);
  }
  EXPECT_EQ(Codes(primary), "");
  // The window goes on with the primary line's header.
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 1);
  // "save" asks for the primary file; No leaves it as it was.
  prompter_->answers = {PromptAnswer::No};
  window_->SaveMarkers->click();
  EXPECT_TRUE(prompter_->sawText("save comment markers for file " + primary.string() + "?"));
  EXPECT_EQ(Codes(primary), "");
}

TEST_F(CommentMarkerPanelTest, BatchRunsWriteEachChosenFileAndComeBackToThePrimary) {
  const fs::path primary = Open({{5, 2}});
  const fs::path a = MarkedProfile(fixture_.procData() / "A.01T", {{10, 3}});
  const fs::path b = MarkedProfile(fixture_.procData() / "B.01T", {{20, 4}, {2, 7}});
  window_->BatchCreateCommentMarkers->setChecked(true);
  Kind(5);
  Choose({a, b});
  prompter_->clear();
  window_->CreateCommentMarkers->click();
  // The start and end markers are added with code 1 and the file's own marker keeps its code.
  EXPECT_EQ(Codes(a), "1:1 10:3 40:1");
  EXPECT_EQ(Codes(b), "1:1 2:7 20:4 40:1");
  EXPECT_EQ(Files.DataFileNames[1], primary.string());
  EXPECT_TRUE(prompter_->sawText("you want to reset all comment markers ?"));
  EXPECT_TRUE(CommentMarkers.Rows.empty());
  // "move" in batch moves each file's own markers; distance markers become comment markers.
  window_->CreateCommentMarkersEdit->setText("3");
  Choose({b});
  window_->MoveCommentMarkers->click();
  EXPECT_TRUE(window_->UpdateAllMarkers->isChecked());
  // Traces 1, 2 and 20 move by 3 and lose their old codes 1, 7 and 4 for code 1. Trace 40 would
  // land on 43, beyond the file, and is not written.
  EXPECT_EQ(Codes(b), "4:1 5:1 23:1");
  EXPECT_EQ(Codes(primary), "5:2");
  EXPECT_EQ(Files.DataFileNames[1], primary.string());
}

TEST_F(CommentMarkerPanelTest, LoadDistanceMarkersAndSetCCCommentAddToTheTable) {
  Open({{5, 2}, {9, 7}});
  // Opening a file with markers does not fill the table by itself.
  ASSERT_TRUE(CommentMarkers.Rows.empty());
  window_->LoadDistanceMarkers->click();
  EXPECT_EQ(Traces(), (std::vector<int>{5, 9}));
  EXPECT_EQ(window_->EditStringGrid1->item(1, 0)->text().toStdString(), "9");
  EXPECT_EQ(MarkAt(9), qRgb(255, 255, 255) & 0xFFFFFF);
  const QPoint at = PixelOf(20, 10);
  // The press gives "set CC comment" its position. Distance 20 is to the right of both loaded
  // markers, so the new row is still the third one after sorting.
  window_->Image1MouseDown(1, TMouseButton::Left, at.x(), at.y());
  window_->SetCCComment->click();
  ASSERT_EQ(CommentMarkers.Rows.size(), 3u);
  EXPECT_EQ(CommentMarkers.Rows[0].Comment, "");
  EXPECT_EQ(window_->EditStringGrid1->item(2, 3)->text().toStdString(), "construction change");
  // A comment typed into the grid survives "set CC comment" and "sort table".
  window_->EditStringGrid1->item(2, 3)->setText("pipe");
  window_->SetCCComment->click();
  window_->SortMarkers->click();
  EXPECT_EQ(CommentMarkers.Rows[2].Comment, "pipe");
}

TEST_F(CommentMarkerPanelTest, PressOnTheTraceCellTogglesTheRowKind) {
  Open({{5, 2}, {9, 7}});
  window_->LoadDistanceMarkers->click();
  ASSERT_EQ(Traces(), (std::vector<int>{5, 9}));
  QTableWidget* grid = window_->EditStringGrid1;
  // Column 0 is the trace cell and column 3 the comment.
  const auto editable = [grid](int row, int column) {
    return bool(grid->item(row, column)->flags() & Qt::ItemIsEditable);
  };
  EXPECT_FALSE(editable(0, 0));
  EXPECT_FALSE(editable(0, 3));  // a distance marker has no text
  CommentMarkers.MarkersChanged = false;

  const auto press = [grid](int row) {
    // An item view receives its mouse events on the viewport, and visualItemRect is given in
    // viewport coordinates, so the click has to go there and not to the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
  };
  press(0);
  EXPECT_EQ(CommentMarkers.Rows[0].Kind, 1);
  EXPECT_EQ(grid->item(0, 0)->text().toStdString(), "5 x");
  EXPECT_TRUE(editable(0, 3));
  EXPECT_TRUE(CommentMarkers.MarkersChanged);
  EXPECT_EQ(MarkAt(5), qRgb(0, 255, 255) & 0xFFFFFF);

  // Gives the row a text, so that the next press has something to discard when the row turns back
  // into a distance marker.
  grid->item(0, 3)->setText("pipe");
  press(0);
  EXPECT_EQ(CommentMarkers.Rows[0].Kind, -1);
  EXPECT_EQ(CommentMarkers.Rows[0].Comment, "");
  EXPECT_EQ(grid->item(0, 0)->text().toStdString(), "5");
  EXPECT_EQ(MarkAt(5), qRgb(255, 255, 255) & 0xFFFFFF);
  // Pressing another column changes nothing.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  EXPECT_EQ(CommentMarkers.Rows[1].Kind, -1);

  // Rows beyond 250 keep their kind.
  CommentMarkers.Rows.clear();
  for (int t = 1; t <= 300; ++t) AppendMarkerRow(t, 1, float(t), "c");
  // Rows are counted from 1 here, unlike the grid rows above: 250 is Rows[249], the last one that
  // can be toggled. The result tells whether the kind was changed.
  EXPECT_TRUE(ToggleMarkerRowKind(250));
  EXPECT_FALSE(ToggleMarkerRowKind(251));
  EXPECT_FALSE(ToggleMarkerRowKind(300));
  EXPECT_EQ(CommentMarkers.Rows[299].Kind, 1);
  EXPECT_EQ(CommentMarkers.Rows[249].Kind, -1);
}

}  // namespace
