// The marker file COMMENT.FIL: codes of texts, the limits, failures, and the
// in-memory index held against the algorithm that re-reads the file per call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ProjectFolders.h"
#include "import/CommentMarkers.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLimitMessage[] =
    "max.number of marker codes of 32000 within comment.fil reached - please create a new project directory or "
    "edit comment.fil file";

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The marker-file algorithm as written: every call reads the file from its
// first line. It keeps the numbering the index must keep, with the same
// answers where the file cannot take a text (code 1), a text's line ends
// taken out and an unended last line ended before the text.
int32_t LiteralAppend(std::string text, const std::string& noComment, const fs::path& file) {
  // CR and LF each become one blank, so a CR LF pair leaves two. The trim stops at one character:
  // three blanks end as a single blank, which is a text of its own and not the empty one.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  while (text.size() > 1 && text.back() == ' ') text.pop_back();
  // Judged after the trim, so "59A0" with trailing blanks still equals a noComment of "59A0". An f
  // mark needs a small f with a digit right behind it: "f9 end" is one, while "fx" and "F1" are
  // stored as texts.
  if (text.empty() || (text.size() >= 2 && text[0] == 'f' && text[1] >= '0' && text[1] <= '9') ||
      (!noComment.empty() && text == noComment))
    return 1;
  const std::string bytes = Utf8ToCp1252(text);
  if (!fs::exists(file)) {
    WriteBytes(file, bytes + "\r\n");
    return 101;
  }
  const std::string content = ReadBytes(file);
  std::istringstream lines(content);
  std::string line;
  int64_t n = 0;
  // getline also returns a last line that has no end, and gives no extra empty line after a final
  // line end. Empty lines in the middle count and use up a code.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++n;
    if (line == bytes) return n <= kMaxCommentTexts ? int32_t(100 + n) : 1;
  }
  if (100 + n >= kMaxMarkerCode) return 1;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  // The open last line was already counted in n. Without this line end the new text would run into
  // it, and 101 + n would name a line that does not exist.
  if (!content.empty() && content.back() != '\n') out << "\r\n";
  out << bytes << "\r\n";
  return int32_t(101 + n);
}

class CommentMarkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  fs::path CommentFile() const { return project.root() / "COMMENT.FIL"; }
  // The text is taken by value, so the trimming AppendCommentMarkers does to its argument is lost
  // here; the test for that calls it directly. The start value -1 is no marker code, so a call
  // that leaves code unset fails the comparison.
  int32_t Append(std::string text, const std::string& noComment = "") {
    int32_t code = -1;
    AppendCommentMarkers(text, code, noComment);
    return code;
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

TEST_F(CommentMarkersTest, FirstTextCreatesTheFileAndEqualTextsKeepTheirCode) {
  EXPECT_EQ(Append("layer top"), 101);
  EXPECT_EQ(ReadBytes(CommentFile()), "layer top\r\n");
  EXPECT_EQ(Append("layer top  "), 101);
  EXPECT_EQ(Append("Layer top"), 102);
  EXPECT_EQ(ReadBytes(CommentFile()), "layer top\r\nLayer top\r\n");

  std::string text = "layer top   ";
  int32_t code = 0;
  AppendCommentMarkers(text, code, "");
  EXPECT_EQ(text, "layer top") << "the caller's text comes back without its trailing blanks";

  std::string back;
  ReadCommentText(back, 102);
  EXPECT_EQ(back, "Layer top");
}

TEST_F(CommentMarkersTest, PlainMarksGetCodeOneAndLeaveTheFileAlone) {
  struct Case {
    const char* text;
    const char* noComment;
    int32_t code;
  };
  const Case cases[] = {
      {"", "", 1},         {"f1", "", 1},        {"f9 end", "", 1},  {"F1", "", 101},
      {"fx", "", 102},     {"f", "", 103},       {"59A0", "59A0", 1}, {"59A0  ", "59A0", 1},
      {"59A1", "59A0", 104}, {" ", "", 105},     {"   ", "", 105},
  };
  for (const Case& c : cases) EXPECT_EQ(Append(c.text, c.noComment), c.code) << "'" << c.text << "'";
  EXPECT_EQ(ReadBytes(CommentFile()), "F1\r\nfx\r\nf\r\n59A1\r\n \r\n");
}

TEST_F(CommentMarkersTest, WindowsCodePageAndLineEndsInsideATextStayOneLine) {
  // The literal is split after \xBC because the following c is a hex digit and would be read into
  // the escape.
  EXPECT_EQ(Append("Br\xC3\xBC""cke"), 101);  // "Brücke"
  EXPECT_EQ(Append("two\r\nlines"), 102);
  EXPECT_EQ(Append("next"), 103);
  EXPECT_EQ(ReadBytes(CommentFile()), "Br\xFC""cke\r\ntwo  lines\r\nnext\r\n");
  std::string back;
  ReadCommentText(back, 101);
  EXPECT_EQ(back, "Br\xC3\xBC""cke");
}

TEST_F(CommentMarkersTest, FullDiskWithTheCheckOnStoresNothing) {
  ScopedFakeSystemInfo machine;
  GlobalSettings.CheckDiskSpaceSetting = 1;
  ASSERT_EQ(Append("first"), 101) << "a new file is made without the check";
  const std::string before = ReadBytes(CommentFile());
  // For this short text 100 is refused here and 101 is accepted below. Free space that cannot be
  // told (nullopt) is refused like a full disk.
  machine->free = 100;
  EXPECT_EQ(Append("second"), 1);
  machine->free = std::nullopt;
  EXPECT_EQ(Append("second"), 1);
  EXPECT_EQ(ReadBytes(CommentFile()), before);
  EXPECT_EQ(Append("first"), 101) << "a known text needs no room";
  machine->free = 101;
  EXPECT_EQ(Append("second"), 102);
  GlobalSettings.CheckDiskSpaceSetting = 0;
  machine->free = 0;
  EXPECT_EQ(Append("third"), 103);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(CommentMarkersTest, CodeLimitStopsAtLine31900AndWarnsOncePerHeaderRead) {
  std::string lines;
  for (int i = 1; i <= kMaxCommentTexts - 1; ++i) lines += "text " + std::to_string(i) + "\r\n";
  WriteBytes(CommentFile(), lines);
  EXPECT_EQ(Append("one more"), 32000);
  EXPECT_EQ(Append("one more"), 32000);
  EXPECT_FALSE(prompter->sawText(kLimitMessage));
  const std::string full = ReadBytes(CommentFile());

  // The first refusal shows the message and clears WarnMarkerCodeLimit, which keeps the second one
  // quiet until the flag is set again.
  EXPECT_EQ(Append("too many"), 1) << "never another text's code";
  EXPECT_EQ(Append("still too many"), 1);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Error);
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Ok);
  EXPECT_EQ(prompter->shown[0].text, kLimitMessage);
  EXPECT_FALSE(Import.WarnMarkerCodeLimit);
  EXPECT_EQ(Append("text 7"), 107) << "known texts keep their codes at the limit";
  EXPECT_EQ(ReadBytes(CommentFile()), full);

  Import.WarnMarkerCodeLimit = true;  // as every header read sets it
  EXPECT_EQ(Append("too many"), 1);
  EXPECT_EQ(prompter->shown.size(), 2u);
}

TEST_F(CommentMarkersTest, TextsBeyondTheLastCodeInAnEditedFileGetCodeOne) {
  std::string lines;
  // Two lines more than there are codes. The text t31901 is found, but 100 + 31901 = 32001 lies
  // above the limit, so it gets 1 instead.
  for (int i = 1; i <= kMaxCommentTexts + 2; ++i) lines += "t" + std::to_string(i) + "\r\n";
  WriteBytes(CommentFile(), lines);
  EXPECT_EQ(Append("t31900"), 32000);
  EXPECT_EQ(Append("t31901"), 1);
  EXPECT_EQ(Append("t31902"), 1);
}

