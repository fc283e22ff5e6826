// Keys every window answers alike: Enter in an edit presses only a button
// made the default, F1 opens the help of the window, panel or menu in use.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <set>

#include "platform/Help.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/WindowRegistry.h"
#include "support/ModalAnswers.h"

namespace {

bool ShownIn(const QWidget* Widget, const QWidget* Window) {
  return Widget->isVisibleTo(Window) && Widget->isEnabledTo(Window) && Widget->window() == Window;
}

// The editors a user types into and ends with Enter; a line edit inside a
// spin or combo box is its box's.
std::vector<QPointer<QWidget>> Editors(QWidget* Window) {
  std::vector<QPointer<QWidget>> out;
  for (QWidget* w : Window->findChildren<QWidget*>()) {
    const bool editor = qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                        qobject_cast<QAbstractItemView*>(w) ||
                        (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                         !qobject_cast<QComboBox*>(w->parentWidget()));
    if (editor && ShownIn(w, Window)) out.push_back(w);
  }
  return out;
}

// The buttons a window makes its default: Enter presses them.
const std::set<std::string> kDefaultButtons = {"OKButton", "OkButton"};

class WindowKeysTest : public ShellTest {};

TEST_F(WindowKeysTest, EnterInAnEditPressesOnlyADefaultButton) {
  WindowHosts hosts(programDir().string(), settingsDir().string());
  // What an edit's own handler opens is closed again, as a user would.
  QPointer<QWidget> window;
  ModalAnswers closer([&window](QWidget* modal) {
    if (modal != window) modal->close();
  });
  std::string findings;
  for (const ProgramWindow& entry : ProgramWindows()) {
    window = entry.Open(hosts);
    ASSERT_NE(window, nullptr) << entry.Name;
    SettleProgramWindows();
    std::set<std::string> pressed;
    std::vector<QMetaObject::Connection> listening;
    for (QPushButton* b : window->findChildren<QPushButton*>())
      listening.push_back(QObject::connect(b, &QAbstractButton::clicked, [b, &pressed] {
        if (!kDefaultButtons.count(b->objectName().toStdString()))
          pressed.insert((b->text().remove('&') + " (" + b->objectName() + ")").toStdString());
      }));
    for (const QPointer<QWidget>& editor : Editors(window)) {
      if (!window) break;
      if (!editor || !ShownIn(editor, window)) continue;  // an earlier Enter changed the window
      pressed.clear();
      const std::string name = editor->objectName().toStdString();
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();
      for (const std::string& button : pressed) findings += "\n  " + entry.Name + ": Enter in " + name + " pressed " + button;
    }
    for (const auto& c : listening) QObject::disconnect(c);
    CloseProgramWindow(window);
  }
  EXPECT_TRUE(findings.empty()) << "Enter pressed buttons that are not the default:" << findings;
}

// The help context of each window as it is first opened; windows not listed
// have none.
struct HelpOf {
  const char* window;
  int context;
};
constexpr HelpOf kHelpOf[] = {
    {"TDataAnalysis", 10000},
    {"TDataAnalysis: layer show panel", 14000},
    {"TDataAnalysis: layer show colors", 14000},
    {"TGlobalSettingsForm", 10260},
    {"TProjectdirectory", 10400},  // the folder list has the focus
    {"TDataImport", 1060},  // the first control of the control panel has the focus
    {"TFileHeader", 5000},
    {"TVorlenPrint", 2500},
    {"TDataExportForm", 1200},
    {"TTraceInterpolationProcessing: manual gain (y)", 11200},
    {"TOneDProcessing: bandpassbutterworth", 11100},
    {"TLayerShowForm", 14100},
    {"TLayerShowForm: report", 14300},
    {"TLayerShowForm: velocity", 14400},
    {"TVorNmoForm", 20000},
    {"TTravelTimeAnalysisForm", 50000},
    {"TTravelTimeAnalysisForm: assign", 50200},
    {"TTravelTimeAnalysisForm: combine", 50300},
    {"TVor3DAnalysis", 100},
    {"TGenerateTimeslices", 30400},
    {"TCube3DForm", 30500},
};

TEST_F(WindowKeysTest, FOneOpensTheHelpOfTheWindowInUse) {
  WindowHosts hosts(programDir().string(), settingsDir().string());
  ScopedRecordingHelpViewer viewer;
  std::string findings;
  for (const ProgramWindow& entry : ProgramWindows()) {
    const HelpOf* expected = nullptr;
    for (const HelpOf& h : kHelpOf)
      if (entry.Name == h.window) expected = &h;
    if (!expected) continue;
    QWidget* window = entry.Open(hosts);
    ASSERT_NE(window, nullptr) << entry.Name;
    SettleProgramWindows();
    prompter_->clear();
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_F1);
    // Without a page beside the program, the message names the topic.
    const std::string said = "no help available for topic " + std::to_string(expected->context);
    bool answered = false;
    for (const auto& shown : prompter_->shown) answered = answered || shown.text.rfind(said, 0) == 0;
    if (!answered) {
      findings += "\n  " + entry.Name + ": expected " + said + ", saw";
      for (const auto& shown : prompter_->shown) findings += " \"" + shown.text + "\"";
    }
    CloseProgramWindow(window);
  }
  EXPECT_TRUE(findings.empty()) << "F1 did not answer:" << findings;
  EXPECT_TRUE(viewer->opened.empty());

  // The main window's menus, open as a user opens them; with the page there,
  // the viewer shows it.
  std::filesystem::create_directories(programDir() / "help");
  std::ofstream(programDir() / "help" / "10200.html") << "<html></html>";
  TVorlenWin& main = hosts.Main();
  for (const auto& [menu, context] :
       {std::pair{main.Project1, 9000}, {main.modules, 9100}, {main.global1, 10200}, {main.Help1, 10400}}) {
    prompter_->clear();
    viewer->opened.clear();
    menu->popup(main.mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_FALSE(menu->isVisible()) << context;
    if (context == 10200) {
      ASSERT_EQ(viewer->opened.size(), 1u);
      EXPECT_EQ(viewer->opened[0].filename(), "10200.html");
    } else {
      EXPECT_TRUE(prompter_->sawText("no help available for topic " + std::to_string(context) + " (" +
                                     (programDir() / "help" / (std::to_string(context) + ".html")).string() + ")"))
          << context;
    }
  }
}

}  // namespace
