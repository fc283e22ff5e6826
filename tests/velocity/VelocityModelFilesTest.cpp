// ".VEL" models and ".2DM" lists: the row count rule both directions rely on,
// units, limits and the messages of missing and unwritable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VelocityTestSupport.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "velocity/VelocityModelFiles.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each "\r\n" of the test text as written on every platform; text mode on
// Windows would add a second carriage return.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Also binary, so the line ends can be compared byte for byte.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Receives everything the 1D reader returns. Rows start at index 1, and the count starts at -1 so
// that a reader that never sets it can't pass for one that found 0.
struct Model {
  std::string title, label;
  TVelocityModelArray velocities{}, depths{};
  int32_t count = -1;
  float position = 0, second = 0;
  bool error = false;
  void Read(const fs::path& file, bool convert = false) {
    ReadVelocityFile1D(file.string(), title, velocities, depths, label, count, position, second, error, convert);
  }
};

using VelocityFiles = VelocityProjectTest;

TEST_F(VelocityFiles, WrittenModelReadsBackWithItsCountAndClosingRow) {
  Profile.DistanceDimension = "CM";  // depths are metres in the file
  Model m;
  // Slot 0 is unused. Rows 1 to 3 are the counted ones and row 4, at depth 900, is the closing
  // row, so a count of 3 writes four rows.
  m.velocities = {0, 0.1f, 0.08f, 0.12f, 0.2f};
  m.depths = {0, 0, 150, 400, 900};
  int32_t count = 3;
  const fs::path file = project.rawData() / "M1.VEL";
  ASSERT_TRUE(WriteVelocityFile1D(file.string(), "title line", m.velocities, m.depths, "label", count, 12.5f, 0,
                                  false));
  EXPECT_EQ(count, 3);
  // Depths are divided by 100 on the way out, 150 cm becoming 1.5000, and multiplied again on
  // reading. The third head line holds the two positions.
  EXPECT_EQ(ReadText(file),
            "title line\r\nlabel\r\n   12.5000    0.0000\r\n    0.0000    0.1000\r\n    1.5000    0.0800\r\n"
            "    4.0000    0.1200\r\n    9.0000    0.2000\r\n");
  Model back;
  back.Read(file);
  EXPECT_FALSE(back.error);
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.title, "title line");
  EXPECT_FLOAT_EQ(back.position, 12.5f);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FLOAT_EQ(back.depths[size_t(i)], m.depths[size_t(i)]) << i;
    EXPECT_FLOAT_EQ(back.velocities[size_t(i)], m.velocities[size_t(i)]) << i;
  }
}

// When the text ends right after its last row, that row is the closing one: three rows give count
// 2 and the velocity 5 in slot 3. An empty line after them raises the count to 3 and leaves slot 4
// at 0. Velocities of zero or less are raised to 0.001.
TEST_F(VelocityFiles, CountRuleVelocityFloorAndTimeUnits) {
  const std::string head = "t\r\nl\r\n5 0\r\n";
  struct Case {
    const char* name;
    std::string rows;
    const char* timeDimension;
    bool convert;
    int32_t count;
    float lastVelocity;  // at row count + 1
  } cases[] = {
      {"ends after its last row", "0 1\r\n2 3\r\n4 5\r\n", "ns", false, 2, 5},
      {"rows ended by an empty line", "0 1\r\n2 3\r\n4 5\r\n\r\n", "ns", false, 3, 0},
      {"zero velocity", "0 1\r\n2 0\r\n", "ns", false, 1, 0.001f},
      {"negative velocity, comma separated", "0 1\r\n2,-4\r\n", "ns", false, 1, 0.001f},
      {"ms converted", "0 1500\r\n", "ms", true, 0, 1.5f},
      {"MSEC converted", "0 1500\r\n", "MSEC", true, 0, 1.5f},
      {"us converted", "0 1500\r\n", "\xC2\xB5s", true, 0, 0.0015f},
      {"ns kept", "0 1500\r\n", "ns", true, 0, 1500},
      {"ms kept without conversion", "0 1500\r\n", "ms", false, 0, 1500},
  };
  for (const Case& c : cases) {
    // Conversion depends on this unit: 1500 becomes 1.5 for ms and 0.0015 for microseconds, and
    // stays 1500 for ns or when convert is false.
    Profile.TimeDimension = c.timeDimension;
    const fs::path file = project.rawData() / "C.VEL";
    WriteText(file, head + c.rows);
    Model m;
    m.Read(file, c.convert);
    EXPECT_EQ(m.count, c.count) << c.name;
    EXPECT_NEAR(m.velocities[size_t(c.count + 1)], c.lastVelocity, 1e-6) << c.name;
  }
}

