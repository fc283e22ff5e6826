/*
 * Keeps the one progress target that operations report to, falling back to a built-in recorder,
 * and implements the recorder's line, bar and cancel handling.
 */
#include "platform/Progress.h"

namespace {
RecordingProgress g_defaultProgress;
Progress* g_progress = nullptr;
}  // namespace

Progress& CurrentProgress() { return g_progress ? *g_progress : g_defaultProgress; }
Progress* SetProgress(Progress* progress) {
  Progress* old = g_progress;
  g_progress = progress;
  return old;
}

void RecordingProgress::deleteLine(int index) {
  if (index >= 0 && index < int(lines.size())) lines.erase(lines.begin() + index);
}

std::string RecordingProgress::line(int index) const {
  return index >= 0 && index < int(lines.size()) ? lines[size_t(index)] : std::string();
}

void RecordingProgress::stepIt() {
  // A bar wraps to its minimum when a step would pass the maximum.
  position += step;
  // With a maximum of 100, position 95 and step 10 give 105, which becomes 5; exactly 100 stays.
  if (position > maximum) position = position - maximum;
}

bool RecordingProgress::processEvents() {
  ++progressPoints;
  if (cancelAfterPoints > 0 && progressPoints == cancelAfterPoints) cancelClickPending = true;
  if (atPoint) {
    ++dispatching_;
    atPoint(progressPoints);
    --dispatching_;
  }
  // Read after atPoint has run, so a click made there is reported by this same call, and only
  // once.
  const bool cancelled = cancelClickPending;
  cancelClickPending = false;
  return cancelled;
}
