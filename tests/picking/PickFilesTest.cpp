/*
 * Saves and loads pick files in a temporary project folder and checks the picks, the header, the
 * messages and the error flag that result. The format number given to LoadPickFile chooses the
 * reader: 0 and 1 go to the binary layouts, 2 to 8 to the text layouts. Binary files are checked
 * against a separate Python script in both directions, so that a mistake shared by the program's
 * own reader and writer would show. Picks, settings and the recorded messages are program-wide
 * state that lasts from one load to the next within a test, and several checks depend on what an
 * earlier load left. Saving needs the LINEDATA folder to exist, except in crosshole mode.
 */
#include "picking/PickFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "PickTestSupport.h"
#include "picking/PickFileLayout.h"
#include "picking/PickList.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "support/PythonScript.h"

namespace {

namespace fs = std::filesystem;
using ptest::PickingTest;

// The names serve both as keys of the script's JSON and as arguments of FieldOf, so the three have
// to be changed together.
const char* const kFields[] = {"ShotX", "ShotY",  "ShotZ",    "ReceiverX",   "ReceiverY", "ReceiverZ", "Distance",
                               "Time",  "Amplitude", "Velocity", "TraceNumber", "Code",      "Tag"};

// A name that matches none of the comparisons gives the Tag, so a new field needs its own line
// here or it is compared with the wrong value.
double FieldOf(const TPickRecord& p, const std::string& f) {
  if (f == "ShotX") return p.ShotX;
  if (f == "ShotY") return p.ShotY;
  if (f == "ShotZ") return p.ShotZ;
  if (f == "ReceiverX") return p.ReceiverX;
  if (f == "ReceiverY") return p.ReceiverY;
  if (f == "ReceiverZ") return p.ReceiverZ;
  if (f == "Distance") return p.Distance;
  if (f == "Time") return p.Time;
  if (f == "Amplitude") return p.Amplitude;
  if (f == "Velocity") return p.Velocity;
  if (f == "TraceNumber") return p.TraceNumber;
  if (f == "Code") return p.Code;
  return p.Tag;
}

void ExpectPicksEqual(const QJsonArray& expected, const TPickList& list, int32_t count) {
  // The counts are compared first, because the loop would otherwise read past the end of the
  // shorter side. An ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(count, expected.size());
  for (int i = 0; i < count; ++i) {
    // The JSON array counts from 0, the pick list from 1.
    const QJsonObject e = expected[i].toObject();
    for (const char* f : kFields)
      ASSERT_EQ(FieldOf(list.Pick(i + 1), f), e[f].toDouble()) << "pick " << i + 1 << " " << f;
  }
}

void ExpectHeaderEqual(const QJsonObject& e, const TPickFileHeader& h) {
  EXPECT_EQ(h.GlobalCode, e["GlobalCode"].toString().toStdString());
  EXPECT_EQ(h.PickDistanceUnit, e["PickDistanceUnit"].toString().toStdString());
  EXPECT_EQ(h.PickTimeUnit, e["PickTimeUnit"].toString().toStdString());
  EXPECT_EQ(h.DataFileName, e["DataFileName"].toString().toStdString());
  EXPECT_EQ(h.NumberOfPicks, e["NumberOfPicks"].toInt());
  EXPECT_EQ(h.LayerNumber, e["LayerNumber"].toInt());
  EXPECT_EQ(h.Reserved113, e["Reserved113"].toInt());
  EXPECT_EQ(h.ListColor, e["ListColor"].toInt());
  // The header holds single precision, so the double from the JSON is narrowed before the two are
  // compared.
  EXPECT_EQ(h.MeanVelocity, float(e["MeanVelocity"].toDouble()));
  EXPECT_EQ(h.SRDistance, float(e["SRDistance"].toDouble()));
}

class PickFilesTest : public PickingTest {
 protected:
  std::string Folder(const std::string& name) {
    const fs::path folder = project.root() / name;
    fs::create_directories(folder);
    return folder.string();
  }
  std::string WriteText(const std::string& name, const std::string& text) {
    const fs::path file = project.root() / name;
    // Binary mode keeps \n and \r\n as the test wrote them. The stream is a temporary and closes
    // at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  // Loads Name into PickList; returns the error flag.
  bool Load(std::string name, int format, bool reset = true, bool dataLoaded = false, bool headerOnly = false) {
    bool error = false;
    // The sixth argument, which copies the name into the save dialog, stays false here; tests that
    // need it call LoadPickFile directly.
    LoadPickFile(Picks.PickCount, Picks.PickList, error, name, reset, false, headerOnly, format, dataLoaded);
    return error;
  }
  std::vector<double> Times() const {
    std::vector<double> t;
    for (int j = 1; j <= Picks.PickCount; ++j) t.push_back(Picks.PickList.Pick(j).Time);
    return t;
  }
};

// Fixtures of every binary layout written by an independent struct script.
TEST_F(PickFilesTest, ReadsEveryBinaryLayoutTheScriptWrites) {
  const std::string folder = Folder("fixtures");
  const ScriptResult made = RunTestScript("pick_layout.py", {"write", folder});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::ifstream in(fs::path(folder) / "expected.json", std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const QJsonObject expected = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  // A missing or unreadable expected.json would give an empty object and a loop that checks
  // nothing, so the number of fixtures is fixed here.
  ASSERT_EQ(expected.size(), 7);
  for (const QString& name : expected.keys()) {
    SCOPED_TRACE(name.toStdString());
    const QJsonObject e = expected[name].toObject();
    // A legacy file leaves the header alone. Without the reset, the header of the fixture before
    // would still stand there and the check for an empty GlobalCode would fail.
    Picks.PickList.Header = TPickFileHeader{};
    EXPECT_FALSE(Load((fs::path(folder) / name.toStdString()).string(), 1));
    ExpectPicksEqual(e["picks"].toArray(), Picks.PickList, Picks.PickCount);
    if (e["header"].isObject()) ExpectHeaderEqual(e["header"].toObject(), Picks.PickList.Header);
    else EXPECT_EQ(Picks.PickList.Header.GlobalCode, "");  // legacy records carry no header
  }
  EXPECT_TRUE(prompter->shown.empty());
}

// What the program saves, read back by the script.
TEST_F(PickFilesTest, SavedFilesHoldTheLayoutsTheScriptReads) {
  fs::create_directories(project.root() / "LINEDATA");
  // Times such as 7.123456789012 have more digits than a single can hold, so a layout that narrows
  // them can be told from one that does not.
  TPickRecord a = Pick(11, 7.123456789012, 3), b = Pick(12, -0.1, -2);
  a.ShotX = 600000.125;
  // Near 5.3 million, singles lie 0.5 apart, so .75 survives only in a layout with double
  // coordinates.
  a.ReceiverY = 5300000.75;
  a.Amplitude = -17.5f;
  a.Velocity = 0.11f;
  a.Tag = 42;
  b.ShotZ = -3.25;
  SetList({a, b, a});
  TPickFileHeader& h = Picks.PickList.Header;
  h.GlobalCode = "reflector \xC3\xA4";  // stored as Windows-1252
  h.PickDistanceUnit = "METER";
  h.PickTimeUnit = "ns";
  h.DataFileName = "LINE1.DAT";
  h.LayerNumber = 2;
  h.ListColor = 0x0000FF;
  h.MeanVelocity = 0.1f;
  h.SRDistance = 1.25f;
  // This differs on purpose from the three picks saved. A full save writes the real count into the
  // file, a short save keeps the 17.
  h.NumberOfPicks = 17;
  struct Case {
    bool oldFormat, shortSave;
    int recordBytes;
    int64_t size;
  };
  // The sizes are the 145 header bytes plus three records: 145 + 3 * 84 = 397, 145 + 3 * 80 = 385
  // and 145 + 3 * 52 = 301.
  for (const Case& c : std::vector<Case>{{false, false, 84, 397}, {true, false, 80, 385}, {false, true, 52, 301}}) {
    SCOPED_TRACE(c.recordBytes);
    PickSaveDialog.OldFormat = c.oldFormat;
    // Set again in each round, so that the short save starts from 17 whatever the saves before it
    // left in the header.
    Picks.PickList.Header.NumberOfPicks = 17;
    // Starting from true shows that a successful save clears the flag itself.
    bool error = true;
    // Both names end up as line1.PCK: a foreign extension is replaced and a missing one added.
    if (c.shortSave) SavePickFileShort(3, Picks.PickList, error, "line1.xyz");
    else SavePickFile(3, Picks.PickList, error, "line1");
    ASSERT_FALSE(error);
    const fs::path file = project.root() / "LINEDATA" / "line1.PCK";
    EXPECT_EQ(int64_t(fs::file_size(file)), c.size);
    std::vector<std::string> args = {"read", file.string(), std::to_string(c.recordBytes)};
    if (c.shortSave) args.push_back("3");  // a short save keeps the count the list held
    const ScriptResult read = RunTestScript("pick_layout.py", args);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(read.output)).object();
    const QJsonObject header = r["header"].toObject();
    EXPECT_EQ(header["GlobalCode"].toString().toStdString(), "reflector \xC3\xA4");
    EXPECT_EQ(header["NumberOfPicks"].toInt(), c.shortSave ? 17 : 3);
    EXPECT_EQ(header["ListColor"].toInt(), 0x0000FF);
    EXPECT_EQ(header["MeanVelocity"].toDouble(), double(0.1f));
    EXPECT_TRUE(header["ReservedBytesZero"].toBool());
    const QJsonArray picks = r["picks"].toArray();
    ASSERT_EQ(picks.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const TPickRecord& p = Picks.PickList.Pick(i + 1);
      const QJsonObject q = picks[i].toObject();
      for (const char* f : kFields) {
        double want = FieldOf(p, f);
        // The 52-byte record keeps everything but the three whole numbers in single precision, the
        // 80-byte record only the time. The expected value is narrowed in the same way, as an
        // exact comparison would otherwise fail.
        const bool single = c.recordBytes == 52 ? std::string(f) != "TraceNumber" && std::string(f) != "Code" &&
                                                      std::string(f) != "Tag"
                                                : c.recordBytes == 80 && std::string(f) == "Time";
        if (single) want = float(want);
        EXPECT_EQ(q[f].toDouble(), want) << f;
      }
    }
    // And the program reads its own file back.
    TPickList back;
    int32_t count = 0;
    bool loadError = false;
    std::string name = file.string();
    LoadPickFile(count, back, loadError, name, true, false, false, 1, false);
    ASSERT_FALSE(loadError);
    // For the short file the header still says 17, yet three picks come back, so the file size
    // must decide over the count in the header.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(back.Pick(1).Time, c.recordBytes == 84 ? a.Time : double(float(a.Time)));
    EXPECT_EQ(back.Header.GlobalCode, "reflector \xC3\xA4");
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(PickFilesTest, SaveNamesAndFolders) {
  fs::create_directories(project.root() / "LINEDATA");
  SetList({Pick(1, 1)});
  bool error = false;
  SavePickFile(1, Picks.PickList, error, "");
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("file name not specified"));
  // The backslashes become slashes in the path, as the message below shows. A name that leads out
  // of the project folder gives an error and writes nothing.
  SavePickFile(1, Picks.PickList, error, "..\\..\\evil");
  EXPECT_TRUE(error);
  EXPECT_FALSE(fs::exists(project.root().parent_path() / "evil.PCK"));
  EXPECT_TRUE(prompter->sawText("error during opening pick file " + Dirs.ProjectDirectory + "/LINEDATA/../../evil.PCK"));
  // The crosshole-testing face keeps its pick files in the project folder itself.
  GlobalSettings.CrossholeMode = true;
  SavePickFile(1, Picks.PickList, error, "hole.pck");
  EXPECT_FALSE(error);
  EXPECT_TRUE(fs::exists(project.root() / "hole.PCK"));
  // Crosshole mode is still on, but when it was entered from the module menu the files go to
  // LINEDATA again.
  GlobalSettings.CrossholeFromModuleMenu = true;
  SavePickFile(1, Picks.PickList, error, "hole");
  EXPECT_TRUE(fs::exists(project.root() / "LINEDATA" / "hole.PCK"));
  // A folder that cannot take the file: the message, and nothing written.
  fs::remove_all(project.root() / "LINEDATA");
  prompter->clear();
  SavePickFile(1, Picks.PickList, error, "gone");
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening pick file " + Dirs.ProjectDirectory + "/LINEDATA/gone.PCK"));
}

TEST_F(PickFilesTest, ASaveReplacesAnOlderFileWhole) {
  fs::create_directories(project.root() / "LINEDATA");
  SetList({Pick(1, 1), Pick(2, 2), Pick(3, 3), Pick(4, 4)});
  bool error = true;
  SavePickFile(4, Picks.PickList, error, "L");
  SavePickFile(1, Picks.PickList, error, "L");
  EXPECT_FALSE(error);
  // Header and one record, 145 + 84 bytes: nothing of the three further picks from the first save
  // may remain behind them.
  EXPECT_EQ(fs::file_size(project.root() / "LINEDATA" / "L.PCK"), 145u + 84u);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(project.root() / "LINEDATA")) ++files;
  EXPECT_EQ(files, 1u);  // no scratch file left beside it
}

// The sizes tell the layouts apart; files this program writes are never
// taken for legacy block files unless the amplitude companion is there.
TEST_F(PickFilesTest, LayoutDetectionBySize) {
  fs::create_directories(project.root() / "LINEDATA");
  // The number of picks is chosen so that the size fits two layouts: 145 + 20041 * 80 = 1603425
  // bytes, which is also 25 legacy blocks of 64137 bytes. Only the companion file can then decide.
  std::vector<TPickRecord> many(20041);
  for (int i = 0; i < 20041; ++i) many[size_t(i)] = Pick(i + 1, i * 0.5);
  Picks.PickList.Picks = many;
  PickSaveDialog.OldFormat = true;
  bool error = true;
  SavePickFile(20041, Picks.PickList, error, "MANY");
  const std::string file = (project.root() / "LINEDATA" / "MANY.PCK").string();
  ASSERT_EQ(fs::file_size(file), 25u * 64137u);
  SetList({});
  EXPECT_FALSE(Load(file, 1));
  ASSERT_EQ(Picks.PickCount, 20041);
  EXPECT_EQ(Picks.PickList.Pick(20041).TraceNumber, 20041);

  // With a companion it is a legacy block file: the companion gives every pick amplitude 7.
  std::string amplitudes(size_t(25) * kLegacyBlockBytes, '\0');
  for (int b = 0; b < 25; ++b)
    for (int r = 0; r < kLegacyBlockRecords; ++r) {
      const float seven = 7;
      // The amplitude stands at byte 4 of each 16-byte record. memcpy places it there without
      // asking for an alignment that these offsets need not have.
      std::memcpy(&amplitudes[size_t(b * kLegacyBlockBytes + kLegacyBlockHeaderBytes + r * 16 + 4)], &seven, 4);
    }
  std::ofstream(project.root() / "LINEDATA" / "MANY.AMP", std::ios::binary) << amplitudes;
  EXPECT_FALSE(Load(file, 1));
  ASSERT_EQ(Picks.PickCount, 20041);  // the count at offset 105 of the first block
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 7);
  EXPECT_EQ(Picks.PickList.Pick(20041).Amplitude, 7);