TEST_F(VelocityFiles, ReaderStopsAtTheRowCapacityWithAWarning) {
  std::string text = "t\r\nl\r\n0 0\r\n";
  // Row i holds i as depth and velocity, so the value in a slot tells which row filled it. Five
  // rows more than fit would leave capacity + 5 in the last slot if reading went on overwriting
  // it.
  for (int i = 1; i <= kVelocityModelRows + 5; ++i) text += std::to_string(i) + " " + std::to_string(i) + "\r\n";
  const fs::path file = project.rawData() / "BIG.VEL";
  WriteText(file, text);
  Model m;
  m.Read(file);
  // The closing row takes the last slot, so the count is one below the capacity.
  EXPECT_EQ(m.count, kVelocityModelRows - 1);
  // The last slot keeps its own row instead of every further one.
  EXPECT_FLOAT_EQ(m.velocities[kVelocityModelRows], float(kVelocityModelRows));
  // The five surplus rows together raise a single warning.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Warning);
}

TEST_F(VelocityFiles, MissingOrEmptyModelGivesTheZeroModelAndSaysSo) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    const char* message;
  };
  // An empty line straight after the head ends the model before its first row, whatever follows. A
  // row without a velocity also discards the good row before it.
  const Case cases[] = {
      {"missing", nullptr, " not found - velocities set to 0"},
      {"empty", "", " holds no velocities - velocities set to 0"},
      {"head lines only", "title\r\nlabel\r\n   12.5000    0.0000\r\n", " holds no velocities - velocities set to 0"},
      {"an empty line after the head", "title\r\nlabel\r\n 1 0\r\n\r\n 0 0.1\r\n",
       " holds no velocities - velocities set to 0"},
      {"rows of words", "title\r\nlabel\r\n 1 0\r\nsand and\r\nclay below\r\n 2 0.1\r\n",
       " holds no velocities - velocities set to 0"},
      {"a row without its velocity", "title\r\nlabel\r\n 1 0\r\n 0 0.1\r\n 2\r\n",
       " holds no velocities - velocities set to 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter->clear();
    const fs::path file = project.rawData() / "NONE.VEL";
    // The cases share one file name, so the file of the case before has to go, or "missing" would
    // depend on the order of the cases.
    fs::remove(file);
    if (c.text) WriteText(file, c.text);
    Model m;
    // A leftover value that must be gone afterwards, which shows that a failed read clears the
    // arrays instead of leaving them alone.
    m.velocities[3] = 7;
    m.Read(file);
    EXPECT_TRUE(m.error);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.velocities[3], 0);
    EXPECT_TRUE(prompter->sawText("1D-velocityfile " + file.string() + c.message));
  }
  // One row is a model: it is its closing row.
  prompter->clear();
  WriteText(project.rawData() / "ONE.VEL", "title\r\nlabel\r\n 1 0\r\n 0 0.1\r\n");
  Model one;
  one.Read(project.rawData() / "ONE.VEL");
  EXPECT_FALSE(one.error);
  // A count of 0 is also what a failed read returns, so only the error flag tells a one-row model
  // from none.
  EXPECT_EQ(one.count, 0);
  EXPECT_FLOAT_EQ(one.velocities[1], 0.1f);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(VelocityFiles, OverwriteOnlyOnYesAndUncreatableFilesReported) {
  const fs::path file = project.rawData() / "OLD.VEL";
  WriteText(file, "old");
  TVelocityModelArray v{}, d{};
  int32_t count = 0;
  // Answers are queued before the call that asks for them. After No the call returns false and the
  // old bytes remain.
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_FALSE(WriteVelocityFile1D(file.string(), "t", v, d, "l", count, 0, 0, true));
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_TRUE(prompter->sawText("file " + file.string() + " already exists - overwrite?"));
  prompter->answers.push_back(PromptAnswer::Yes);
  EXPECT_TRUE(WriteVelocityFile1D(file.string(), "t", v, d, "l", count, 0, 0, true));
  EXPECT_NE(ReadText(file), "old");

  prompter->clear();
  // The folder doesn't exist, so opening fails. The overwrite question is switched off here by the
  // last argument.
  const fs::path nowhere = project.root() / "NOFOLDER" / "X.VEL";
  EXPECT_FALSE(WriteVelocityFile1D(nowhere.string(), "t", v, d, "l", count, 0, 0, false));
  EXPECT_TRUE(prompter->sawText("error during opening outputfile " + nowhere.string()));
}

