/*
 * Starts companion programs through ExecuteCompanionAndWait and checks CancelFlag, the prompts
 * shown, and the path and working folder used. Real shell scripts in a temporary folder cover exit
 * codes, quoting and the working folder; a scripted process runner takes over where a crash or the
 * exact call has to be observed. The flag and the directories are global, so each test resets them
 * before it starts anything. CompanionProgramPath is checked alone first and then supplies the
 * path for a launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/ProgramRunner.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of its statement, so the script is complete on disk
// before it is made executable.
fs::path WriteScript(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  return p;
}

struct RunnerFolder {
  fs::path dir = UniqueTempPath("vorlen_program_runner");
  RunnerFolder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RunnerFolder() { fs::remove_all(dir); }
};

}  // namespace

TEST(ExecuteCompanionAndWait, ExitCodeDecidesTheCancelFlag) {
  RunnerFolder f;
  const std::string ok = WriteScript(f.dir / "ok.sh", "exit 0").string();
  const std::string three = WriteScript(f.dir / "three.sh", "exit 3").string();
  struct Case {
    std::string program;
    bool flagBefore, flagAfter;
  };
  // Exit code 0 leaves the flag as it was instead of clearing it, so the third case starts and
  // ends with true. Only the exit code 3 changes it.
  const Case cases[] = {{ok, false, false}, {three, false, true}, {ok, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ResetProgramState();
    ScopedScriptedPrompter prompter;
    Flags.CancelFlag = c.flagBefore;
    ExecuteCompanionAndWait(c.program, f.dir.string());
    EXPECT_EQ(Flags.CancelFlag, c.flagAfter);
    EXPECT_TRUE(prompter->shown.empty());
  }
}

TEST(ExecuteCompanionAndWait, PathWithBlanksAndQuotesStartsOnlyThatProgram) {
  RunnerFolder f;
  ResetProgramState();
  fs::create_directories(f.dir / "my tools");
  // Split at its first blank the path would name this decoy.
  WriteScript(f.dir / "my", "touch \"$(dirname \"$0\")/decoy-ran\"; exit 3");
  // The script writes its working folder to a file beside itself, so the file's place shows which
  // program ran and its content shows where it ran.
  const fs::path real = WriteScript(f.dir / "my tools" / "trace \"7\" 'x'.sh", "pwd > \"$(dirname \"$0\")/cwd.txt\"");
  ScopedScriptedPrompter prompter;
  ExecuteCompanionAndWait(real.string(), f.dir.string());
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_FALSE(fs::exists(f.dir / "decoy-ran"));
  EXPECT_TRUE(prompter->shown.empty());
  std::ifstream in(f.dir / "my tools" / "cwd.txt");
  std::string cwd;
  std::getline(in, cwd);
  // The temporary path may contain symbolic links, so the expected folder is resolved before the
  // texts are compared.
  EXPECT_EQ(cwd, fs::canonical(f.dir).string()) << "runs in the working folder it is given";
}

TEST(ExecuteCompanionAndWait, ProgramThatCannotStartIsReportedAndLeavesTheFlag) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  const std::string missing = "/nonexistent/vorlen/raytrace";
  ExecuteCompanionAndWait(missing, "/tmp");
  // A program that never started is told to the user by one message and does not count as a failed
  // run, so the flag stays false.
  EXPECT_FALSE(Flags.CancelFlag);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "ERROR exceuting " + missing);
}

TEST(ExecuteCompanionAndWait, StoredNamesReachTheRunner) {
  ResetProgramState();
  ScopedScriptedProcessRunner runner;
  // The exit code is 0 here, so the crash alone has to raise the flag.
  runner->outcomes.push_back(ProcessOutcome{true, true, 0, {}});  // a crash
  ExecuteCompanionAndWait("/opt/vorlen\\raytrace", "/tmp\\exchange");
  ASSERT_EQ(runner->calls.size(), 1u);
  EXPECT_EQ(runner->calls[0].program, fs::path("/opt/vorlen/raytrace"));
  EXPECT_EQ(runner->calls[0].workingDirectory, fs::path("/tmp/exchange"));
  EXPECT_TRUE(Flags.CancelFlag);
}

TEST(ExecuteCompanionAndWait, CompanionsAreFoundBesideTheProgramAndRunInTheirFolder) {
  RunnerFolder f;
  ResetProgramState();
  Dirs.ProgramDirectory = f.dir.string();
  WriteScript(f.dir / "kestrova", "exit 0");
  WriteScript(f.dir / "legacy.exe", "exit 0");
  struct Case {
    const char* stored;
    fs::path expected;
  };
  const Case cases[] = {
      {"\\kestrova.exe", f.dir / "kestrova"},         // the Windows name, installed without ".exe"
      {"\\KESTROVA.EXE", f.dir / "kestrova"},         // in other letter case
      {"legacy.exe", f.dir / "legacy.exe"},           // a name that exists as it is
      {"\\pallit.exe", f.dir / "pallit"},             // neither exists: the Linux name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(fs::path(CompanionProgramPath(c.stored)), c.expected);
  }

  fs::create_directories(f.dir / "exchange");
  ScopedScriptedProcessRunner runner;
  runner->outcomes.push_back(ProcessOutcome{true, false, 2, {}});
  ExecuteCompanionAndWait(CompanionProgramPath("\\kestrova.exe"), (f.dir / "exchange").string());
  ASSERT_EQ(runner->calls.size(), 1u);
  EXPECT_TRUE(runner->calls[0].arguments.empty());
  EXPECT_EQ(runner->calls[0].workingDirectory, f.dir / "exchange");
  EXPECT_TRUE(Flags.CancelFlag) << "a non-zero exit counts as failure";
}
