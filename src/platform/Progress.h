#pragma once
// The processing-status protocol every long operation follows: status lines in
// the memo, one progress line replaced in place, the progress bar, and pending
// window messages dispatched at each progress point, which is where a click on
// Cancel sets Flags.CancelFlag. The running program installs the window; tests
// and headless runs record.
#include <cstdint>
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

  // Lets pending window messages run; a Cancel click is handled here.
  virtual void processEvents() = 0;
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

  void clickCancel() { cancelClickPending = true; }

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
  void processEvents() override;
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

// --- Starter of an operation -------------------------------------------------
// Clears Flags.CancelFlag and shows the status window.
void BeginLongOperation();
// Hides the status window; true when the operation was not cancelled, so its
// result may be shown.
bool EndLongOperation();

// --- Worker ------------------------------------------------------------------
// Clears the memo and points StatusMemoLine at its first line.
void StartStatusReport();
// A fixed line before the progress line; moves StatusMemoLine past it.
void AddStatusLine(const std::string& text);
// Bar for a loop of `maximum` items updated every `step` items; position 0.
void SetProgressBar(int32_t maximum, int32_t step);
// True when item k (counted from 1) is a progress point.
bool ProgressDue(int32_t k, int32_t interval, bool failed);
// At a progress point: replaces the progress line (index StatusMemoLine) with
// `text`, steps the bar, dispatches pending messages and returns the value of
// `failed` read afterwards; outside a progress point returns `failed` as it
// stands. True means: leave the loop with k items done.
bool ReportProgress(int32_t k, int32_t interval, const std::string& text,
                    const bool& failed);
// The variant of the routines that replace the memo's last line.
bool ReportProgressLastLine(int32_t k, int32_t interval, const std::string& text,
                            const bool& failed);
void ReplaceProgressLine(const std::string& text);
void ReplaceLastStatusLine(const std::string& text);

// Progress texts of the trace loops.
std::string ProcessTraceText(int32_t k, int32_t n);     // step executor
std::string ProcessingTraceText(int32_t k, int32_t n);  // whole-profile routines

// A routine that reads and writes whole profiles refuses an output that is its
// input: message, Failed := true, result false.
bool OutputDiffersFromInput(const std::string& InputName, const std::string& OutputName,
                            bool& Failed);

constexpr int32_t kTraceProgressInterval = 50;
