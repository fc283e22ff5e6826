#pragma once
// A user who clicks the status window's Cancel once, as soon as it shows a
// given line (a run started, a file reached).
#include <algorithm>
#include <string>
#include <utility>

#include "platform/Progress.h"

namespace vtest {

// Clicks Cancel at the first progress point after `line` is shown, when
// `cancel` says so; `clicked` tells whether it did.
inline void CancelOnceAfterLine(RecordingProgress& status, std::string line, bool cancel, bool& clicked) {
  clicked = false;
  status.atPoint = [&status, line = std::move(line), cancel, &clicked](int) {
    if (!cancel || clicked || std::find(status.lines.begin(), status.lines.end(), line) == status.lines.end()) return;
    clicked = true;
    status.clickCancel();
  };
}

}  // namespace vtest
