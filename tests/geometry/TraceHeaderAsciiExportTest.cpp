// The trace-header ASCII export: places of the free layout, the lines it
// writes, every n-th trace, the batches and the layout file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <filesystem>

#include "GeometryFixture.h"
#include "geometry/TraceHeaderAsciiExport.h"
#include "geometry/TraceHeaderAsciiWindow.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "support/TestApplication.h"
#include "state/GeometryState.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// The exports in these tests land in the ASCII folder of the project, so the fixture creates it up
// front; DstLayoutAndOpenFailures removes it again to make opening the output fail.
class TraceHeaderAsciiExportTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    std::filesystem::create_directories(project.root() / "ASCII");
  }
  // Does what a click on a field box amounts to. The places are worked out from the change in the
  // flags, so UpdateAsciiExportPlaces has to follow each single tick; setting several flags first
  // would lose their order.
  static void Tick(int Field, bool On) {
    TraceHeaderAscii.Ticked[size_t(Field)] = On;
    UpdateAsciiExportPlaces();
  }
  std::string Output(const std::string& Name) { return Bytes((project.root() / "ASCII" / Name).string()); }
};

// A place is the 1-based column of a field in the output line, and 0 means not exported. Ticking
// fields 3, 2 and 6 gives places 1, 2 and 3; unticking field 2 closes the gap, so field 6 moves
// from place 3 to 2.
TEST_F(TraceHeaderAsciiExportTest, PlacesFollowTheOrderOfTicking) {
  Tick(4 - 1, true);  // "shot x-pos"
  Tick(2, true);      // "Distance"
  Tick(6, true);      // "rec. x-pos"
  EXPECT_EQ(TraceHeaderAscii.Places[3], 1);
  EXPECT_EQ(TraceHeaderAscii.Places[2], 2);
  EXPECT_EQ(TraceHeaderAscii.Places[6], 3);
  Tick(2, false);
  EXPECT_EQ(TraceHeaderAscii.Places[2], 0);
  EXPECT_EQ(TraceHeaderAscii.Places[6], 2);
  EXPECT_EQ(TraceHeaderAscii.AsciiExportFieldCount, 2);
  ResetAsciiExportFields();
  EXPECT_EQ(TraceHeaderAscii.AsciiExportFieldCount, 0);
  EXPECT_EQ(TraceHeaderAscii.Places[6], 0);
}

TEST_F(TraceHeaderAsciiExportTest, FreeLayoutLinesOfEveryNthTrace) {
  WriteProfile("A", 12, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = 1.5;
    h.ShotX = -t;
    // Trace 9 is one of those written when each third trace is exported, so its -3 shows how a
    // negative marker is set in its column.
    h.Marker = int16_t(t == 9 ? -3 : 0);
  });
  Tick(1, true);
  Tick(2, true);
  // Separator 2 puts a comma between the columns and 1, used further down, a blank. The widths
  // stay the same: 6 characters for the trace number, 1 for the separator and 14 for the distance
  // make the 21.
  TraceHeaderAscii.Separator = 2;
  TraceHeaderAscii.FileName = "out.txt";
  ASSERT_TRUE(ExportPrimaryTraceHeaders());
  const std::string text = Output("out.txt");
  const std::string twelve = "    12,      1.500000\r\n";
  EXPECT_EQ(twelve.size(), 23u);  // 21 characters and the line end
  EXPECT_EQ(text.substr(text.size() - twelve.size()), twelve);

  TraceHeaderAscii.NthTrace = 3;
  // Field 13 is ticked before field 3, so the marker stands before shot x in the expected lines:
  // the order of ticking decides, not the field number.
  Tick(13, true);
  Tick(3, true);
  TraceHeaderAscii.Separator = 1;
  ASSERT_TRUE(ExportPrimaryTraceHeaders());
  EXPECT_EQ(Output("out.txt"),
            "     3       1.500000              0      -3.000000\r\n"
            "     6       1.500000              0      -6.000000\r\n"
            "     9       1.500000             -3      -9.000000\r\n"
            "    12       1.500000              0     -12.000000\r\n");
  // NthTrace is still 3 after the reset, so 12 traces give four line ends.
  ResetAsciiExportFields();
  ASSERT_TRUE(ExportPrimaryTraceHeaders());
  EXPECT_EQ(Output("out.txt"), "\r\n\r\n\r\n\r\n");  // nothing ticked: empty lines
}