  // A zero-byte file holds no picks: refused under its own name, not under
  // the companion the user never chose, and the picks stay.
  const std::string empty = WriteText("EMPTY.PCK", "");
  EXPECT_TRUE(Load(empty, 1));
  EXPECT_TRUE(prompter->sawText("error during opening pick file " + empty));
  EXPECT_EQ(Picks.PickCount, 20041);

  // A header announcing no picks and nothing behind it: nothing, no error.
  uint8_t header[kPickFileHeaderBytes];
  TPickFileHeader h;
  h.GlobalCode = "none";
  PackPickFileHeader(h, header);
  const std::string none = WriteText("NONE.PCK", std::string(reinterpret_cast<char*>(header), sizeof header));
  SetList({Pick(5, 5)});
  EXPECT_FALSE(Load(none, 1));
  // The load succeeds and therefore replaces the list by an empty one, unlike the refused files,
  // which leave it as it was.
  EXPECT_EQ(Picks.PickCount, 0);
  EXPECT_EQ(Picks.PickList.Header.GlobalCode, "none");

  // A size no layout explains is refused, and the list stays.
  h.NumberOfPicks = 2;
  PackPickFileHeader(h, header);
  const std::string odd =
      WriteText("ODD.PCK", std::string(reinterpret_cast<char*>(header), sizeof header) + std::string(84 * 2 + 4, 'x'));
  prompter->clear();
  EXPECT_TRUE(Load(odd, 1));
  EXPECT_TRUE(prompter->sawText("error during opening pick file " + odd));
  EXPECT_EQ(Picks.PickCount, 0);
  // The header was left alone too: it is still the one from NONE.PCK, not the one just packed with
  // a count of 2.
  EXPECT_EQ(Picks.PickList.Header.GlobalCode, "none");

