#pragma once
// The run of a reader's faults (tests/support/ReaderFaults.h) through the
// conversion driver, and what every run must leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionTestBase.h"
#include "support/ReaderFaults.h"

namespace {

class ReaderFaultTest : public ConversionTest {
 protected:
  // Converts each fault of Fixture with the trace limit just above the
  // input's size in bytes: a reader that makes traces of nothing runs into
  // it. Every run leaves consistent profiles of no more traces than its
  // input has bytes, or none and a message that says why; the
  // intact recording converts whole and silently.
  void ExpectFaultsEndWell(const vtest::ReaderFixture& Fixture) {
    for (const vtest::ReaderFault& fault : vtest::ReaderFaults(Fixture)) {
      SCOPED_TRACE(Fixture.format + ": " + fault.what);
      const int32_t limit = int32_t(fault.inputBytes) + 1;
      const bool error = ConvertFresh(Fixture.format, Fixture.code, Fixture.input, fault.files, limit);
      const std::string told = ShownTexts();
      const vtest::FolderProfiles left = vtest::InspectProfileFolder(project.rawData());
      for (const std::string& problem : left.problems) ADD_FAILURE() << problem;
      EXPECT_EQ(told.find("max. number"), std::string::npos) << told;
      EXPECT_LE(left.traces, fault.inputBytes) << "every trace consumes input";
      if (fault.intact) {
        EXPECT_FALSE(error) << told;
        EXPECT_EQ(left.traces, Fixture.traces);
        EXPECT_TRUE(told.empty()) << told;
      } else if (left.profiles == 0) {
        EXPECT_TRUE(error) << "nothing made is a failure";
        EXPECT_FALSE(told.empty()) << "a refusal says why";
      }
    }
  }

  // Converts Files, Input named in the list, in an empty project as the
  // first run of a fresh program; true when the run failed.
  bool ConvertFresh(const std::string& Format, int32_t Code, const std::string& Input,
                    const std::vector<vtest::FixtureFile>& Files, int32_t MaxTraces = 1048576) {
    SetUp();
    prompter->clear();
    vtest::SetConversionStartSettings(Format);
    SetFormatDefaults();
    vtest::WriteFixtureFiles(project.root() / "input", Files);
    return Convert({Input}, Code, true, MaxTraces);
  }

  // A run that must make nothing: it failed, said why without reaching its
  // trace limit, and left no profile.
  void ExpectNothingMade(bool Error) {
    const std::string told = ShownTexts();
    EXPECT_TRUE(Error);
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(told.find("max. number"), std::string::npos) << told;
    EXPECT_TRUE(RawFiles().empty()) << "no profile";
    for (const std::string& problem : vtest::InspectProfileFolder(project.rawData()).problems) ADD_FAILURE() << problem;
  }

  std::string ShownTexts() {
    std::string all;
    for (const auto& s : prompter.get().shown) all += s.text + "\n";
    return all;
  }
};

}  // namespace