TEST_F(VelocityFiles, ModelListsAndTheirLimits) {
  std::vector<std::string> list;
  int32_t count = -1;
  bool error = false;
  const fs::path file = project.rawData() / "L.2DM";
  WriteText(file, "3\r\nA.VEL\r\nB.VEL\r\n");  // one name fewer than announced
  Read2DModelFile(list, count, file.string(), error);
  EXPECT_FALSE(error);
  // The count comes from the names found, two, not from the 3 announced. Names start at index 1.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[2], "B.VEL");

  std::string many = "600\r\n";
  for (int i = 1; i <= 600; ++i) many += "M" + std::to_string(i) + ".VEL\r\n";
  WriteText(file, many);
  Read2DModelFile(list, count, file.string(), error);
  EXPECT_EQ(count, kMaxVelocityModelFiles);
  EXPECT_EQ(list[size_t(kMaxVelocityModelFiles)], "M500.VEL");
  // One more than the limit because slot 0 is unused.
  EXPECT_EQ(list.size(), size_t(kMaxVelocityModelFiles) + 1);

  struct Case {
    std::string text;
    // An announced 0 means no models even though a name follows it.
    const char* message;
  } failures[] = {{"", "no 1D-models found"}, {"0\r\nA.VEL\r\n", "no 1D-models found"}};
  // These checks build on the 500 names loaded just above, so the blocks must stay in this order.
  for (const Case& c : failures) {
    prompter->clear();
    WriteText(file, c.text);
    Read2DModelFile(list, count, file.string(), error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(c.message)) << c.text;
    // The list read before stays in force.
    EXPECT_EQ(count, kMaxVelocityModelFiles);
    EXPECT_EQ(list[size_t(kMaxVelocityModelFiles)], "M500.VEL");
  }
  prompter->clear();
  Read2DModelFile(list, count, (project.rawData() / "NONE.2DM").string(), error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening 2D-file"));
  EXPECT_EQ(count, kMaxVelocityModelFiles);
}

TEST_F(VelocityFiles, ExtentOfModelsSharingOnePositionWidensByOne) {
  // Three rows give A a count of 2, so its closing depth of 30 is left out of the extent. B has a
  // count of 1 and reaches only 0, its 40 being the closing row.
  WriteText(project.rawData() / "A.VEL", "t\r\nl\r\n50 0\r\n0 1\r\n20 2\r\n30 3\r\n");
  WriteText(project.rawData() / "B.VEL", "t\r\nl\r\n50 0\r\n0 1\r\n40 2\r\n");
  std::vector<std::string> list = {"", "A.VEL", "B.VEL"};
  int32_t count = 2;
  TVelocityModelArray v{}, d{};
  float xmin, xmax, zmin, zmax;
  Get2DModelExtent(v, d, list, count, xmin, xmax, zmin, zmax);
  // Both models stand at 50, which would make an extent of no width, so it is widened by 1 on
  // either side.
  EXPECT_FLOAT_EQ(xmin, 49);
  EXPECT_FLOAT_EQ(xmax, 51);
  EXPECT_FLOAT_EQ(zmin, 0);
  EXPECT_FLOAT_EQ(zmax, 22);  // rows 1..Count of A reach 20
}

}  // namespace
