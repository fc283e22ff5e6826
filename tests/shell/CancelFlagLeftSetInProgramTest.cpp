// Commands that walk a line and stop at the program-wide cancel flag, run
// after Esc in the 2D window left that flag set: each starts with it cleared
// and gives its whole result, and the flag is clear afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "analysis2d/ImageCoordinates.h"
#include "picking/PickFiles.h"
#include "shell/TraceStepFixture.h"
#include "state/EditValueTable.h"
#include "state/LayerShowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowForm.h"
#include "ParamTestNames.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 80, kSamples = 60;

class CancelFlagLeftSet;
struct Command {
  const char* name;
  // Opens what the command needs, before the Esc.
  std::function<void(CancelFlagLeftSet&)> prepare;
  // Runs the command and checks its result.
  std::function<void(CancelFlagLeftSet&)> runAndCheck;
};
void PrintTo(const Command& row, std::ostream* out) { *out << row.name; }

class CancelFlagLeftSet : public TraceStepProgramTest, public ::testing::WithParamInterface<Command> {
 public:
  using TraceStepProgramTest::Dialog;
  using TraceStepProgramTest::Open;
  using TraceStepProgramTest::Window;
  using TraceStepProgramTest::Choose;
  using TraceStepProgramTest::OpenRawLine;

  // ROHDATA/LINE.DAT of 100 MHz: a strong flat phase at 30 ns on every
  // trace; the first ten traces delayed by 2 ns, the others by 5 ns; comment
  // markers 101 and 102 on traces 60 and 70, past where a walk stopped by
  // the flag would have got.
  fs::path WriteLine() {
    return WriteNanosecondLine(
        "LINE", kTraces, kSamples, [](int, int s) { return s == 31 ? 1000.0f : s == 30 || s == 32 ? 500.0f : 0.0f; },
        [](int t, TTraceRecordWithSamples& h) {
          h.TimeDelay = t <= 10 ? 2.0f : 5.0f;
          h.Marker = int16_t(t == 60 ? 101 : t == 70 ? 102 : 0);
        });
  }
  fs::path project() const { return project_.root(); }
  ScopedScriptedFileChooser& chooser() { return chooser_; }
  void Press(double Distance, double Time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, Time);
    QWidget* image = Window().Image[1];
    const QPoint at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), image->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &release);
  }
};

TEST_P(CancelFlagLeftSet, TheCommandStartsWithTheFlagCleared) {
  GetParam().prepare(*this);
  QTest::keyClick(&Window(), Qt::Key_Escape);
  ASSERT_TRUE(Flags.CancelFlag) << "Esc in the 2D window sets the flag";
  GetParam().runAndCheck(*this);
  EXPECT_FALSE(Flags.CancelFlag);
}

const Command kCommands[] = {
    // The follower started with a press follows the phase to the line's end.
    {"phase follower",
     [](CancelFlagLeftSet& t) {
       t.OpenRawLine(t.WriteLine());
       TDataAnalysis& w = t.Window();
       w.SpeedPick->click();
       ASSERT_TRUE(w.SpeedPick->isChecked());
       w.PhaseFollower->click();
       ASSERT_TRUE(w.PhaseFollower->isChecked());
       w.PhaseFollowerDelay->setValue(0);
     },
     [](CancelFlagLeftSet& t) {
       Picks.PickCount = 0;
       t.Press(5, 30);
       EXPECT_GE(Picks.PickCount, kTraces - 12) << "the follower stopped after " << Picks.PickCount << " picks";
     }},
    // "load trace delays" of the static correction: a row for every trace.
    {"load trace delays",
     [](CancelFlagLeftSet& t) {
       t.Open(t.WriteLine(), &TDataAnalysis::StaticCorrectionmuting1);
       t.Choose("static correction");
       ASSERT_EQ(t.Dialog().ApplyOnAllShots->text(), "load trace delays");
     },
     [](CancelFlagLeftSet& t) {
       t.Dialog().ApplyOnAllShots->click();
       const EditValueTableState& table = EditValueTable;
       ASSERT_EQ(table.EditValueCount, kTraces);
       EXPECT_EQ(table.EditValues[1], 2.0f);
       EXPECT_EQ(table.EditValues[size_t(kTraces)], 5.0f);
     }},
    // The layer-show report summed up between the comment markers of the
    // line: the markers are found, and the report is written and listed.
    {"layer-show report between comment markers",
     [](CancelFlagLeftSet& t) {
       {
         std::ofstream comments(t.project() / "COMMENT.FIL", std::ios::binary);
         comments << "joint one\r\njoint two\r\n";
       }
       fs::create_directories(t.project() / "ASCII");
       fs::create_directories(t.project() / "LINEDATA");
       TPickList list;
       list.Header.GlobalCode = "top";
       list.Header.LayerNumber = 1;
       list.Header.MeanVelocity = 0.1f;
       list.Header.PickDistanceUnit = "METER";
       list.Header.PickTimeUnit = "ns";
       for (int k = 0; k < kTraces; ++k) {
         TPickRecord r;
         r.Distance = 0.5 * k;
         r.Time = 30;
         r.Amplitude = 1;
         list.Picks.push_back(r);
       }
       bool error = true;
       SavePickFile(kTraces, list, error, "TOP");
       ASSERT_FALSE(error);
       t.OpenRawLine(t.WriteLine());
       TDataAnalysis& w = t.Window();
       w.LayerShow1->trigger();
       w.CreateButton->click();
       TLayerShowForm* form = w.LayerShowForm;
       ASSERT_TRUE(form);
       t.chooser()->answers.push_back({(t.project() / "LINEDATA" / "TOP.PCK").string()});
       form->PickFileChoice->click();
       form->StartPosEdit->setText("0");
       form->EndPosEdit->setText("39.5");
       form->IncrementEdit->setText("0.5");
       form->FileNameEdit->setText("show");
       form->StartButton->click();
       ASSERT_FALSE(LayerShow.LayerShowFileName.empty());
       form->CloseButton->click();
       w.CreateLayerReport->click();
       ASSERT_EQ(form->Task, TLayerShowTask::Report);
       form->FileNameEdit->setText("layers");
       if (!form->SummaryConstructionData->isChecked()) form->SummaryConstructionData->click();
     },
     [](CancelFlagLeftSet& t) {
       TLayerShowForm* form = t.Window().LayerShowForm;
       form->StartButton->click();
       EXPECT_TRUE(fs::exists(t.project() / "ASCII" / "LAYERS.REP")) << "no report";
       EXPECT_TRUE(form->ListBox1->isVisibleTo(form)) << "the report is not listed";
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, CancelFlagLeftSet, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) { return ParamTestName(info.param.name); });

}  // namespace
