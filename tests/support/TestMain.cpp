// The tests' main: every test program runs with a home and a temp folder of
// its own, so tests started side by side never share settings, runtime locks,
// documents or scratch folders, and none of them touches the settings of the
// person running them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "support/ModalAnswers.h"

namespace {

// Each test starts as the first one of its program would.
class UserLeftovers : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ClearUserLeftovers(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ClearUserLeftovers(); }
};

std::filesystem::path MakePrivateHome() {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("vorlen-test-home-" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(home, ec);
  for (const char* sub : {"config", "data", "cache", "runtime", "Documents", "tmp"}) fs::create_directories(home / sub, ec);
  fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace, ec);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  setenv("TMPDIR", (home / "tmp").c_str(), 1);
  return home;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path home = MakePrivateHome();
  ::testing::UnitTest::GetInstance()->listeners().Append(new UserLeftovers);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return result;
}
