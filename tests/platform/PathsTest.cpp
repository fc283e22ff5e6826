/*
 * Checks the path functions by running tables of names through them and comparing each answer with
 * the expected one. Conversions of names alone run without a folder, while look-ups, comparisons,
 * sizes and replacements work on real files that the fixture creates under a fresh root. Tables
 * there hold names relative to that root, joined to it just before the call, so the expected
 * values don't depend on where the temporary folder lies. Two tests change the current folder to
 * try relative names and must set it back, since it belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed at the end.
class Paths : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the six X characters in place, so the pattern has to
    // be a writable string that ends in them.
    std::string pattern = (fs::temp_directory_path() / "vorlen-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Set after the assertion: if no folder could be made, SetUp ends here, gtest skips the test
    // body, and root stays empty.
    root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal reports trouble instead of throwing, so a failed clean-up
    // does not fail the test.
    fs::remove_all(root, ec);
  }
  // Creates missing parent folders first, because opening a stream does not. An existing file is
  // replaced, size 0 gives an empty file, and size 3 gives "xxx", the text the replace test later
  // looks for.
  void WriteFile(const fs::path& relative, size_t size) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << std::string(size, 'x');
  }
  fs::path root;
};

}  // namespace

TEST(PathsNames, FromStoredNameTurnsBackslashesIntoSeparators) {
  const struct {
    const char* stored;
    const char* path;
  } cases[] = {
      {"", ""},
      {"LINE1.DAT", "LINE1.DAT"},
      {"ROHDATA\\A.01T", "ROHDATA/A.01T"},
      {"C:\\Projekt\\ROHDATA\\LINE1.DAT", "C:/Projekt/ROHDATA/LINE1.DAT"},
      {"\\\\server\\share\\x.par", "//server/share/x.par"},
      {"already/forward", "already/forward"},
      {"Grüße\\Übung.txt", "Grüße/Übung.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(FromStoredName(c.stored), fs::path(c.path));
  }
}

TEST(PathsNames, IsSafeNewFileName) {
  const struct {
    // A std::string, not a char pointer, so that the row with an embedded zero byte keeps its
    // three characters; as a C string it would end after "a" and pass as a good name.
    std::string name;
    bool safe;
  } cases[] = {
      {"line1.dat", true},  {"Profil 3.01T", true}, {"a.b.c", true},      {"Übung", true},
      {".hidden", true},    {"", false},            {"a/b", false},       {"a\\b", false},
      {"/abs", false},      {"..", false},          {"a..b", false},      {"../x", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(IsSafeNewFileName(c.name), c.safe);
  }
}

// Parts of the path are matched without regard to letter case, but the result is all or nothing:
// "rohdata/a.02t" comes back as asked although the folder ROHDATA exists. "." and ".." stay in the
// result, since paths are compared part by part without being normalised.
TEST_F(Paths, ResolveCaseInsensitiveFindsTheStoredSpelling) {
  WriteFile("ROHDATA/A.01T", 3);
  WriteFile("Projekt/Übung/Line1.DAT", 3);
  // These two names differ in case alone, so the test needs a file system that tells them apart.
  // Asked for "b.Txt", neither matches exactly, and "B.TXT" wins because "B" sorts before "b".
  WriteFile("twice/b.txt", 1);
  WriteFile("twice/B.TXT", 1);
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"rohdata/a.01t", "ROHDATA/A.01T"},
      {"ROHDATA/a.01T", "ROHDATA/A.01T"},
      {"ROHDATA/A.01T", "ROHDATA/A.01T"},           // exists: unchanged
      {"RohData", "ROHDATA"},
      {"rohdata/./a.01t", "ROHDATA/./A.01T"},
      {"projekt/übung/LINE1.dat", "Projekt/Übung/Line1.DAT"},
      {"twice/b.Txt", "twice/B.TXT"},               // several: the smallest name
      {"rohdata/a.02t", "rohdata/a.02t"},           // no such file: unchanged
      {"ROHDATA/a.02t", "ROHDATA/a.02t"},
      {"twice/../ROHDATA/a.01t", "twice/../ROHDATA/A.01T"},  // the folder as named, through ".."
      {"twice/../rohdata/a.01t", "twice/../ROHDATA/A.01T"},
      {"nothere/a.01t", "nothere/a.01t"},
      {"rohdata/a.01t/more", "rohdata/a.01t/more"},  // a file is no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(ResolveCaseInsensitive(root / c.asked), root / c.found);
  }
  EXPECT_EQ(ResolveCaseInsensitive(fs::path()), fs::path());
}

TEST_F(Paths, ResolveCaseInsensitiveKeepsRelativePathsRelative) {
  WriteFile("ROHDATA/A.01T", 3);
  // The current folder is put back before the results are checked. Left at root, it would be
  // deleted by TearDown and later tests would run in a folder that is gone.
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  const fs::path found = ResolveCaseInsensitive("rohdata/a.01t");
  const fs::path missing = ResolveCaseInsensitive("rohdata/zz");
  fs::current_path(previous);
  EXPECT_EQ(found, fs::path("ROHDATA/A.01T"));
  EXPECT_EQ(missing, fs::path("rohdata/zz"));
}

// Existing files count as the same when they are one file on disk, however they are named or
// linked. Where neither exists the names decide, after "." and ".." are worked out: "x/y/../z"
// equals "x/z".
TEST_F(Paths, SameFile) {
  WriteFile("dir/file.dat", 5);
  // Same size and same bytes as file.dat, so the row that expects false shows that equal content
  // does not make two names one file.
  WriteFile("dir/other.dat", 5);
  fs::create_symlink(root / "dir/file.dat", root / "link.dat");
  fs::create_hard_link(root / "dir/file.dat", root / "hard.dat");
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"dir/file.dat", "dir/file.dat", true},
      {"dir/file.dat", "dir/../dir/./file.dat", true},
      {"dir/file.dat", "link.dat", true},
      {"dir/file.dat", "hard.dat", true},
      {"dir", "dir/", true},
      {"dir/file.dat", "dir/other.dat", false},
      {"dir/file.dat", "dir/FILE.DAT", false},  // names differ and only one exists
      {"dir/new.dat", "dir/./new.dat", true},   // neither exists: equal names
      {"x/y/../z", "x/z", true},
      {"dir/new.dat", "dir/new2.dat", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameFile(root / c.a, root / c.b), c.same);
  }
  // A relative name and its absolute form.
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  // No such file exists, so the two can only match by name, which requires the relative one to be
  // completed with the current folder.
  EXPECT_TRUE(SameFile("dir/new.dat", root / "dir/new.dat"));
  EXPECT_TRUE(SameFile("dir/file.dat", root / "link.dat"));
  fs::current_path(previous);
}

// An empty file gives 0 and must stay distinct from -1, which stands for a missing file and also
// for a folder. A link gives the size of the file it leads to, here 1234, not its own.
TEST_F(Paths, FileSizeOrMinusOne) {
  WriteFile("empty.dat", 0);
  WriteFile("data.dat", 1234);
  fs::create_symlink(root / "data.dat", root / "link.dat");
  const struct {
    const char* name;
    int64_t size;
  } cases[] = {{"empty.dat", 0}, {"data.dat", 1234}, {"link.dat", 1234}, {"missing.dat", -1}, {".", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileSizeOrMinusOne(root / c.name), c.size);
  }
}

// Messages name stored files ("folder\\ROHDATA\\X.PAR") with this system's
// separator; a backslash that is not between names stays.
TEST(MessageTexts, StoredNamesShowTheSystemSeparator) {
  // A single leading backslash stays, while a leading pair followed by a server name turns into
  // "//". Backslashes standing alone, in quotes or between blanks are text and stay, but one that
  // ends a name, as in "dir\\", is converted.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"error during reading parameterfile /tmp/p\\ROHDATA\\A.PAR", "error during reading parameterfile /tmp/p/ROHDATA/A.PAR"},
      {"file p\\ASCII\\ in use", "file p/ASCII/ in use"},
      {"the file name \"x\" may not contain \"\\\", \"/\" or \"..\"",
       "the file name \"x\" may not contain \"\\\", \"/\" or \"..\""},
      {"a \\ alone", "a \\ alone"},
      {"\\lead", "\\lead"},
      {"", ""},
      {"\\", "\\"},
      {"\\\\", "\\\\"},
      {"dir\\", "dir/"},
      {"cannot open C:\\data\\LINE.DZT", "cannot open C:/data/LINE.DZT"},
      {"cannot open \\\\server\\share\\LINE.DZT", "cannot open //server/share/LINE.DZT"},
      {"\\\\server\\share", "//server/share"},
      {"\"\\\\\" is no name", "\"\\\\\" is no name"},
      {"a \\\\\\ b", "a \\\\\\ b"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithSystemSeparators(c.text), c.shown) << c.text;
}

// A full name in a shown text reads as the disk spells it: a folder stored
// in other letter case (with a file in it not written yet) and a file name
// stored in capitals; what is no name stays as it was.
TEST_F(Paths, FullNamesInShownTextsTakeTheDisksLetterCase) {
  // The file on disk is tf3.DAT in ROHDATA; NEW.DAT is never created, so its rows show that the
  // folder's spelling is corrected while the unknown file name stays as written.
  WriteFile("ROHDATA/tf3.DAT", 4);
  const std::string r = root.string();
  const struct {
    std::string text, shown;
  } cases[] = {
      {"final model has been stored under " + r + "/rohdata/tf3.DAT",
       "final model has been stored under " + r + "/ROHDATA/tf3.DAT"},
      {"error during reading file " + r + "/rohdata/NEW.DAT - please check",
       "error during reading file " + r + "/ROHDATA/NEW.DAT - please check"},
      {"stored under:\n" + r + "\\ROHDATA\\TF3.DAT", "stored under:\n" + r + "/ROHDATA/tf3.DAT"},
      {"multiplication / 2 / mV/m", "multiplication / 2 / mV/m"},
      {r + "/nowhere/x.DAT", r + "/nowhere/x.DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithSystemSeparators(c.text), c.shown) << c.text;
  // Takes a bare name instead of a text. Unlike ResolveCaseInsensitive, it corrects the folder
  // even though the last part does not exist.
  EXPECT_EQ(ShownName(r + "/rohdata/NEW.DAT"), r + "/ROHDATA/NEW.DAT");
}

// A replace onto a symbolic link writes the file at the end of its links,
// which keep what they say; a chain of links that does not end is refused
// and nothing changes.
TEST_F(Paths, ReplaceByRenameWritesTheFileBehindTheLinks) {
  // Reads a whole file; one that cannot be opened reads as an empty string, so a missing target
  // fails the comparison with "new".
  const auto text = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Row {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // name, what it says
    const char* target;  // the file written; none: refused
  };
  const Row rows[] = {
      {"plain file", {}, "name.dat"},
      {"relative link", {{"name.dat", "dir/file.dat"}}, "dir/file.dat"},
      {"chain of links", {{"name.dat", "dir/middle.dat"}, {"dir/middle.dat", "file.dat"}}, "dir/file.dat"},
      {"absolute link", {{"name.dat", "@/dir/file.dat"}}, "dir/file.dat"},
      {"link to no file yet", {{"name.dat", "dir/new.dat"}}, "dir/new.dat"},
      {"loop", {{"name.dat", "other.dat"}, {"other.dat", "name.dat"}}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Links of the previous row must go, or creating the next ones under the same names would
    // fail.
    fs::remove_all(root);
    fs::create_directories(root / "dir");
    WriteFile("dir/file.dat", 3);
    if (row.links.empty()) WriteFile("name.dat", 3);
    for (const auto& [name, says] : row.links) {
      const std::string s = says;
      // A leading "@" stands for the root, which is not known when the table is written:
      // "@/dir/file.dat" becomes root plus "/dir/file.dat". Other texts are relative to the folder
      // holding the link, so "file.dat" in dir/middle.dat means dir/file.dat.
      fs::create_symlink(s[0] == '@' ? (root.string() + s.substr(1)) : s, root / name);
    }
    // Created under the same root as the targets, because a rename works only within one file
    // system.
    const fs::path scratch = CreateScratchFileIn(root, ".name-", ".tmp");
    ASSERT_FALSE(scratch.empty());
    std::ofstream(scratch, std::ios::binary) << "new";
    std::error_code ec;
    EXPECT_EQ(ReplaceFileByRename(scratch, root / "name.dat", ec), row.target != nullptr);
    // Renaming straight onto name.dat would replace the link itself, so both its being a link and
    // its stored text are checked.
    for (const auto& [name, says] : row.links) {
      ASSERT_TRUE(fs::is_symlink(root / name)) << name;
      const std::string s = says;
      EXPECT_EQ(fs::read_symlink(root / name).string(), s[0] == '@' ? root.string() + s.substr(1) : s) << name;
    }
    if (row.target) {
      EXPECT_FALSE(ec);
      EXPECT_EQ(text(root / row.target), "new");
      EXPECT_FALSE(fs::exists(scratch));
    } else {
      EXPECT_TRUE(ec);
      EXPECT_EQ(text(scratch), "new") << "the scratch file is left to its caller";
    }
    // In rows that write elsewhere, and in the refused loop, dir/file.dat must still hold its
    // first content.
    if (std::string(row.target ? row.target : "") != "dir/file.dat") EXPECT_EQ(text(root / "dir/file.dat"), "xxx");
  }
}
