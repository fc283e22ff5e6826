#pragma once
// Answers the print settings window that opens next with PRINT, once.
#include <QPushButton>
#include <memory>

#include "ModalCloser.h"
#include "output/VorlenPrint.h"

inline void PressPrintInNextPrintWindow() {
  auto pressed = std::make_shared<bool>(false);
  AnswerNextModalWindow([pressed](QWidget* modal) {
    auto* dialog = qobject_cast<TVorlenPrint*>(modal);
    if (!dialog || *pressed) return *pressed;
    *pressed = true;
    dialog->PrintButton->click();
    return true;
  });
}