TEST_F(CommentMarkersTest, EditsByOthersBetweenCallsAreSeen) {
  EXPECT_EQ(Append("a"), 101);
  EXPECT_EQ(Append("b"), 102);
  {
    // The block closes the stream, so the bytes are in the file before the next call looks at it.
    std::ofstream out(CommentFile(), std::ios::binary | std::ios::app);
    out << "c\r\nd";  // another writer, last line left open
  }
  EXPECT_EQ(Append("d"), 104);
  EXPECT_EQ(Append("e"), 105);
  EXPECT_EQ(ReadBytes(CommentFile()), "a\r\nb\r\nc\r\nd\r\ne\r\n");

  // A change that keeps the size, seen by its time.
  WriteBytes(CommentFile(), "a\r\nX\r\nc\r\nd\r\ne\r\n");
  struct stat s {};
  ASSERT_EQ(::stat(CommentFile().c_str(), &s), 0);
  timespec times[2] = {s.st_atim, s.st_mtim};
  // Moved on by hand, so that the test does not depend on a file clock fine enough to tell two
  // quick writes apart.
  times[1].tv_sec += 5;
  ASSERT_EQ(::utimensat(AT_FDCWD, CommentFile().c_str(), times, 0), 0);
  EXPECT_EQ(Append("X"), 102);
  EXPECT_EQ(Append("b"), 106);

  fs::remove(CommentFile());
  EXPECT_EQ(Append("b"), 101) << "a removed file is made again";
}

TEST_F(CommentMarkersTest, FilesThatCannotBeWrittenAreToldOnceAndGiveCodeOne) {
  // A folder under the name: the file exists but holds no lines; it is not replaced.
  fs::create_directory(CommentFile());
  EXPECT_EQ(Append("a"), 1);
  EXPECT_EQ(Append("b"), 1);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "error during opening file " + project.root().string() + "/COMMENT.FIL");
  EXPECT_TRUE(fs::is_directory(CommentFile()));
  fs::remove(CommentFile());

  // No folder to make it in.
  prompter->clear();
  const std::string kept = Dirs.ProjectDirectory;
  Dirs.ProjectDirectory = (project.root() / "missing").string();
  EXPECT_EQ(Append("a"), 1);
  EXPECT_EQ(prompter->shown.size(), 1u);
  Dirs.ProjectDirectory = kept;

  // A write that fails half way is taken back.
  prompter->clear();
  ASSERT_EQ(Append("stored"), 101);
  const std::string before = ReadBytes(CommentFile());
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  // A write past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that the code can handle.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit kept_limit = limit;
  // The file holds "stored" and CR LF, 8 bytes, so a limit of 11 leaves room for three bytes of
  // the next text. The hard limit stays as it is, which allows the soft one to be raised again
  // afterwards.
  limit.rlim_cur = rlim_t(before.size() + 3);
  setrlimit(RLIMIT_FSIZE, &limit);
  const int32_t failed = Append("a text longer than the room left");
  // Put back before the checks, since the limit holds for the whole process and not for this file
  // alone.
  setrlimit(RLIMIT_FSIZE, &kept_limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ReadBytes(CommentFile()), before);
  EXPECT_TRUE(prompter->sawText("error during writing file " + project.root().string() + "/COMMENT.FIL"));
  EXPECT_EQ(Append("next"), 102) << "the numbering goes on as if the failed text had not come";
}

TEST_F(CommentMarkersTest, NoProjectDirectoryStoresNothing) {
  Dirs.ProjectDirectory.clear();
  EXPECT_EQ(Append("a"), 1);
  EXPECT_TRUE(prompter->shown.empty());
}

