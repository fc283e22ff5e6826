#pragma once
// A clean program state with a private program folder and settings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "display/Palettes.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program changes the working folder (into the program's or the
    // project's); the next test must not start in a folder removed here.
    cwd_ = std::filesystem::current_path();
    ResetProgramState();
    SetDecimalSeparator('.');
    root_ = UniqueTempPath("vorlen-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(programDir());
    std::filesystem::create_directories(settingsDir());
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    CreateDefaultPalettes(false);
  }
  void TearDown() override {
    SetDecimalSeparator('.');
    std::filesystem::current_path(cwd_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path programDir() const { return root_ / "program"; }
  std::filesystem::path settingsDir() const { return root_ / "config" / "vorlen"; }
  std::filesystem::path settingsFile() const { return settingsDir() / "Vorlenw.Ini"; }

  void WriteSettings(const std::string& text) const {
    std::ofstream out(settingsFile(), std::ios::binary);
    out << text;
  }
  std::string ReadSettings() const {
    std::ifstream in(settingsFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  ScopedScriptedPrompter prompter_;
  std::filesystem::path root_, cwd_;
};
