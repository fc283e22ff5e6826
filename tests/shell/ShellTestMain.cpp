#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "shell/VorlenApplication.h"

namespace {

// The shell's tests run under the program's own application object, so that
// errors thrown by handlers take the path they take in the program.
class VorlenApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qApp) return;
    // Windows open on the smallest common laptop screen, as they must fit it.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "offscreen") {
      screenFile_ = "/tmp/vorlen-test-screen-" + std::to_string(getpid()) + ".json";
      std::ofstream(screenFile_) << R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":768,)"
                                 << R"("logicalDpi":96}]})";
      setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile_).c_str(), 1);
    }
    app_ = new VorlenApplication(argc_, argv_);
  }
  void TearDown() override {
    if (!screenFile_.empty()) std::remove(screenFile_.c_str());
  }

 private:
  int argc_ = 1;
  char name_[12] = "vorlen-test";
  char* argv_[2] = {name_, nullptr};
  VorlenApplication* app_ = nullptr;
  std::string screenFile_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new VorlenApplicationEnvironment);

}  // namespace
