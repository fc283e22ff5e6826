/*
 * Drives the status window through the current Progress object and the shared Flags. An operation
 * begins with CancelFlag cleared, adds its fixed lines, and then replaces one progress line at
 * each progress point, where waiting events run and a cancel can arrive.
 */
#include "core/LongOperation.h"

#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

bool ProcessProgressEvents() {
  // The flag is raised here but not lowered, so a cancel holds until BeginLongOperation clears it.
  if (CurrentProgress().processEvents()) Flags.CancelFlag = true;
  return !Flags.CancelFlag;
}

void BeginLongOperation() {
  Flags.CancelFlag = false;
  // A run that counts only in its memo must not show the last run's full bar.
  CurrentProgress().setPosition(0);
  CurrentProgress().show();
}

bool EndLongOperation() {
  CurrentProgress().hide();
  return !Flags.CancelFlag;
}

void StartStatusReport() {
  CurrentProgress().clearLines();
  Flags.StatusMemoLine = 0;
}

void AddStatusLine(const std::string& text) {
  CurrentProgress().addLine(WithSystemSeparators(text));
  ++Flags.StatusMemoLine;
}

void SetProgressBar(int32_t maximum, int32_t step) {
  Progress& p = CurrentProgress();
  p.setMaximum(maximum);
  p.setPosition(0);
  p.setStep(step);
}

void SetProgressPosition(int32_t k) { CurrentProgress().setPosition(k); }

bool ProgressDue(int32_t k, int32_t interval, bool failed) {
  // An interval below 1 would otherwise divide by zero. With 50, items 50, 100 and so on are due;
  // after a failure every item is.
  if (interval < 1) interval = 1;
  return failed || k % interval == 0;
}

void ReplaceProgressLine(const std::string& text) {
  Progress& p = CurrentProgress();
  // The new text is appended at the end, so it gets the same index back only while the progress
  // line is the last one.
  p.deleteLine(Flags.StatusMemoLine);
  p.addLine(WithSystemSeparators(text));
}

void ReplaceLastStatusLine(const std::string& text) {
  Progress& p = CurrentProgress();
  p.deleteLine(p.lineCount() - 1);
  p.addLine(WithSystemSeparators(text));
}

namespace {
// Taking failed by value would return its state from before the events ran.
bool ProgressPoint(int32_t k, int32_t interval, const std::string& text, const bool& failed,
                   void (*replace)(const std::string&)) {
  if (!ProgressDue(k, interval, failed)) return failed;
  replace(text);
  Progress& p = CurrentProgress();
  p.stepIt();
  ProcessProgressEvents();
  return failed;  // read again: the Cancel click lands in processEvents
}
}  // namespace

bool ReportProgress(int32_t k, int32_t interval, const std::string& text, const bool& failed) {
  return ProgressPoint(k, interval, text, failed, ReplaceProgressLine);
}

std::string ProcessTraceText(int32_t k, int32_t n) {
  return "process trace no: " + std::to_string(k) + " of " + std::to_string(n);
}

std::string ProcessingTraceText(int32_t k, int32_t n) {
  return "processing trace no: " + std::to_string(k) + " of " + std::to_string(n) + " traces";
}

bool OutputDiffersFromInput(const std::string& InputName, const std::string& OutputName,
                            bool& Failed) {
  if (!SameFile(FromStoredName(InputName), FromStoredName(OutputName))) return true;
  ShowErrorOk("inputfile name = output file name - please change processing label");
  Failed = true;
  return false;
}
