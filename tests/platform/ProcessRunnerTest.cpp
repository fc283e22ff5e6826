/*
 * Runs small shell scripts through the current process runner and checks what it reports about
 * them. A script folder writes each script, and the scripts leave their traces in files or on the
 * error stream, which are compared with the outcome. Waiting runs return the outcome directly,
 * while a watched start hands it to a callback, which needs the event loop to be turned meanwhile.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ProcessRunner.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

struct ScriptFolder {
  // Blank, apostrophe and double quote in the folder name make a run fail if the program's path is
  // ever split or quoted wrongly.
  fs::path dir = UniqueTempPath("vorlen runner 'test\"");
  ScriptFolder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ScriptFolder() { fs::remove_all(dir); }
  fs::path script(const std::string& name, const std::string& body) const {
    const fs::path p = dir / name;
    // The stream is a temporary and closes at the end of this statement; a script still open for
    // writing could not be executed.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
    return p;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST(ProcessRunner, PassesArgumentsVerbatimInTheWorkingFolderAndReportsTheExitCode) {
  ScriptFolder f;
  const fs::path work = f.dir / "work dir";
  fs::create_directories(work);
  // Brackets make an empty argument visible as "[]", and the bare file name out.txt lands in the
  // working folder.
  const fs::path p = f.script("echo args.sh", "pwd > out.txt; for a in \"$@\"; do echo \"[$a]\" >> out.txt; done; exit 3");
  const ProcessOutcome o = CurrentProcessRunner().runAndWait(p, {"a b", "'q'", "\"d\"", "$(touch x); rm -rf y", ""}, work);
  EXPECT_TRUE(o.Started);
  EXPECT_FALSE(o.Crashed);
  EXPECT_EQ(o.ExitCode, 3);
  EXPECT_TRUE(o.Failed());
  std::ifstream in(work / "out.txt");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), fs::canonical(work).string() + "\n[a b]\n['q']\n[\"d\"]\n[$(touch x); rm -rf y]\n[]\n");
  // The file x would exist if a shell had interpreted the fourth argument.
  EXPECT_FALSE(fs::exists(work / "x"));
}

TEST(ProcessRunner, MissingProgramAndCrashAreFailures) {
  ScriptFolder f;
  ProcessOutcome o = CurrentProcessRunner().runAndWait(f.dir / "absent", {}, {});
  EXPECT_FALSE(o.Started);
  EXPECT_TRUE(o.Failed());
  // The shell kills itself with a signal, so it started but has no normal exit.
  o = CurrentProcessRunner().runAndWait(f.script("crash.sh", "kill -9 $$"), {}, {});
  EXPECT_TRUE(o.Started);
  EXPECT_TRUE(o.Crashed);
  EXPECT_TRUE(o.Failed());
  o = CurrentProcessRunner().runAndWait(f.script("ok.sh", "exit 0"), {}, {});
  EXPECT_FALSE(o.Failed());
}

TEST(ProcessRunner, TheLastErrorLineOfAFailedProgramIsKept) {
  ScriptFolder f;
  // The last line on the error stream is blank and is passed over; "out" goes to standard output
  // and is not taken.
  const ProcessOutcome o = CurrentProcessRunner().runAndWait(
      f.script("say.sh", "echo out; echo 'first' >&2; echo 'tool: refused: no task' >&2; echo >&2; exit 2"), {}, f.dir);
  EXPECT_EQ(o.ExitCode, 2);
  EXPECT_EQ(o.ErrorLine, "tool: refused: no task");
}

// Started without waiting, the program runs on; how it ended is told once
// the event loop learns of its end.
TEST(ProcessRunner, WatchedStartReturnsAndTellsHowTheProgramEnded) {
  TestApplication();
  ScriptFolder f;
  const fs::path p = f.script("late.sh", "echo done > detached.txt; echo 'late: refused' >&2; exit 4");
  bool ended = false;
  ProcessOutcome seen;
  ASSERT_TRUE(CurrentProcessRunner().startWatched(p, {}, f.dir, [&](const ProcessOutcome& o) {
    ended = true;
    seen = o;
  }));
  // Waits at least 5 seconds in all, 500 rounds with a sleep of 10 ms, before giving up. Without
  // processEvents the callback would not be reached.
  for (int i = 0; i < 500 && !ended; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(f.read("detached.txt"), "done\n");
  EXPECT_TRUE(seen.Started);
  EXPECT_EQ(seen.ExitCode, 4);
  EXPECT_EQ(seen.ErrorLine, "late: refused");
  // A program that cannot be started is reported by the return value at once, even with no
  // callback given.
  EXPECT_FALSE(CurrentProcessRunner().startWatched(f.dir / "absent", {}, f.dir, {}));
}
