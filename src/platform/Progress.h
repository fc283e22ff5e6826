#pragma once
// The window in which long operations report their progress: status lines in
// a memo, one progress line replaced in place, the progress bar, and pending
// window messages dispatched at each progress point, which is where a click on
// Cancel arrives. The running program installs the window; tests and headless
// runs record. The protocol the operations follow is built on this in core.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void show() = 0;  // modeless
  virtual void hide() = 0;

  virtual void clearLines() = 0;
  virtual void addLine(const std::string& text) = 0;
  // Nothing happens when there is no line `index` (0-based).
  virtual void deleteLine(int index) = 0;
  virtual int lineCount() const = 0;
  virtual std::string line(int index) const = 0;

  virtual void setMaximum(int maximum) = 0;
  virtual void setPosition(int position) = 0;
  virtual void setStep(int step) = 0;
  virtual void stepIt() = 0;

  // Lets pending window messages run; true when a Cancel click arrived.
  virtual bool processEvents() = 0;
  // True while processEvents runs: an operation waits at a progress point.
  virtual bool atProgressPoint() const = 0;
  // A Cancel from elsewhere than the button (the main window closing),
  // reported by the next processEvents as a click.
  virtual void requestCancel() = 0;
  // A disabled Cancel button takes no click; requestCancel still arrives.
  virtual void setCancelEnabled(bool enabled) = 0;
};

Progress& CurrentProgress();
// nullptr restores the built-in recorder; returns the one installed before.
Progress* SetProgress(Progress* progress);

// Records lines and bar settings instead of drawing them. A Cancel click is
// modelled as the window sees it: queued until the next progress point.
class RecordingProgress : public Progress {
 public:
  std::vector<std::string> lines;
  bool visible = false;
  int maximum = 100, position = 0, step = 1;
  int progressPoints = 0;      // calls of processEvents
  int cancelAfterPoints = 0;   // > 0: the click arrives at that progress point
  bool cancelClickPending = false;
  // What the user does at a progress point (its number, from 1), while the
  // operation waits there.
  std::function<void(int)> atPoint;

  bool cancelEnabled = true;

  void clickCancel() {
    if (cancelEnabled) cancelClickPending = true;
  }

  void show() override { visible = true; }
  void hide() override { visible = false; }
  void clearLines() override { lines.clear(); }
  void addLine(const std::string& text) override { lines.push_back(text); }
  void deleteLine(int index) override;
  int lineCount() const override { return int(lines.size()); }
  std::string line(int index) const override;
  void setMaximum(int m) override { maximum = m; }
  void setPosition(int p) override { position = p; }
  void setStep(int s) override { step = s; }
  void stepIt() override;
  bool processEvents() override;
  bool atProgressPoint() const override { return dispatching_ > 0; }
  void requestCancel() override { cancelClickPending = true; }
  void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }

 private:
  int dispatching_ = 0;
};

class ScopedRecordingProgress {
 public:
  ScopedRecordingProgress() : previous_(SetProgress(&recorder_)) {}
  ~ScopedRecordingProgress() { SetProgress(previous_); }
  RecordingProgress* operator->() { return &recorder_; }
  RecordingProgress& get() { return recorder_; }

 private:
  RecordingProgress recorder_;
  Progress* previous_;
};
