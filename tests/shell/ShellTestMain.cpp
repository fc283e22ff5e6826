#include <gtest/gtest.h>

#include "shell/VorlenApplication.h"

namespace {

// The shell's tests run under the program's own application object, so that
// errors thrown by handlers take the path they take in the program.
class VorlenApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qApp) app_ = new VorlenApplication(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[12] = "vorlen-test";
  char* argv_[2] = {name_, nullptr};
  VorlenApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new VorlenApplicationEnvironment);

}  // namespace
