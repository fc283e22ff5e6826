/*
 * Checks the file chooser's filter handling and its scripted double without opening a real dialog.
 * Filter strings are split into entries, matched against names without regard to case and turned
 * into Qt's own form, while the double hands out prepared answers and records each request.
 */
#include "platform/FileChooser.h"

#include <gtest/gtest.h>

#include "platform/QtFileChooser.h"
#include "support/FileFilters.h"

namespace {

TEST(FileChooser, FilterPatternsIgnoreLetterCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"A.01T", "*.??t", true},  {"a.01t", "*.??T", true},   {"A.DAR", "*.??t", false},
      {"LINE.DAT", "*.dat", true}, {"LINE.DATA", "*.dat", false}, {"L_CH01.02T", "L_*.02t", true},
      {"X.gpr", "*.gpr*", true}, {".dat", "*.dat", true},    {"A.0T", "*.??t", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesFilterPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;

  const std::string filter = "SEGY(*.sgy;*.seg)|*.sgy;*.seg|Vorlenw(*.??t)|*.??t";
  const auto entries = ParseFileFilter(filter);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Description, "SEGY(*.sgy;*.seg)");
  EXPECT_EQ(entries[0].Patterns, (std::vector<std::string>{"*.sgy", "*.seg"}));
  EXPECT_TRUE(MatchesFileFilter("LINE.SEG", filter, 1));
  EXPECT_FALSE(MatchesFileFilter("LINE.SEG", filter, 2));
  EXPECT_TRUE(MatchesFileFilter("LINE.05T", filter, 2));
  // Filter entries count from 1. Index 3 lies past the two entries and matches nothing.
  EXPECT_FALSE(MatchesFileFilter("LINE.05T", filter, 3));
}

TEST(FileChooser, QtFiltersAreMadeBlindToCase) {
  EXPECT_EQ(CaseBlindGlob("*.??t"), "*.??[tT]");
  // Qt reads the patterns from the parentheses, so those in the description become square
  // brackets.
  EXPECT_EQ(QtNameFilters("rohdata(*.dat)|*.dat"), QStringList{"rohdata[*.dat] (*.[dD][aA][tT])"});
}

TEST(FileChooser, ScriptedAnswersAndCancel) {
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({"/p/ROHDATA/A.DAT", "/p/ROHDATA/B.DAT"});
  FileDialogRequest r;
  r.InitialFolder = "/p\\rohdata\\";
  r.Filter = "rohdata(*.dat)|*.dat";
  const FileDialogResult single = ChooseFileToOpen(r);
  EXPECT_TRUE(single.Accepted);
  EXPECT_EQ(single.Files, (std::vector<std::string>{"/p/ROHDATA/A.DAT"})) << "a single choice keeps one";
  // The only scripted answer is used up by now, so this call comes back as cancelled.
  const FileDialogResult cancelled = ChooseFilesToOpen(r);
  EXPECT_FALSE(cancelled.Accepted);
  ASSERT_EQ(chooser->asked.size(), 2u);
  EXPECT_EQ(chooser->asked[1].kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(chooser->asked[1].request.Filter, "rohdata(*.dat)|*.dat");
}

}  // namespace
