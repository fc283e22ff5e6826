#pragma once
// Every top-level window and dialog of the program in one list, each with the
// way the program opens it, so that all of them can be looked at together
// (the gallery) and checked together (the tests). A window that shows
// different panels in different states has one entry per state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TDataAnalysis;
class TVorlenWin;

// The windows the others are opened from, and the services they need: the
// main window and the 2D window with the dialogs the program makes at start.
class WindowHosts {
 public:
  WindowHosts(const std::string& ProgramDirectory, const std::string& SettingsDirectory);
  ~WindowHosts();
  WindowHosts(const WindowHosts&) = delete;
  WindowHosts& operator=(const WindowHosts&) = delete;

  TVorlenWin& Main();
  TDataAnalysis& Analysis();

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

struct ProgramWindow {
  // The window's class, and after ": " the state it is opened in.
  std::string Name;
  // Opens the window as the program does and returns it, shown.
  std::function<QWidget*(WindowHosts&)> Open;
};

const std::vector<ProgramWindow>& ProgramWindows();

// Lets Qt finish laying out the windows just opened or changed, as it has by
// the time a user looks at them.
void SettleProgramWindows();

// Closes a window Open returned and lets Qt delete what closing deletes, so
// that the next entry starts from a window as it is first opened.
void CloseProgramWindow(QWidget* Window);
