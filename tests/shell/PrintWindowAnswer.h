#pragma once
// Answers the print settings window that opens next with PRINT, once.
#include <QPushButton>

#include "output/VorlenPrint.h"
#include "support/ModalAnswers.h"

inline void PressPrintInNextPrintWindow() {
  AnswerNextModalWindowAs<TVorlenPrint>([](TVorlenPrint& dialog) { dialog.PrintButton->click(); });
}