// Covers the fixed layout, then three ways an export can be refused: a data file that is not
// there, a name with a folder part, and a missing output folder.
TEST_F(TraceHeaderAsciiExportTest, DstLayoutAndOpenFailures) {
  const std::string data = WriteProfile("A", 2, [](int t, TTraceRecordWithSamples& h) { h.ReceiverZ = t; });
  TraceHeaderAscii.DstFormat = true;
  TraceHeaderAscii.FileName = "g.dst";
  ASSERT_TRUE(ExportPrimaryTraceHeaders());
  const std::string text = Output("g.dst");
  // Each of the two lines has 169 characters and a two-byte line end, 342 bytes in total.
  ASSERT_EQ(text.size(), 2 * (169 + 2u));
  // The last 23 characters of the first line and its line end. Receiver z is the final field and
  // holds the trace number, 1 for this line.
  EXPECT_EQ(text.substr(169 - 23, 25), " 1.00000000000000E+0000\r\n");
  Files.DataFileNames[1] = data + ".missing";
  EXPECT_FALSE(ExportPrimaryTraceHeaders());
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + data + ".missing"));
  // The data file name is put back so that the refusals below come from the output name alone.
  Files.DataFileNames[1] = data;
  // A typed name stays inside the ASCII folder.
  for (const char* name : {"..\\x.txt", "sub/x.txt"}) {
    prompter->shown.clear();
    TraceHeaderAscii.FileName = name;
    EXPECT_FALSE(ExportPrimaryTraceHeaders()) << name;
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text.rfind("the file name", 0), 0u) << prompter->shown[0].text;
  }
  std::filesystem::remove_all(project.root() / "ASCII");
  TraceHeaderAscii.FileName = "x.txt";
  EXPECT_FALSE(ExportPrimaryTraceHeaders());
  EXPECT_TRUE(prompter->sawText("error during opening outputdatafile " + Dirs.ProjectDirectory + "/ASCII/x.txt"));
}

TEST_F(TraceHeaderAsciiExportTest, BatchesWriteOneFileEachOrOneForAll) {
  std::vector<std::string> files;
  // Given out of order and in mixed case on purpose: the list must come out sorted, with "b" shown
  // as "B.01T" at index 2. The list counts from 1.
  for (const char* name : {"b", "A", "C"}) {
    const std::string raw = WriteProfile(name, 2);
    const std::filesystem::path processed = project.procData() / (std::string(name) + ".01T");
    std::filesystem::rename(raw, processed);
    std::filesystem::path header = raw;
    // replace_extension changes header in place and returns it, so this moves the .PAR file next
    // to the renamed data file under its .01R name.
    std::filesystem::rename(header.replace_extension(".PAR"), project.procData() / (std::string(name) + ".01R"));
    files.push_back(processed.string());
  }
  Tick(1, true);
  BatchExportTraceHeaders(files, false);
  EXPECT_EQ(Import.FileNameListCount, 3);
  EXPECT_EQ(Import.FileNameList[1], "A.01T");
  EXPECT_EQ(Import.FileNameList[2], "B.01T");
  for (const char* out : {"A.txt", "B.txt", "C.txt"}) EXPECT_EQ(Output(out), "     1\r\n     2\r\n") << out;

  // With the second argument true, the three lists of two traces go into the one named file, which
  // gives six lines.
  TraceHeaderAscii.FileName = "all.txt";
  BatchExportTraceHeaders(files, true);
  EXPECT_EQ(Output("all.txt"), "     1\r\n     2\r\n     1\r\n     2\r\n     1\r\n     2\r\n");
}

