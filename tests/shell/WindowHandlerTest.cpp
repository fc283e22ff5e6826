// Every window and dialog of the program, in every state it is opened in:
// each push button, tool button and menu item a user can press does
// something, that is, someone listens to it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <set>

#include "shell/ShellFixture.h"
#include "shell/WindowRegistry.h"

namespace {

// QObject::receivers is protected; a pointer to it taken through a subclass is not.
struct Listeners : QObject {
  static int Of(const QObject* Sender, const char* Signal) { return (Sender->*(&Listeners::receivers))(Signal); }
};

// Shown in its window, counting every page of a tab or stack as shown: a
// user reaches each of them.
bool Shown(const QWidget* Widget, const QWidget* Window) {
  for (const QWidget* w = Widget; w && w != Window; w = w->parentWidget()) {
    if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    if (w->isWindow()) return false;  // a window of its own, opened elsewhere
  }
  return true;
}

// Qt's own buttons inside its controls (tab scrollers, the tool bar's
// extension, a line edit's clear button) act for their control.
bool QtInternal(const QWidget* Widget, const QWidget* Window) {
  if (Widget->objectName().startsWith("qt_")) return true;
  for (const QWidget* w = Widget->parentWidget(); w && w != Window; w = w->parentWidget())
    if (qobject_cast<const QTabBar*>(w) || w->inherits("QAbstractSpinBox") || w->inherits("QLineEdit") ||
        w->inherits("QCalendarWidget"))
      return true;
  const QString cls = Widget->metaObject()->className();
  return cls == "QToolBarExtension" || cls == "QMenuBarExtension" || cls == "QLineEditIconButton";
}

// The connections Qt makes itself to an action's "triggered": one from each
// menu, menu bar and tool button that shows it (a menu leaves out an item the
// menu bar made, which the bar's overflow menu shows), and one from its group.
int OwnListeners(const QAction* Action) {
  int n = Action->actionGroup() ? 1 : 0;
  const bool barItem = qobject_cast<const QMenuBar*>(Action->parent());
  for (const QObject* o : Action->associatedObjects())
    if ((qobject_cast<const QMenu*>(o) && !barItem) || qobject_cast<const QMenuBar*>(o) ||
        qobject_cast<const QToolButton*>(o))
      ++n;
  return n;
}

bool ActionHandled(const QAction* Action) {
  if (Action->menu() || Action->isSeparator()) return true;
  if (Listeners::Of(Action, SIGNAL(triggered(bool))) > OwnListeners(Action)) return true;
  if (Listeners::Of(Action, SIGNAL(toggled(bool))) > 0) return true;
  const QActionGroup* group = Action->actionGroup();
  return group && (Listeners::Of(group, SIGNAL(triggered(QAction*))) > 0 ||
                   Listeners::Of(group, SIGNAL(hovered(QAction*))) > 0);
}

bool GroupHandled(const QButtonGroup* Group) {
  for (const char* signal : {SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(buttonPressed(QAbstractButton*)),
                             SIGNAL(buttonReleased(QAbstractButton*)), SIGNAL(buttonToggled(QAbstractButton*, bool)),
                             SIGNAL(idClicked(int)), SIGNAL(idPressed(int)), SIGNAL(idReleased(int)),
                             SIGNAL(idToggled(int, bool))})
    if (Listeners::Of(Group, signal) > 0) return true;
  return false;
}

bool ButtonHandled(const QAbstractButton* Button) {
  if (auto* tool = qobject_cast<const QToolButton*>(Button)) {
    if (tool->menu()) return true;
    if (tool->defaultAction()) return ActionHandled(tool->defaultAction());
  }
  if (auto* push = qobject_cast<const QPushButton*>(Button); push && push->menu()) return true;
  // A dialog's button box connects each of its buttons to itself and says
  // which role was pressed.
  int own = 0;
  if (auto* box = qobject_cast<const QDialogButtonBox*>(Button->parentWidget())) {
    own = 1;
    switch (box->buttonRole(const_cast<QAbstractButton*>(Button))) {
      case QDialogButtonBox::AcceptRole:
      case QDialogButtonBox::YesRole:
        if (Listeners::Of(box, SIGNAL(accepted())) > 0) return true;
        break;
      case QDialogButtonBox::RejectRole:
      case QDialogButtonBox::NoRole:
        if (Listeners::Of(box, SIGNAL(rejected())) > 0) return true;
        break;
      case QDialogButtonBox::HelpRole:
        if (Listeners::Of(box, SIGNAL(helpRequested())) > 0) return true;
        break;
      default:
        break;
    }
    if (Listeners::Of(box, SIGNAL(clicked(QAbstractButton*))) > 0) return true;
  }
  if (Listeners::Of(Button, SIGNAL(clicked(bool))) > own) return true;
  for (const char* signal : {SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
    if (Listeners::Of(Button, signal) > 0) return true;
  return Button->group() && GroupHandled(Button->group());
}

// Toggles that act by their state alone: the command that uses one reads it
// while it runs, and pressing it has nothing else to do.
struct ReadWhenUsed {
  const char* window;
  const char* control;
};
constexpr ReadWhenUsed kReadWhenUsed[] = {
    {"TSCSITapeInput", "CancelButton"},                    // the tape loops stop when they find it down
    {"TVorNmoForm", "ShowAmplitudes"},                     // the mouse readout adds the amplitude
    {"TVor3DAnalysis", "ShowAmplitudes"},                  // the mouse readout adds the amplitude
    {"TTravelTimeAnalysisForm", "shotnumber1"},            // the readout of the edited shot
    {"TTravelTimeAnalysisForm", "showtraveltimelines1"},   // the next plot
    {"TTravelTimeAnalysisForm", "showtraveltimepoints1"},  // the next plot
};

// The entry of kReadWhenUsed a checkable control of the window is, or null.
const ReadWhenUsed* ReadWhenUsedEntry(const std::string& Window, const QObject* Control, bool Checkable) {
  const std::string window = Window.substr(0, Window.find(": "));
  for (const ReadWhenUsed& e : kReadWhenUsed)
    if (Checkable && window == e.window && Control->objectName() == e.control) return &e;
  return nullptr;
}

QString Caption(const QString& Text, const QString& ToolTip, const QString& Name) {
  QString caption = Text;
  caption.remove('&');
  if (caption.isEmpty()) caption = ToolTip;
  return "\"" + caption + "\" (" + Name + ")";
}

// Each button and menu item of the window that nobody listens to; the
// toggles read when used are noted in Exempt.
std::vector<std::string> UnhandledControls(const std::string& Name, QWidget* Window,
                                           std::set<const ReadWhenUsed*>& Exempt) {
  std::set<std::string> out;
  for (QAbstractButton* b : Window->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    if (!Shown(b, Window) || !b->isEnabledTo(Window) || QtInternal(b, Window) || ButtonHandled(b)) continue;
    if (const ReadWhenUsed* e = ReadWhenUsedEntry(Name, b, b->isCheckable())) Exempt.insert(e);
    else out.insert(Caption(b->text(), b->toolTip(), b->objectName()).toStdString());
  }
  std::set<const QAction*> actions;
  for (QAction* a : Window->findChildren<QAction*>()) actions.insert(a);
  for (QMenu* m : Window->findChildren<QMenu*>())
    for (QAction* a : m->actions()) actions.insert(a);
  for (const QAction* a : actions) {
    bool inMenu = false;
    for (const QObject* o : a->associatedObjects()) inMenu |= qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o);
    if (!inMenu || !a->isVisible() || !a->isEnabled()) continue;
    if (ActionHandled(a)) continue;
    if (const ReadWhenUsed* e = ReadWhenUsedEntry(Name, a, a->isCheckable())) Exempt.insert(e);
    else out.insert(("menu " + Caption(a->text(), a->toolTip(), a->objectName())).toStdString());
  }
  return {out.begin(), out.end()};
}

class WindowHandlerTest : public ShellTest {};

TEST_F(WindowHandlerTest, EveryButtonAndMenuItemOfEveryWindowHasAHandler) {
  WindowHosts hosts(programDir().string(), settingsDir().string());
  std::string findings;
  std::set<const ReadWhenUsed*> exempt;
  for (const ProgramWindow& entry : ProgramWindows()) {
    QWidget* window = entry.Open(hosts);
    ASSERT_NE(window, nullptr) << entry.Name;
    SettleProgramWindows();
    for (const std::string& control : UnhandledControls(entry.Name, window, exempt))
      findings += "\n  " + entry.Name + ": " + control;
    CloseProgramWindow(window);
  }
  EXPECT_TRUE(findings.empty()) << "buttons and menu items nobody listens to:" << findings;
  for (const ReadWhenUsed& e : kReadWhenUsed)
    EXPECT_TRUE(exempt.count(&e)) << e.window << " " << e.control << " has a handler now, or is gone: drop its entry";
}

}  // namespace
