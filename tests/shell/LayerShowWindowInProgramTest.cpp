// The layer-show window opened from the 2D window's layer-show panel as the
// program links them.
#include <gtest/gtest.h>

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "traveltime/LayerShowForm.h"
#include "traveltime/LayerShowHost.h"

namespace fs = std::filesystem;

namespace {

// Drives the three layer-show buttons of the 2D window in turn against a single window object. The
// fixture adds nothing to its base; the one test loads a raw line, switches the layer-show panel
// on, then takes each button through click, checks and close. The passes share the window pointer
// kept from the first one, so they depend on running in sequence.
class LayerShowWindowInProgramTest : public ProgramProjectTest {};

// Each of the three buttons opens the one layer-show window modally in its
// task, releases the others, and goes up when the window closes.
TEST_F(LayerShowWindowInProgramTest, EachButtonOpensTheWindowModallyInItsTaskUntilItCloses) {
  const fs::path line = WriteRawLine(project_, "LINE", {.traces = 10, .samples = 50});
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& w = program_->DataAnalysisWindow();
  // Queued before the menu action, so the answer is already there when the action asks for a file.
  chooser_->answers.push_back({line.string()});
  w.rohdata1->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);
  w.LayerShow1->trigger();
  ASSERT_TRUE(w.LayerShowPanel->isVisible());
  EXPECT_EQ(Analysis.HelpContext, 14000);

  struct Case {
    QToolButton* button;
    TLayerShowTask task;
  } cases[] = {{w.CreateButton, TLayerShowTask::Create},
               {w.CreateLayerReport, TLayerShowTask::Report},
               {w.CreateLayerVelocity, TLayerShowTask::Velocity}};
  TLayerShowForm* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->text().toStdString());
    // The click has to return while the window is still open, as the checks below look at it in
    // its modal state.
    c.button->click();
    ASSERT_NE(w.LayerShowForm, nullptr);
    if (!first) first = w.LayerShowForm;
    EXPECT_EQ(w.LayerShowForm, first) << "one window for all three";
    EXPECT_TRUE(w.LayerShowForm->isVisible());
    EXPECT_TRUE(w.LayerShowForm->isModal());
    EXPECT_EQ(w.LayerShowForm->Task, c.task);
    // In the Report pass, for example, only CreateLayerReport may be checked; the Create button
    // from the pass before must be up.
    for (const Case& other : cases) EXPECT_EQ(other.button->isChecked(), other.button == c.button);
    // "average:" and its edit only for the report.
    auto* distances = qobject_cast<QFormLayout*>(w.LayerShowForm->DistanceGroupPanel->layout());
    ASSERT_NE(distances, nullptr);
    // The label is reached through the form layout, so AverageEdit must stay a field of a
    // QFormLayout row.
    QWidget* average = distances->labelForField(w.LayerShowForm->AverageEdit);
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->isVisible(), c.task == TLayerShowTask::Report);
    EXPECT_EQ(w.LayerShowForm->AverageEdit->isVisible(), c.task == TLayerShowTask::Report);
    // Closing ends the pass, so the next visibility check cannot succeed on a window left open.
    w.LayerShowForm->close();
    EXPECT_FALSE(c.button->isChecked());
  }
}

}  // namespace
