#pragma once
// The file header editor answered as the modal window it is.
#include <QWidget>
#include <QPushButton>
#include <functional>
#include <utility>

#include "ModalCloser.h"
#include "geometry/FileHeaderWindow.h"

// Runs Act in the file header editor that opens next, then CANCEL when Act
// left it open; Ran is set once Act has run.
inline void AnswerFileHeaderEditor(bool& Ran, std::function<void(TFileHeader&)> Act) {
  AnswerNextModalWindow([&Ran, Act = std::move(Act)](QWidget* modal) {
    auto* editor = dynamic_cast<TFileHeader*>(modal);
    if (!editor) return false;
    Ran = true;
    Act(*editor);
    if (editor->isVisible()) editor->CancelButton->click();
    return true;
  });
}
