/*
 * Drives real Qt message and input boxes without a user and checks their text, buttons, owner and
 * answers. A prompt blocks until its box is closed, so the reply has to be arranged before the
 * call: a handler waits for the next modal window, inspects it and then presses a button or closes
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/QtPrompter.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"

namespace {

// Presses `button` of the next message box that opens.
void pressLater(QMessageBox::StandardButton button, QString* seenText = nullptr,
                QList<QMessageBox::StandardButton>* offered = nullptr) {
  // The handler runs after this function has returned, so the pointers are captured by value; what
  // they point to must live until the box is answered.
  AnswerNextModalWindowAs<QMessageBox>([=](QMessageBox& box) {
    if (seenText) *seenText = box.text();
    if (offered)
      for (QAbstractButton* b : box.buttons()) offered->append(box.standardButton(b));
    // The button must be one that the box offers, as box.button() returns null for others.
    box.button(button)->click();
  });
}

}  // namespace

TEST(QtPrompter, ShowsTheTextWithTheRequestedButtonsAndReturnsTheAnswer) {
  TestApplication();
  QtPrompter p;
  QString text;
  QList<QMessageBox::StandardButton> offered;
  pressLater(QMessageBox::Abort, &text, &offered);
  p.message(PromptKind::Error, "error during reading parameterfile X.PAR", PromptButton::Abort);
  EXPECT_EQ(text, "error during reading parameterfile X.PAR");
  EXPECT_EQ(offered, QList<QMessageBox::StandardButton>{QMessageBox::Abort});
  // A list of its own, because the handler appends and the first box's button would still be in
  // the other one.
  QList<QMessageBox::StandardButton> offeredCancel;
  pressLater(QMessageBox::Cancel, &text, &offeredCancel);
  p.message(PromptKind::Error, "error - channel nr <= 0", PromptButton::Cancel);
  EXPECT_EQ(offeredCancel, QList<QMessageBox::StandardButton>{QMessageBox::Cancel});

  pressLater(QMessageBox::No);
  EXPECT_FALSE(p.askYesNo("go on?"));
  pressLater(QMessageBox::Cancel);
  EXPECT_EQ(p.askYesNoCancel("save?"), PromptAnswer::Cancel);
  pressLater(QMessageBox::Yes);
  EXPECT_EQ(p.askYesNoCancel("save?"), PromptAnswer::Yes);
}

TEST(QtPrompter, InputTextKeepsTheValueWhenCancelled) {
  TestApplication();
  QtPrompter p;
  std::string value = "start";
  AnswerNextModalWindowAs<QInputDialog>([](QInputDialog& dialog) {
    dialog.setTextValue("typed");
    dialog.accept();
  });
  EXPECT_TRUE(p.inputText("name", "new name:", value));
  EXPECT_EQ(value, "typed");
  // Closing the window counts as cancelling. The value then keeps "typed" from the first call, not
  // its initial "start".
  AnswerNextModalWindow([](QWidget* modal) { return modal->close(); });
  EXPECT_FALSE(p.inputText("name", "new name:", value));
  EXPECT_EQ(value, "typed");
}

// A box is owned by, and so centred over, the window that raised it: the
// active dialog, not the main window given as parent; with no window active,
// the parent.
TEST(QtPrompter, OpensOverTheWindowThatRaisedIt) {
  TestApplication();
  QWidget main;
  QtPrompter p(&main);
  main.show();
  QWidget* owner = nullptr;
  // Notes the owner before closing, while the box certainly still exists. Each call serves one
  // box, so it is repeated before every prompt.
  const auto ownerOfNextBox = [&owner] {
    AnswerNextModalWindow([&owner](QWidget* box) {
      owner = box->parentWidget();
      box->close();
      return true;
    });
  };

  QDialog dialog(&main);
  dialog.setWindowTitle("step");
  dialog.show();
  dialog.activateWindow();
  // Set by hand, so the test does not depend on a window manager to activate the dialog; the
  // assertion below confirms it took effect.
  QApplication::setActiveWindow(&dialog);
  ASSERT_EQ(QApplication::activeWindow(), &dialog);
  ownerOfNextBox();
  p.message(PromptKind::Warning, "no step chosen", PromptButton::Ok);
  EXPECT_EQ(owner, &dialog);
  QApplication::setActiveWindow(&dialog);  // as the window manager does when the box closes
  ownerOfNextBox();
  p.askYesNo("go on?");
  EXPECT_EQ(owner, &dialog);

  dialog.close();
  // With no active window left, the prompter has to fall back on the parent it was constructed
  // with.
  QApplication::setActiveWindow(nullptr);
  ownerOfNextBox();
  p.message(PromptKind::Information, "done", PromptButton::Ok);
  EXPECT_EQ(owner, &main);
}