// The index against the literal algorithm over one run of calls and of edits
// by others, both on their own copy of the file.
TEST_F(CommentMarkersTest, IndexGivesTheCodesAndBytesOfTheLiteralAlgorithm) {
  vtest::ProfileFixture literalProject;
  const fs::path literal = literalProject.root() / "COMMENT.FIL";
  struct Step {
    std::string text, noComment;  // a call, unless edit or remove
    std::string edit;             // bytes appended to both files by another program
    bool remove = false;
  };
  auto call = [](std::string text, std::string noComment = "") { return Step{text, noComment, "", false}; };
  auto edit = [](std::string bytes) { return Step{"", "", bytes, false}; };
  const std::vector<Step> steps = {
      call("Alpha"), call("Alpha "), call("alpha"), call("f1"), call("fx"), call(""), call(" "), call("  "),
      call("Alpha"), edit("hand made\r\n"), call("hand made"), edit("open end"), call("open end"),
      call("after open end"), edit("\r\nAlpha\r\nlf only\n"), call("lf only"), call("Alpha"),
      call("59A0", "59A0"), call("59A1", "59A0"), call("Br\xC3\xBC""cke"), call("Br\xC3\xBC""cke  "),
      call("a\nb"), call("a b"), Step{"", "", "", true}, call("alpha"), call("Alpha"),
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.remove) {
      fs::remove(CommentFile());
      fs::remove(literal);
      continue;
    }
    if (!s.edit.empty()) {
      for (const fs::path& f : {CommentFile(), literal}) {
        std::ofstream out(f, std::ios::binary | std::ios::app);
        out << s.edit;
      }
      continue;
    }
    const int32_t expected = LiteralAppend(s.text, s.noComment, literal);
    EXPECT_EQ(Append(s.text, s.noComment), expected) << "step " << i << " '" << s.text << "'";
    // Stops the run, unlike a wrong code: once the two files differ, later steps would compare
    // different histories.
    ASSERT_EQ(ReadBytes(CommentFile()), ReadBytes(literal)) << "step " << i;
  }

  // A seeded mixture of calls and edits by others, many texts repeating.
  std::mt19937 random(20240605);
  fs::remove(CommentFile());
  fs::remove(literal);
  const std::vector<std::string> words = {"a", "b", "B", "b ", "f0", "f", "gps", "Br\xC3\xBC""cke", "x y", " "};
  for (int i = 0; i < 400; ++i) {
    // Of the 20 kinds, 0 is an append by another program, 1 a rewrite, and 2 a removal in one case
    // of four. The rest, and a rewrite when there is no file, become calls.
    const int kind = int(random() % 20);
    if (kind == 0) {
      for (const fs::path& f : {CommentFile(), literal}) std::ofstream(f, std::ios::binary | std::ios::app) << "e\r\n";
    } else if (kind == 1 && fs::exists(literal)) {
      // The same size, a later time: the first line names another text.
      std::string content = ReadBytes(literal);
      const size_t end = content.find('\r');
      // Turns the last digit of the first line on within 0 to 4, so b4 becomes b0 and the size
      // stays. If the new text also stands further down, the first line has to win.
      if (end != std::string::npos && end > 0 && std::isdigit(uint8_t(content[end - 1])))
        content[end - 1] = char('0' + (content[end - 1] - '0' + 1) % 5);
      for (const fs::path& f : {CommentFile(), literal}) WriteBytes(f, content);
      struct stat s {};
      ASSERT_EQ(::stat(CommentFile().c_str(), &s), 0);
      timespec times[2] = {s.st_atim, s.st_mtim};
      // The added time grows with i, so that two rewrites do not end on the same time. The literal
      // copy needs no new time, as it is read again on each call.
      times[1].tv_sec += 10 + i;
      ASSERT_EQ(::utimensat(AT_FDCWD, CommentFile().c_str(), times, 0), 0);
    } else if (kind == 2 && random() % 4 == 0) {
      fs::remove(CommentFile());
      fs::remove(literal);
    } else {
      const std::string text = words[random() % words.size()] + std::to_string(random() % 5);
      const int32_t expected = LiteralAppend(text, "gps7", literal);
      ASSERT_EQ(Append(text, "gps7"), expected) << "operation " << i << " '" << text << "'";
    }
    ASSERT_EQ(ReadBytes(CommentFile()), ReadBytes(literal)) << "operation " << i;
  }

  // At the limit: 31,899 and 31,900 lines.
  for (int lines : {kMaxCommentTexts - 1, kMaxCommentTexts}) {
    std::string content;
    for (int i = 1; i <= lines; ++i) content += (i % 1000 == 0 ? "dup" : "m" + std::to_string(i)) + "\r\n";
    WriteBytes(CommentFile(), content);
    WriteBytes(literal, content);
    for (const char* text : {"new one", "dup", "m31899", "new two", "new one", "m5"}) {
      const int32_t expected = LiteralAppend(text, "", literal);
      EXPECT_EQ(Append(text), expected) << lines << " lines, '" << text << "'";
      ASSERT_EQ(ReadBytes(CommentFile()), ReadBytes(literal));
    }
  }
}

}  // namespace
