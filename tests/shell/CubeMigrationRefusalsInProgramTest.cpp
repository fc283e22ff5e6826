// "3D-fk migration" started from the Migration menu on files it cannot
// migrate: the user is told why, and no processed file appears.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/CurrentStep.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// Feeds small generated cubes to the "3D-fk migration" step through the real windows and checks
// the refusal. The fixture writes the cube, with line membership held in the ensemble numbers. The
// test then sets the shared line distance, opens the cube, starts the step, and compares the one
// message shown and the output path.
class CubeMigrationRefusalsInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/<Name>.DAT: 24 traces of 64 samples of 1 ns, 0.5 m apart, in
  // lines of LineLength traces (told by their ensemble numbers).
  fs::path WriteCube(const std::string& Name, int LineLength) {
    // With t counted from 1, a LineLength of 8 puts traces 1-8 in ensemble 1, 9-16 in 2 and 17-24
    // in 3.
    return WriteRawLine(
        project_, Name,
        {.traces = 24,
         .samples = 64,
         .sample = [](int t, int s) { return float((t * 5 + s * 3) % 9) - 4; },
         .header = [LineLength](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / LineLength + 1; },
         .traceIncrement = 0.5f});
  }
};

TEST_F(CubeMigrationRefusalsInProgramTest, MissingLineDistanceOrLinesAreToldAndNothingIsWritten) {
  // Each case breaks one condition: NODIST has three good lines but distance 0, ONELINE has all 24
  // traces in one line, SINGLES has 24 lines of one trace.
  const struct Case {
    const char* name;
    int lineLength;
    float lineDistance;
    const char* message;
  } cases[] = {
      {"NODIST", 8, 0, "line distance not specified - please enter the line distance in the import dialog"},
      {"ONELINE", 24, 0.5f, "3D-fk migration needs a 3D-file of at least 2 lines of at least 2 traces"},
      {"SINGLES", 1, 0.5f, "3D-fk migration needs a 3D-file of at least 2 lines of at least 2 traces"},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_->clear();
    const fs::path cube = WriteCube(c.name, c.lineLength);
    Import.LineDistance = c.lineDistance;
    program_->MainWindow().N2Ddataanalysis1->trigger();
    // Queued before the trigger below, which takes it as the chosen file.
    chooser_->answers.push_back({cube.string()});
    TDataAnalysis& window = program_->DataAnalysisWindow();
    window.rohdata1->trigger();
    window.Migration1->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    ASSERT_TRUE(d.isVisible());
    d.Button("3D-fk migration")->click();
    ASSERT_EQ(CurrentStep.CurStepName, "3D-fk migration");
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    // Stops here on no message, since front() on an empty list is undefined.
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown.front().text, c.message);
    const fs::path output = OutputFile(c.name, label);
    // An empty file left behind is accepted; exists() comes first because file_size() throws on a
    // missing file.
    EXPECT_FALSE(fs::exists(output) && fs::file_size(output) > 0);
  }
}

}  // namespace
