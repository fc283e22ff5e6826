#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ProcessRunner.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct ScriptFolder {
  fs::path dir = UniqueTempPath("vorlen runner 'test\"");
  ScriptFolder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ScriptFolder() { fs::remove_all(dir); }
  fs::path script(const std::string& name, const std::string& body) const {
    const fs::path p = dir / name;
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
  EXPECT_FALSE(fs::exists(work / "x"));
}

TEST(ProcessRunner, MissingProgramAndCrashAreFailures) {
  ScriptFolder f;
  ProcessOutcome o = CurrentProcessRunner().runAndWait(f.dir / "absent", {}, {});
  EXPECT_FALSE(o.Started);
  EXPECT_TRUE(o.Failed());
  o = CurrentProcessRunner().runAndWait(f.script("crash.sh", "kill -9 $$"), {}, {});
  EXPECT_TRUE(o.Started);
  EXPECT_TRUE(o.Crashed);
  EXPECT_TRUE(o.Failed());
  o = CurrentProcessRunner().runAndWait(f.script("ok.sh", "exit 0"), {}, {});
  EXPECT_FALSE(o.Failed());
}

TEST(ProcessRunner, DetachedStartReturnsAndTheProgramRuns) {
  ScriptFolder f;
  const fs::path p = f.script("late.sh", "echo done > detached.txt");
  ASSERT_TRUE(CurrentProcessRunner().startDetached(p, {}, f.dir));
  for (int i = 0; i < 200 && f.read("detached.txt").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(f.read("detached.txt"), "done\n");
  EXPECT_FALSE(CurrentProcessRunner().startDetached(f.dir / "absent", {}, f.dir));
}
