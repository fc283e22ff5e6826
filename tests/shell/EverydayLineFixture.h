#pragma once
// The 2D window opened over a line whose header holds what a user's file
// holds (vtest::WriteEverydayLine): for the commands that rewrite it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramProjectFixture.h"
#include "core/FileNaming.h"
#include "platform/Prompter.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

class EverydayLineProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    line_ = project_.rawData() / "STRECKE_Ö5.DAT";
    vtest::WriteEverydayLine(line_);
    header_ = HeaderFileNameFromDataName(line_.string());
    OpenRawLine(line_);
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  // The line's header file as it stands.
  std::string Bytes() const { return vtest::ReadWholeFile<std::string>(header_); }

  std::filesystem::path line_;
  std::string header_;
};
