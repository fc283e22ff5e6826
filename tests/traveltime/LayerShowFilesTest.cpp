/*
 * Checks how layer shows are read, written and mirrored on disk, where a show is a .LAY file of
 * records with a .COD file of names beside it, in a current and a smaller old layout. A Python
 * script gives the second opinion: it writes the fixtures the C++ reader has to understand and
 * returns as JSON what the C++ side wrote, so a mistake shared by reader and writer shows up. File
 * tests each work in their own folder, while the last two tests use code tables in memory. A
 * scripted prompter collects error texts for comparison.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>

#include "platform/Prompter.h"
#include "state/LayerShowState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"

namespace fs = std::filesystem;

namespace {

class LayerShowFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The show header and other program state are global, so values left by an earlier test could
    // otherwise satisfy an expectation.
    ResetProgramState();
    dir_ = UniqueTempPath("layershow_files");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  QJsonObject ReadBack(const std::string& lay) const {
    ScriptResult r = RunTestScript("layer_show_layout.py", {"read", lay});
    // A failed run is recorded but does not stop the test; output that is not JSON becomes an
    // empty object, and the caller goes on with missing values.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
  void WriteFixtures() const {
    ScriptResult r = RunTestScript("layer_show_layout.py", {"write", dir_.string()});
    // A fatal assertion leaves only this helper, so the calling test still runs on and then meets
    // the absent files.
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  fs::path dir_;
};

TEST_F(LayerShowFilesTest, ReadsFixturesOfBothLayoutsFieldByField) {
  WriteFixtures();
  ScopedScriptedPrompter prompter;
  TLayerCodeTable codes;
  LayerShowReader current;
  ASSERT_TRUE(current.Open(At("NEW.LAY"), codes));
  EXPECT_EQ(current.Header().VelocityKind, 1);
  EXPECT_EQ(current.Header().Increment, 0.5f);
  EXPECT_EQ(current.Header().StartPosition, 10.0f);
  EXPECT_EQ(current.Header().SRDistance, 1.5f);
  EXPECT_EQ(current.Header().DistanceUnit, "METER");
  EXPECT_EQ(current.Header().VelocityUnit, "m/ns");
  // Taken from the global show state, which Open fills besides what Header() returns.
  EXPECT_EQ(LayerShow.LayerShowHeader.TimeUnit, "ns");
  // The 100 trailing bytes are no record.
  EXPECT_EQ(current.RecordCount(), 3);
  TLayerShowRecord r;
  // Records count from 1 and can be read in any order: here the last, then the first, then number
  // 4, which lies past the count of 3 and is refused.
  ASSERT_TRUE(current.Read(3, r));
  EXPECT_EQ(r.Position, 1.0f);
  EXPECT_EQ(r.Entry[100].Time, 30.0f);
  ASSERT_TRUE(current.Read(1, r));
  EXPECT_EQ(r.Entry[42].Amplitude, -2.0f);
  EXPECT_EQ(r.Entry[1].Depth, 0.5f);
  EXPECT_FALSE(current.Read(4, r));
  EXPECT_EQ(codes[1][1].Name, "top soil");
  EXPECT_EQ(codes[10][100].Low, 11.0f);
  EXPECT_FALSE(codes[2][1].InUse);
  // A free entry has inverted limits, low 1e10 and high -1e10, so no value can lie between them.
  EXPECT_EQ(codes[2][1].Low, 1.0e10f);

  LayerShowReader old;
  ASSERT_TRUE(old.Open(At("OLD.LAY"), codes));
  EXPECT_EQ(old.RecordSize(), kOldLayerRecordSize);
  ASSERT_TRUE(old.Read(2, r));
  EXPECT_EQ(r.Position, 2.0f);
  EXPECT_EQ(r.Entry[10].Depth, 4.5f);
  // The old layout stores 10 entries a record. Since r was last filled from the current layout,
  // this checks that entries 11 to 100 are cleared and not left over.
  for (int i = 11; i <= 100; ++i) EXPECT_EQ(r.Entry[size_t(i)].Time, 0.0f);
  EXPECT_EQ(codes[2][10].Name, "old ten");
  EXPECT_EQ(codes[2][11].Name, "");
  EXPECT_EQ(codes[2][11].High, -1.0e10f);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(LayerShowFilesTest, WrittenShowReadsBackInTheIndependentReader) {
  TLayerShowHeader h;
  h.VelocityKind = 3;
  h.Increment = 0.25f;
  h.StartPosition = -1.5f;
  h.SRDistance = 2;
  h.DistanceUnit = "METER";
  h.TimeUnit = "ns";
  h.VelocityUnit = "m/ns";
  std::vector<TLayerShowRecord> records(2);
  records[1].Position = 0.25f;
  // Time and depth come first. The values compared below are exact in binary, so they need no
  // tolerance; 0.1 is not exact and is not compared.
  records[1].Entry[7] = {12.5f, 0.625f, 0.1f, -4};
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  codes[3][7] = {std::string(45, 'x'), true, -1.25f, -1.0f};  // longer than its slot
  ASSERT_TRUE(WriteLayerShowFiles(At("W.LAY"), h, records, codes));
  const QJsonObject j = ReadBack(At("W.LAY"));
  EXPECT_EQ(j["size"].toInt(), kLayerShowHeaderSize + 2 * kLayerRecordSize);
  EXPECT_EQ(j["codesize"].toInt(), kCodeTableSize);
  EXPECT_EQ(j["kind"].toInt(), 3);
  EXPECT_EQ(j["start"].toDouble(), -1.5);
  EXPECT_EQ(j["units"].toArray()[2].toString(), "m/ns");
  // The JSON list counts records from 0, so index 1 is the second record, while the key "7" is the
  // entry's own number.
  const QJsonArray e = j["records"].toArray()[1].toObject()["entries"].toObject()["7"].toArray();
  EXPECT_EQ(e[0].toDouble(), 12.5);
  EXPECT_EQ(e[3].toDouble(), -4.0);
  const QJsonArray c = j["codes"].toObject()["3,7"].toArray();
  // The name of 45 characters is cut to the 40 its slot holds.
  EXPECT_EQ(c[0].toString().size(), 40);
  // Cleared entries are not listed, so a single key shows that no other slot was marked as in use.
  EXPECT_EQ(j["codes"].toObject().size(), 1);
}

TEST_F(LayerShowFilesTest, TwoFlipsRestoreAShowInEitherLayout) {
  WriteFixtures();
  ScopedScriptedPrompter prompter;
  for (const char* stem : {"NEW", "OLD"}) {
    SCOPED_TRACE(stem);
    const std::string in = At(std::string(stem) + ".LAY");
    // Starts as true so that a flip which leaves it untouched fails the test.
    bool error = true;
    FlipLayerShowFile(in, At("F1.LAY"), error, 20.0f);
    ASSERT_FALSE(error);
    const QJsonObject once = ReadBack(At("F1.LAY")), original = ReadBack(in);
    // Reversed order, mirrored positions; a trailing part of a record is dropped.
    const QJsonArray a = original["records"].toArray(), b = once["records"].toArray();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b[0].toObject()["position"].toDouble(), 20.0 - a[a.size() - 1].toObject()["position"].toDouble());
    EXPECT_EQ(b[0].toObject()["entries"], a[a.size() - 1].toObject()["entries"]);
    EXPECT_EQ(once["codesize"], original["codesize"]);
    // The second flip undoes the first: position p became 20 - p and now becomes 20 - (20 - p) =
    // p.
    FlipLayerShowFile(At("F1.LAY"), At("F2.LAY"), error, 20.0f);
    ASSERT_FALSE(error);
    QJsonObject twice = ReadBack(At("F2.LAY"));
    QJsonObject expected = original;
    // The fixture's own size may include trailing bytes that a flip drops, so the size is rebuilt
    // from the complete records, for NEW three of 2808 bytes.
    expected["size"] = kLayerShowHeaderSize + int(a.size()) * (std::string(stem) == "OLD" ? 168 : 2808);
    EXPECT_EQ(twice, expected);
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(LayerShowFilesTest, LongerCodeFilesHoldTheTableShorterOnesAreRefused) {
  WriteFixtures();
  ScopedScriptedPrompter prompter;
  TLayerCodeTable codes;
  LayerShowReader reader;
  // Any size but 5,000 is the current layout in the first 50,000 bytes.
  fs::resize_file(dir_ / "NEW.COD", 50100);
  ASSERT_TRUE(reader.Open(At("NEW.LAY"), codes));
  EXPECT_EQ(codes[1][1].Name, "top soil");
  EXPECT_EQ(codes[10][100].Low, 11.0f);
  reader.Close();
  // One byte short of the old layout's 5,000, so the file fits neither layout.
  fs::resize_file(dir_ / "NEW.COD", 4999);
  EXPECT_FALSE(reader.Open(At("NEW.LAY"), codes));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "error during opening CODE-file " + At("NEW.COD"));
  bool error = false;
  FlipLayerShowFile(At("NEW.LAY"), At("F.LAY"), error, 1);
  EXPECT_TRUE(error);
  EXPECT_TRUE(fs::exists(dir_ / "F.LAY"));  // the flipped show itself is complete
  FlipLayerShowFile(At("NONE.LAY"), At("G.LAY"), error, 1);
  EXPECT_TRUE(error);
  // Only the newest message is compared, since the failed flip before it may have shown its own.
  EXPECT_EQ(prompter->shown.back().text, "error during opening layershow-file " + At("NONE.LAY"));
}

TEST(LayerCodeNames, FirstMatchingClassWinsAndFreeEntriesNeverMatch) {
  TLayerCodeTable t;
  ClearLayerCodeTable(t);
  // These are the cleared limits the other way round, so the range covers each x tested below and
  // only the InUse flag keeps the entry from matching.
  t[1][4] = {"", false, -1.0e10f, 1.0e10f};  // free after a flip
  t[2][4] = {"sand", true, 0, 10};
  t[3][4] = {"clay", true, 5, 20};
  // 7 lies in both ranges and the lower class wins; 10 is still sand because the upper limit
  // belongs to the range; 25 and -3 lie in neither and leave the name as it was.
  struct Case {
    float x;
    std::string expected;
  } cases[] = {{7, "sand"}, {15, "clay"}, {10, "sand"}, {25, "kept"}, {-3, "kept"}};
  for (const Case& c : cases) {
    std::string name = "kept";
    FindLayerCodeName(4, name, t, c.x);
    EXPECT_EQ(name, c.expected) << c.x;
  }
}

TEST(LayerCodeTables, OldAndCurrentConvertBothWays) {
  TLayerCodeTable t;
  ClearLayerCodeTable(t);
  // Layer 10 is the last one the old layout can hold and layer 11 the first it has to drop.
  t[10][10] = {"ten", true, 1, 2};
  t[10][11] = {"eleven", true, 1, 2};
  const std::vector<uint8_t> old = EncodeCodeTable(t, true);
  ASSERT_EQ(old.size(), size_t(kOldCodeTableSize));
  // No layout is passed in; the length of the bytes tells the decoder which one it has.
  const TLayerCodeTable back = DecodeCodeTable(old);
  EXPECT_EQ(back[10][10].Name, "ten");
  EXPECT_FALSE(back[10][11].InUse);
  EXPECT_EQ(back[10][11].Low, 1.0e10f);
}

}  // namespace