  const std::string missing = (project.root() / "MISSING.PCK").string();
  EXPECT_TRUE(Load(missing, 1));
  EXPECT_TRUE(prompter->sawText("error during opening pick file " + missing));
  std::string noName;
  bool noNameError = false;
  LoadPickFile(Picks.PickCount, Picks.PickList, noNameError, noName, true, true, false, 1, false);
  EXPECT_TRUE(noNameError);
}

TEST_F(PickFilesTest, AppendingHeaderOnlyAndTheFileNameEdit) {
  fs::create_directories(project.root() / "LINEDATA");
  SetList({Pick(1, 1), Pick(2, 2)});
  Picks.PickList.Header.GlobalCode = "first";
  bool error = true;
  SavePickFile(2, Picks.PickList, error, "FIRST");
  SetList({Pick(7, 7)});
  Picks.PickList.Header.GlobalCode = "second";
  SavePickFile(1, Picks.PickList, error, "SECOND");

  std::string first = (project.root() / "LINEDATA" / "FIRST.PCK").string();
  std::string second = (project.root() / "LINEDATA" / "second.pck").string();  // found whatever the case
  SetList({});
  // Format 0 reads the binary file as format 1 does. The second true puts the bare name, without
  // folder and extension, into the save dialog.
  LoadPickFile(Picks.PickCount, Picks.PickList, error, first, true, true, false, 0, false);
  EXPECT_EQ(PickSaveDialog.FileNameEdit, "FIRST");
  EXPECT_FALSE(Load(second, 1, false));
  // Without a reset the new picks go behind the old ones, but the header is replaced by that of
  // the file loaded last.
  EXPECT_EQ(Traces(), (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(Picks.PickList.Header.GlobalCode, "second");

  Picks.PickList.Header.GlobalCode = "";
  // Reading only the header leaves the three picks in place, although the reset flag is true.
  EXPECT_FALSE(Load(first, 1, true, false, true));
  EXPECT_EQ(Picks.PickCount, 3);
  EXPECT_EQ(Picks.PickList.Header.GlobalCode, "first");
}

TEST_F(PickFilesTest, TraceNumberCheckAfterBinaryFilesOfTheLoadedProfile) {
  fs::create_directories(project.root() / "LINEDATA");
  Profile.TraceIncrement = 1;
  Profile.ProfileStart = 0;
  bool error = true;
  SetList({Pick(1, 1), Pick(2, 2)});
  SavePickFile(2, Picks.PickList, error, "AGREE");
  // With a start of 0 and an increment of 1, trace t lies at distance t - 1. Trace 5 at distance
  // 1, where trace 2 belongs, is the disagreement the check must find.
  SetList({Pick(1, 1), Pick(5, 2, 0, 1)});
  SavePickFile(2, Picks.PickList, error, "DISAGREE");
  const std::string agree = (project.root() / "LINEDATA" / "AGREE.PCK").string();
  const std::string disagree = (project.root() / "LINEDATA" / "DISAGREE.PCK").string();
  struct Case {
    std::string file;
    bool dataLoaded, headerOnly;
    int checks;
  };
  // The check runs once, and only if the profile's data are loaded and a number disagrees. In the
  // last case only the header is read, but the list still holds the disagreeing picks of the case
  // before.
  for (const Case& c : std::vector<Case>{{agree, true, false, 0}, {disagree, false, false, 0},
                                         {disagree, true, false, 1}, {disagree, true, true, 1}}) {
    window.traceChecks = 0;
    EXPECT_FALSE(Load(c.file, 1, true, c.dataLoaded, c.headerOnly));
    EXPECT_EQ(window.traceChecks, c.checks) << c.file << c.dataLoaded << c.headerOnly;
  }
}

TEST_F(PickFilesTest, BinaryReadersStopAtTheCapacityWithAWarning) {
  fs::create_directories(project.root() / "LINEDATA");
  SetList({Pick(1, 1), Pick(2, 2), Pick(3, 3)});
  bool error = true;
  SavePickFile(3, Picks.PickList, error, "THREE");
  // One place is left free, so of the three picks in the file the first is taken and the other two
  // are dropped. That gives a warning but no error.
  Picks.PickList.Picks.assign(size_t(kMaxPicks - 1), Pick(9, 9));
  Picks.PickCount = kMaxPicks - 1;
  EXPECT_FALSE(Load((project.root() / "LINEDATA" / "THREE.PCK").string(), 1, false));
  EXPECT_EQ(Picks.PickCount, kMaxPicks);
  EXPECT_EQ(Picks.PickList.Pick(kMaxPicks).TraceNumber, 1);
  EXPECT_EQ(Picks.PickList.Pick(kMaxPicks - 1).TraceNumber, 9);
  EXPECT_TRUE(prompter->sawText("max.number of picks of 1048576 reached"));
}

TEST_F(PickFilesTest, TwoColumnFiles) {
  Profile.TraceIncrement = 10;
  struct Case {
    std::string text;
    std::vector<double> times;
    std::vector<int> traces;
  };
  // A line is distance, then time. With an increment of 10, distance 10 belongs to trace 10 / 10 +
  // 1 = 2, distance 20 to trace 3 and distance 30 to trace 4.
  const std::vector<Case> cases = {
      {"10 5\r\n20 6\r\n\r\n30 7\r\n", {5, 6}, {2, 3}},    // an empty line ends the reading
      {"10 5\n20 x\n30 7\n", {5}, {2}},                    // so does a line that is not numbers
      {"10\t5.5   \n20 6 extra words\n", {5.5, 6}, {2, 3}},  // the rest of a line is skipped
      {"10 \n20 6\n", {20}, {2}},  // a blank before the line end lets the time come from the next line
      {"10 0.1\n", {double(0.1f)}, {2}},  // times are kept as singles
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Load(WriteText("TWO.TXT", c.text), 2));
    EXPECT_EQ(Times(), c.times);
    EXPECT_EQ(Traces(), c.traces);
    // The first column serves twice, as distance along the profile and as receiver x.
    EXPECT_EQ(Picks.PickList.Pick(1).ReceiverX, 10);
    EXPECT_EQ(Picks.PickList.Pick(1).Distance, 10);
  }
}

TEST_F(PickFilesTest, UnitsAreSettledAfterATextImport) {
  Profile.TraceIncrement = 1;
  // The import does not keep CM as a distance unit and settles on METER; a time unit left blank
  // becomes ms. Profile and pick header end up with the same pair.
  Profile.DistanceDimension = "CM";
  Profile.TimeDimension = "";
  const std::string file = WriteText("U.TXT", "1 2\n");
  EXPECT_FALSE(Load(file, 2));
  EXPECT_EQ(Profile.DistanceDimension, "METER");
  EXPECT_EQ(Picks.PickList.Header.PickDistanceUnit, "METER");
  EXPECT_EQ(Profile.TimeDimension, "ms");
  EXPECT_EQ(Picks.PickList.Header.PickTimeUnit, "ms");
  // The profile now has METER and ms, but FOOT and ns in the pick header win and are carried over
  // to the profile.
  Picks.PickList.Header.PickDistanceUnit = "FOOT";
  Picks.PickList.Header.PickTimeUnit = "ns";
  EXPECT_FALSE(Load(file, 2));
  EXPECT_EQ(Profile.DistanceDimension, "FOOT");
  EXPECT_EQ(Profile.TimeDimension, "ns");
}

TEST_F(PickFilesTest, AMissingTextFileIsAnErrorAndLeavesTheList) {
  SetList({Pick(4, 4)});
  const std::string missing = (project.root() / "NOPE.TXT").string();
  for (int format : {2, 5, 6, 7, 8}) {
    prompter->clear();
    EXPECT_TRUE(Load(missing, format)) << format;
    EXPECT_TRUE(prompter->sawText("error during opening ASCII pick file " + missing)) << format;
    // The reset flag was set, yet the old pick is still there: the list may be cleared only after
    // the file could be opened.
    EXPECT_EQ(Traces(), std::vector<int>{4});
  }
  for (int format : {3, 4}) {  // the first-line test opens them
    prompter->clear();
    EXPECT_TRUE(Load(missing, format));
    EXPECT_TRUE(prompter->sawText("error during assing datafile " + missing));
  }
}

TEST_F(PickFilesTest, TomographyFiles) {
  Profile.TraceIncrement = 2;
  Profile.ProfileStart = 10;
  Picks.PickVelocity = 0.3f;
  // Fewer than eight numbers on the first line: the 2D layout.
  EXPECT_FALSE(Load(WriteText("T2.TOM", "12.5 4 1 2 3 4\n13 5 1 2 7 8\n"), 3));
  ASSERT_EQ(Picks.PickCount, 2);
  // The columns are time, code, shot x and y, receiver x and y. The distance is taken from
  // receiver x, and the velocity from the program's current setting because the file has none.
  const TPickRecord& p = Picks.PickList.Pick(2);
  EXPECT_EQ(p.Code, 5);
  EXPECT_EQ(p.ShotX, 1);
  EXPECT_EQ(p.ShotY, 2);
  EXPECT_EQ(p.ReceiverX, 7);
  EXPECT_EQ(p.ReceiverY, 8);
  EXPECT_EQ(p.Distance, 7);
  EXPECT_EQ(p.Velocity, 0.3f);
  EXPECT_EQ(p.TraceNumber, ExpectedTraceOfDistance(7));

  // The crosshole-testing face reads the integer as the trace number.
  GlobalSettings.CrossholeMode = true;
  // Eight numbers make the 3D layout, with three coordinates each for shot and receiver.
  EXPECT_FALSE(Load(WriteText("T3.TOM", "12.5 7 0 0 1 5 0 3\n"), 3));
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 7);
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 0);
  // The distance now comes from the trace, not from receiver x: trace 7 lies six increments of 2
  // beyond the start at 10, which gives 22.
  EXPECT_EQ(Picks.PickList.Pick(1).Distance, 6 * 2 + 10);
  EXPECT_EQ(Picks.PickList.Pick(1).ReceiverZ, 3);
}

