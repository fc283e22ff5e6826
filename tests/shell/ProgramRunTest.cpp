/*
 * Runs the built executable as a child process under three link names and judges it from outside,
 * by exit status, printed output and the files it leaves. SetUp lays out a private root holding
 * the links and a runtime folder, and Start points the child's environment and working directory
 * into it. A child given a quit time is collected with Finish, whose text goes through Unexpected.
 * One started without a quit time goes into running_, is awaited through its lock file, and is
 * killed in TearDown before the root is deleted.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/IniFile.h"
#include "shell/SingleInstance.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The built program under its three names, linked into a private folder, with
// private settings and runtime folders.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = UniqueTempPath("vorlen-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(bin());
    fs::create_directories(runtime());
    // XDG_RUNTIME_DIR is meant to be open to its owner alone; replace drops the group and other
    // bits that the umask left on the new folder.
    fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    for (const char* name : {"vorlen", "vorlen2dlumox", "tervala-testing"})
      fs::create_symlink(VORLEN_EXECUTABLE, bin() / name);
  }
  void TearDown() override {
    for (auto& p : running_) {
      p->kill();
      p->waitForFinished(5000);
    }
    fs::remove_all(root_);
  }

  fs::path bin() const { return root_ / "bin"; }
  fs::path runtime() const { return root_ / "run"; }
  fs::path config(const std::string& which = "config") const { return root_ / which; }

  // With quitAfterMs 0 the child runs until killed, so Finish would time out on it. Children given
  // different configName values keep separate settings but share one runtime folder, which is how
  // they meet each other's locks.
  std::unique_ptr<QProcess> Start(const std::string& name, int quitAfterMs, const std::string& configName = "config") {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config(configName).string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
    env.insert("VORLEN_RUNTIME_DIR", QString::fromStdString((runtime() / "vorlen").string()));
    // The else branch matters when the test's own environment carries the variable: inherited, it
    // would reach a copy meant to stay running.
    if (quitAfterMs > 0) env.insert("VORLEN_QUIT_AFTER_MS", QString::number(quitAfterMs));
    else env.remove("VORLEN_QUIT_AFTER_MS");
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdString(root_.string()));
    p->start(QString::fromStdString((bin() / name).string()), {});
    EXPECT_TRUE(p->waitForStarted(10000)) << name;
    return p;
  }

  // Standard output comes first and standard error after it, whatever order the child wrote them
  // in.
  static std::string Finish(QProcess& p) {
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
  }

  // Output lines other than the offscreen platform's own notices.
  static std::string Unexpected(const std::string& output) {
    // Blank lines are dropped and each kept line ends in a newline, even an unterminated last one:
    // "a\n\nb" gives "a\nb\n".
    std::string rest;
    size_t pos = 0;
    while (pos < output.size()) {
      size_t end = output.find('\n', pos);
      if (end == std::string::npos) end = output.size();
      const std::string line = output.substr(pos, end - pos);
      pos = end + 1;
      if (line.empty() || line.find("does not support propagateSizeHints") != std::string::npos) continue;
      rest += line + "\n";
    }
    return rest;
  }

  // Polls 300 times at 50 ms, so it gives up after about 15 seconds.
  static bool WaitFor(const fs::path& file) {
    for (int i = 0; i < 300; ++i) {
      if (fs::exists(file)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  fs::path root_;
  std::vector<std::unique_ptr<QProcess>> running_;
};

}  // namespace

TEST_F(ProgramRunTest, EachFaceStartsAndWritesItsSettingsWhenClosed) {
  for (const char* name : {"vorlen", "vorlen2dlumox", "tervala-testing"}) {
    SCOPED_TRACE(name);
    // Without this, a settings file written under the previous name would satisfy the checks for
    // this one.
    fs::remove_all(config());
    auto p = Start(name, 300);
    const std::string output = Finish(*p);
    EXPECT_EQ(Unexpected(output), "");
    const fs::path settings = config() / "vorlen" / "Vorlenw.Ini";
    IniFile ini;
    ASSERT_TRUE(ini.Load(settings));
    EXPECT_EQ(ini.ReadString("plot options", "plotmode"), "Pointmode");
    // The expected root is the folder of the link that was started, not that of the executable it
    // points to.
    EXPECT_EQ(ini.ReadString("directories", "project root"), bin().string());
    EXPECT_EQ(ini.ReadString("global settings", "bitmap size"), "16709980");
    EXPECT_TRUE(fs::exists(config() / "vorlen" / "PALETTE.FIL"));
  }
  // Only the 2D face makes the project folders in the program folder.
  EXPECT_TRUE(fs::is_directory(bin() / "ROHDATA"));
  EXPECT_TRUE(fs::is_directory(bin() / "PROCDATA"));
}

TEST_F(ProgramRunTest, AtMostTwoCopiesRun) {
  running_.push_back(Start("tervala-testing", 0));
  // The second copy starts only once the first holds its lock, which settles which of them takes
  // which file.
  ASSERT_TRUE(WaitFor(runtime() / "vorlen" / "Tervala.lock"));
  running_.push_back(Start("tervala-testing", 0));
  ASSERT_TRUE(WaitFor(runtime() / "vorlen" / "Tervala_.lock"));

  // A different link name shows that the limit spans the names, and an unused settings folder lets
  // the test see that a refused copy wrote nothing.
  auto third = Start("vorlen", 300, "third-config");
  const std::string output = Finish(*third);
  EXPECT_EQ(Unexpected(output), std::string(kSecondCopyRefused) + "\n");
  EXPECT_FALSE(fs::exists(config("third-config") / "vorlen" / "Vorlenw.Ini")) << "nothing is written";
  for (auto& p : running_) EXPECT_EQ(p->state(), QProcess::Running) << "the first two are not affected";

  // A copy that ended without releasing its token does not block the next.
  running_[0]->kill();
  // The process must be gone before the next one starts; the second copy still runs, so only the
  // killed one's place is free.
  running_[0]->waitForFinished(5000);
  auto next = Start("vorlen", 300, "next-config");
  EXPECT_EQ(Unexpected(Finish(*next)), "");
  EXPECT_TRUE(fs::exists(config("next-config") / "vorlen" / "Vorlenw.Ini"));
}
