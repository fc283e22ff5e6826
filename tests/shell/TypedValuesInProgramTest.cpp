// Values typed into the program's windows and left with Tab, or taken by a
// button while their edit has the focus, with the program's own message
// boxes, which take the focus as they do for a user: a value that cannot be
// used is refused with one box naming its field, and the edit then shows the
// value in force.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "ProgramProjectFixture.h"
#include "RealMessageBoxes.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/FileHeaderWindow.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

class TypedValuesInProgramTest : public ProgramProjectTest {
 protected:
  TDataAnalysis& OpenLine() {
    return OpenRawLine(WriteNanosecondLine("LINE", 20, 40, [](int t, int s) { return float(10 * t + s); }));
  }
  // The plot options of the 2D window, active, as its button opens them.
  TPlotOptions& OpenPlotOptions(TDataAnalysis& Window) {
    Window.Options1SpeedButton->click();
    Activate(PlotOptions);
    return *PlotOptions;
  }
  static void Activate(QWidget* Window) {
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
    QApplication::processEvents();
  }
  // Text typed over what Edit holds, from the keyboard with the focus in it,
  // and Tab pressed; the boxes the events bring come to Boxes.
  static void TypeAndTab(QLineEdit* Edit, const std::string& Text) {
    Enter(Edit);
    QTest::keyClicks(Edit, QString::fromStdString(Text));
    QTest::keyClick(Edit, Qt::Key_Tab);
    QTest::qWait(50);
  }
  // The focus given to Edit, its text selected to be typed over.
  static void Enter(QLineEdit* Edit) {
    Edit->setFocus(Qt::TabFocusReason);
    Edit->selectAll();
  }
  static std::string Refused(const std::string& Text, const std::string& Field) {
    return "'" + Text + "' is not a valid floating point value (" + Field + ")";
  }
  static std::string Shown(const QLineEdit* Edit) { return Edit->text().toStdString(); }
  void TearDown() override {
    if (PlotOptions) PlotOptions->hide();
    ProgramProjectTest::TearDown();
  }
};

// An unusable text in an edit whose value is taken at each key or as it is
// left: one box naming the edit when Tab leaves it, and the edit shows again
// the value the window goes on with.
TEST_F(TypedValuesInProgramTest, ATextLeftWithTabIsRefusedOnceAndTheEditShowsTheValueInForce) {
  TDataAnalysis& w = OpenLine();
  TPlotOptions& options = OpenPlotOptions(w);
  struct Row {
    const char* name;
    std::function<QLineEdit*()> edit;
    const char* inForce;  // typed and left first: a value the window takes
    const char* refused;
    const char* field;
    std::function<float()> value;
  };
  const Row rows[] = {
      {"wiggle scale", [&] { return options.WiggleScaleEdit; }, "3", "abc", "Scale", [] { return Plot.WiggleScale; }},
      {"min. value", [&] { return options.PointMinValueEdit; }, "-1500", "1e308", "min.value",
       [] { return Plot.PointMinValue; }},
      {"zero level", [&] { return options.AmplitudeZeroLevelEdit; }, "12", "1e308", "zero level",
       [] { return Plot.AmplitudeZeroLevel; }},
      {"2D window velocity", [&] { return w.VelocityEdit; }, "0.12", "abc", "velocity",
       [] { return Plot.MediumVelocity; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QLineEdit* edit = r.edit();
    Activate(edit->window());
    RealMessageBoxes boxes;
    TypeAndTab(edit, r.inForce);
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_FLOAT_EQ(r.value(), std::stof(r.inForce));
    // Leaving the min. value for another edit moves the zero level to the
    // middle of the colour range.
    Enter(edit);
    const float inForce = r.value();
    TypeAndTab(edit, r.refused);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{Refused(r.refused, r.field)});
    EXPECT_EQ(r.value(), inForce);
    EXPECT_EQ(Shown(edit), FormatGeneral(inForce, 7));
  }
}

// "update" pressed while the AGC window holds a number beyond single
// precision: one box naming the field; the dialog's deactivation by that box
// does not read the form again.
TEST_F(TypedValuesInProgramTest, UpdateRefusesTheFieldOnceWhileItsEditHasTheFocus) {
  TDataAnalysis& w = OpenLine();
  TPlotOptions& options = OpenPlotOptions(w);
  options.AGCGain->click();
  ASSERT_TRUE(options.AGCWindowEdit->isEnabled());
  const float window = Plot.PlotAGCWindow;
  RealMessageBoxes boxes;
  QLineEdit* edit = options.AGCWindowEdit;
  Enter(edit);
  QTest::keyClicks(edit, "1e308");
  ASSERT_TRUE(edit->hasFocus());
  QTest::mouseClick(options.Update, Qt::LeftButton);
  QTest::qWait(100);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{Refused("1e308", "Window")});
  EXPECT_EQ(Plot.PlotAGCWindow, window);
  EXPECT_EQ(Shown(edit), FormatGeneral(window, 7)) << "the dialog shows the window in force again";
}

// The file header editor checks the coordinates when a coordinate edit is
// left: with "FixTraceIncrement" ticked and an increment of 0, a y start of 6
// leaves the line shorter than its extent across; Tab into the y end shows
// that once, though the box takes the focus from the y end.
TEST_F(TypedValuesInProgramTest, TheHeaderEditorsCoordinateCheckShowsItsBoxOnce) {
  TDataAnalysis& w = OpenLine();
  RealMessageBoxes boxes;
  std::vector<std::string> afterIncrement, afterStart;
  bool shown = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* editor = dynamic_cast<TFileHeader*>(modal);
    if (!editor) return false;
    shown = true;
    Activate(editor);
    editor->FixTraceIncrement->click();
    TypeAndTab(editor->TraceIncrementEdit, "0");
    afterIncrement = boxes.texts;
    TypeAndTab(editor->YStartEdit, "6");
    afterStart = boxes.texts;
    editor->CancelButton->click();
    return true;
  });
  w.EditFileHeader1->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(afterIncrement.empty()) << afterIncrement.front();
  EXPECT_EQ(afterStart, std::vector<std::string>{"profileconstant coordinates not correct"});
}

}  // namespace