TEST_F(PickFilesTest, TomographyPicksFindTheirTraceByShotAndReceiver) {
  // Shots at x 0 and 10, receivers along z: trace t has shot (10 * (t > 3), 0, 0), receiver (5, 0, t).
  WriteWaveletProfile("TOMO", 6, 8, [](int) { return 4.0; }, {}, [](int t, TTraceRecordWithSamples& h) {
    // Traces 1 to 3 belong to the shot at 0 and traces 4 to 6 to the shot at 10; within a shot,
    // only receiver z tells the traces apart.
    h.ShotX = t > 3 ? 10 : 0;
    h.ReceiverX = 5;
    h.ReceiverZ = t;
  });
  std::string file = WriteText("P.TOM",
                               "1 9 0.4 0 0 5 0 2.2\n"     // shot 0: receiver nearest trace 2
                               "1 9 9 0 0 5 0 6\n"         // shot 10: trace 6
                               "1 9 5 0 0 5 0 1.5\n");     // both shots 5 away: receiver 1.5 is nearest trace 1 (tie 1/2)
  // The data count as loaded here, so the reader can look for the trace in the profile's headers.
  // The third line ties in both shot and receiver, and the earlier trace is taken.
  EXPECT_FALSE(Load(file, 3, true, true));
  EXPECT_EQ(Traces(), (std::vector<int>{2, 6, 1}));
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 9);
}