// Two labels of one profile would both be listed as ASCII/A.txt: one
// question names them before anything is written; Yes writes the later one
// apart, No writes nothing.
TEST_F(TraceHeaderAsciiExportTest, BatchOverTwoLabelsOfOneProfileWritesEachListOnce) {
  // The test shows a Qt form, and widgets need an application object before they are created.
  TestApplication();
  // Both labels start as the raw profile A, which is moved to its processed name at once so the
  // next call can write A again. The trace counts 2 and 3 later tell which list went into which
  // file.
  const auto processed = [&](const std::string& label, int traces) {
    const std::string raw = WriteProfile("A", traces);
    const std::filesystem::path data = project.procData() / ("A." + label + "T");
    std::filesystem::rename(raw, data);
    std::filesystem::path header = raw;
    std::filesystem::rename(header.replace_extension(".PAR"), project.procData() / ("A." + label + "R"));
    return data.string();
  };
  const std::string first = processed("01", 2), second = processed("02", 3);
  const std::string ascii = (project.root() / "ASCII").string();
  ScopedScriptedFileChooser chooser;
  // No comes first: after a Yes run A.txt would exist and the check that nothing was written could
  // not hold.
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "yes" : "no");
    TTraceHeaderAsciiSaveForm& form = ShowTraceHeaderAsciiSaveForm(nullptr);
    // The tick may remain from the first pass, and a second click would take it away again.
    if (!form.FieldBoxes[1]->isChecked()) form.FieldBoxes[1]->click();
    prompter->clear();
    prompter->answers = {answer};
    // The files are chosen in reverse, yet the expected question names label 01 first, so the
    // order of choosing must not decide which profile keeps the plain name.
    chooser->answers.push_back({second, first});
    form.BatchStart->click();
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, "these files would be written under one name:\n" + first + ", " + second +
                                           " -> " + ascii + "/A.txt\n\nYes: the later ones are written as\n" +
                                           second + " -> " + ascii + "/A_02T.txt\nNo: the run is not started");
    EXPECT_EQ(std::filesystem::exists(project.root() / "ASCII" / "A.txt"), answer == PromptAnswer::Yes);
  }
  EXPECT_EQ(Output("A.txt"), "     1\r\n     2\r\n");
  EXPECT_EQ(Output("A_02T.txt"), "     1\r\n     2\r\n     3\r\n");
}

TEST_F(TraceHeaderAsciiExportTest, LayoutFileRoundTrip) {
  // The layout file lies in the program directory, which is pointed at the temporary project so
  // the test writes nothing elsewhere.
  Dirs.ProgramDirectory = project.root().string();
  Tick(7, true);
  Tick(2, true);
  Tick(14, true);
  TraceHeaderAscii.Separator = 1;
  const std::string file = AsciiExportLayoutFileName();
  SaveAsciiExportLayout(file);
  const std::string text = Bytes((project.root() / "TraceHeaderAsciiFormat.txt").string());
  EXPECT_EQ(text.substr(0, 3), "1\r\n");
  // The first line holds the separator and takes 3 bytes; 14 entries of 25 bytes follow, 353 in
  // total, with unticked fields included.
  EXPECT_EQ(text.size(), 3 + 14 * 25u);
  // A copy, not a reference, so the reset below leaves the expected values alone.
  const auto saved = TraceHeaderAscii;
  ResetAsciiExportFields();
  TraceHeaderAscii.Separator = 0;
  LoadAsciiExportLayout(file);
  EXPECT_EQ(TraceHeaderAscii.Places, saved.Places);
  EXPECT_EQ(TraceHeaderAscii.Ticked, saved.Ticked);
  EXPECT_EQ(TraceHeaderAscii.Separator, 1);
  EXPECT_EQ(TraceHeaderAscii.AsciiExportFieldCount, 3);
  // A layout that cannot be read leaves no field ticked, instead of keeping the three loaded
  // before.
  LoadAsciiExportLayout(file + ".missing");
  EXPECT_EQ(TraceHeaderAscii.AsciiExportFieldCount, 0);
}

}  // namespace
