/*
 * Builds a throwaway program folder with one help page, then checks through a recording viewer and
 * a scripted prompter that a topic either opens its page or raises one message naming the missing
 * number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/HelpTopics.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

TEST(Help, OpensThePageOfAContextOrSaysItIsMissing) {
  ResetProgramState();
  const fs::path program = UniqueTempPath("vorlen_help_test");
  fs::remove_all(program);
  fs::create_directories(program / "help");
  std::ofstream(program / "help" / "300.HTML") << "<html/>";
  Dirs.ProgramDirectory = program.string();
  // The lower-case name is expected though the disk holds 300.HTML, so the real spelling is
  // matched later, in ShowHelpTopic.
  EXPECT_EQ(HelpPageFor(300), program / "help" / "300.html");

  ScopedRecordingHelpViewer viewer;
  ScopedScriptedPrompter prompter;
  EXPECT_TRUE(ShowHelpTopic(300));  // found although the case differs
  ASSERT_EQ(viewer->opened.size(), 1u);
  EXPECT_EQ(viewer->opened[0], program / "help" / "300.HTML");
  EXPECT_TRUE(prompter->shown.empty());

  EXPECT_FALSE(ShowHelpTopic(10400));
  EXPECT_EQ(viewer->opened.size(), 1u);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_NE(prompter->shown[0].text.find("10400"), std::string::npos);

  fs::remove_all(program);
}