TEST_F(PickFilesTest, ShotReceiverMatrix) {
  // The first line lists the shot x values and the second the shot z values. Each further line is
  // receiver x, receiver z and one time per shot, so one receiver and two shots make two picks.
  EXPECT_FALSE(Load(WriteText("M.TXT", "0 10\n1 2\n5 0.5 12 14\n"), 5));
  ASSERT_EQ(Picks.PickCount, 2);
  const TPickRecord& a = Picks.PickList.Pick(1);
  const TPickRecord& b = Picks.PickList.Pick(2);
  EXPECT_EQ(std::vector<double>({a.ShotX, a.ShotY, a.ShotZ, a.ReceiverX, a.ReceiverY, a.ReceiverZ, a.Time}),
            std::vector<double>({0, 0, 1, 5, 0, 0.5, 12}));
  EXPECT_EQ(std::vector<double>({b.ShotX, b.ShotZ, b.ReceiverX, b.ReceiverZ, b.Time, b.Distance}),
            std::vector<double>({10, 2, 5, 0.5, 14, 5}));
  // Commas are decimal points; words do not count as columns.
  EXPECT_FALSE(Load(WriteText("M2.TXT", "x 0,5\n1\nrec 3 0 7,25\n"), 5));
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).ShotX, 0.5);
  EXPECT_EQ(Picks.PickList.Pick(1).ShotZ, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).Time, 7.25);
}

