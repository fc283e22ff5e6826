#pragma once
// The trace-header table answered as the modal window it is.
#include <QWidget>
#include <functional>
#include <utility>

#include "ModalCloser.h"
#include "geometry/TraceHeaderTabellaWindow.h"

// Runs Act in the trace-header table that opens next, then closes it; Ran
// is set once Act has run.
inline void AnswerTraceHeaderTable(bool& Ran, std::function<void(TTraceHeaderTabellaForm&)> Act) {
  AnswerNextModalWindow([&Ran, Act = std::move(Act)](QWidget* modal) {
    auto* table = dynamic_cast<TTraceHeaderTabellaForm*>(modal);
    if (!table) return false;
    Ran = true;
    Act(*table);
    table->close();
    return true;
  });
}