TEST_F(PickFilesTest, ColumnExportByNumberOfColumns) {
  struct Case {
    std::string line;
    double distance, rx, ry, rz, sx, time, amplitude;
    int code;
  };
  // Each value equals its column number, so the expected values show which column was read. The
  // time comes from column 3 in lines of five or six, from column 6 in lines of eight or nine, and
  // from column 9 in longer ones. The code is column 6, 9 or 12, but the line of thirteen columns
  // gives none.
  const std::vector<Case> cases = {
      {"1 2 3 4 5 6", 1, 0, 0, 0, 0, 3, 5, 6},
      {"1 2 3 4 5", 1, 0, 0, 0, 0, 3, 5, 0},
      {"1 2 3 4 5 6 7 8 9", 1, 3, 4, 5, 0, 6, 8, 9},
      {"1 2 3 4 5 6 7 8", 1, 3, 4, 5, 0, 6, 8, 0},
      {"1 2 3 4 5 6 7 8 9 10", 1, 6, 7, 8, 3, 9, 0, 0},
      {"1 2 3 4 5 6 7 8 9 10 11", 1, 6, 7, 8, 3, 9, 11, 0},
      {"1 2 3 4 5 6 7 8 9 10 11 12.6 13", 1, 6, 7, 8, 3, 9, 11, 0},
      {"1 2 3 4 5 6 7 8 9 10 11 12.5", 1, 6, 7, 8, 3, 9, 11, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(Load(WriteText("C.PCK", c.line + "\r\n"), 6));
    ASSERT_EQ(Picks.PickCount, 1);
    const TPickRecord& p = Picks.PickList.Pick(1);
    EXPECT_EQ(std::vector<double>({p.Distance, p.ReceiverX, p.ReceiverY, p.ReceiverZ, p.ShotX, p.Time, p.Amplitude}),
              std::vector<double>({c.distance, c.rx, c.ry, c.rz, c.sx, c.time, c.amplitude}));
    EXPECT_EQ(p.Code, c.code);
  }
}

TEST_F(PickFilesTest, PickDifferenceExportGivesTwoPicksALine) {
  // A line starts with the second pick's distance and the difference to the first, so 100 and 2
  // give picks at 98 and 100. Columns 5 and 6 are their times and column 7 is the code they share.
  EXPECT_FALSE(Load(WriteText("D.PCK", "100 2 0 0 5 6 3 1 2 3 4\n200 1 0 0 7 8 4\n"), 7));
  ASSERT_EQ(Picks.PickCount, 4);
  const std::vector<double> distances = {98, 100, 199, 200};
  const std::vector<double> times = {5, 6, 7, 8};
  for (int j = 1; j <= 4; ++j) {
    const TPickRecord& p = Picks.PickList.Pick(j);
    EXPECT_EQ(p.Distance, distances[size_t(j - 1)]);
    EXPECT_EQ(p.Time, times[size_t(j - 1)]);
    EXPECT_EQ(p.Code, j <= 2 ? 3 : 4);
    // The second line has no coordinates and keeps those of the first.
    EXPECT_EQ(std::vector<double>({p.ShotX, p.ShotY, p.ReceiverX, p.ReceiverY}), std::vector<double>({1, 2, 3, 4}));
  }
}

TEST_F(PickFilesTest, FreeAsciiLayoutFromItsFile) {
  Dirs.SettingsDirectory = project.root().string();
  Profile.TraceIncrement = 1;
  // Columns: trace number 1, pick code 2, depth 3; no travel time.
  std::string layout = "0\r\n 1.00000000000000E+0000\r\n";
  // Line q of the layout holds the column of item q, or 0 if the files do not have it. Item 1 is
  // the trace number, item 10 the depth and item 14 the pick code.
  for (int q = 2; q <= 16; ++q)
    layout += q == 10 ? " 3.00000000000000E+0000\r\n" : (q == 14 ? " 2.00000000000000E+0000\r\n" : "0\r\n");
  WriteText("FreeAsciiFormat.txt", layout);
  Plot.MediumVelocity = 0.1f;
  EXPECT_FALSE(Load(WriteText("F.PCK", "12\t3\t1.5\n13,4 0\n"), 8));
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumnCount, 3);
  EXPECT_EQ(PickSaveDialog.FreeAsciiColumns[kFreeDepth], 3);
  ASSERT_EQ(Picks.PickCount, 2);
  EXPECT_EQ(Traces(), (std::vector<int>{12, 13}));
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 3);
  // Without a travel time it is worked out from the depth, down and back: 2 * 1.5 / 0.1 = 30, kept
  // as a single. The casts repeat the program's arithmetic, so that the comparison can be exact.
  EXPECT_EQ(Picks.PickList.Pick(1).Time, double(float(2 * 1.5 / double(0.1f))));
  EXPECT_EQ(Picks.PickList.Pick(2).Time, 0);  // depth 0: no time
  // Trace numbers without distances: the distances follow the traces.
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 12);
  EXPECT_TRUE(prompter->shown.empty());

  // A first line with other items than the layout is announced once; every line still counts.
  const std::string warning =
      "number of parameters within one line of ASCII-pck file does not coincide with actual settings within the "
      "pick save menu";
  struct Case {
    std::string text;
    bool warned;
  };
  // Only the first line is compared with the three columns of the layout. One blank at its end is
  // allowed, a second one counts as a further item. In the last case the short second line passes
  // without a message.
  for (const Case& c : std::vector<Case>{{"12 3 1.5 \n", false},
                                         {"12 3 1.5  \n", true},
                                         {"12 3 1.5 9\n12 3\n", true},
                                         {"12 3\n12 3\n", true},
                                         {"12 3 1\n12 3\n", false}}) {
    prompter->clear();
    EXPECT_FALSE(Load(WriteText("F.PCK", c.text), 8));
    EXPECT_EQ(prompter->sawText(warning), c.warned) << c.text;
    // A short or overlong line still gives a pick, so the number of picks equals the number of
    // line ends.
    EXPECT_EQ(size_t(Picks.PickCount), size_t(std::count(c.text.begin(), c.text.end(), '\n')));
  }
}

TEST_F(PickFilesTest, TextReadersStopAtTheCapacityWithAWarning) {
  Profile.TraceIncrement = 1;
  // As in the binary case, one place is free: the first line fills it, and the others only lead to
  // the warning.
  Picks.PickList.Picks.assign(size_t(kMaxPicks - 1), Pick(9, 9));
  Picks.PickCount = kMaxPicks - 1;
  EXPECT_FALSE(Load(WriteText("CAP.TXT", "1 1\n2 2\n3 3\n"), 2, false));
  EXPECT_EQ(Picks.PickCount, kMaxPicks);
  EXPECT_EQ(Picks.PickList.Pick(kMaxPicks).Time, 1);
  EXPECT_TRUE(prompter->sawText("max.number of picks of 1048576 reached"));
}

}  // namespace
