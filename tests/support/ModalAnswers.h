#pragma once
// Answers the windows a command opens as a user does: once the window is
// shown and the window system has made it the active window (its own
// activation handlers have run), or once the program waits for input, not at
// a time or a poll that may come before the platform's events.
#include <QPointer>
#include <QWidget>
#include <functional>

// Hands the modal window to Answer each time one becomes the active window,
// until Answer returns true (it did its part) or the test ends.
void AnswerNextModalWindow(std::function<bool(QWidget*)> Answer);

// The same for the next modal window of class T (one opened over it first
// is left to its own answer).
template <class T>
void AnswerNextModalWindowAs(std::function<void(T&)> Answer) {
  AnswerNextModalWindow([Answer = std::move(Answer)](QWidget* modal) {
    auto* window = dynamic_cast<T*>(modal);
    if (window) Answer(*window);
    return window != nullptr;
  });
}

// Runs Act once Window is the active window (now, or when the window system
// makes it so), unless the test ends first.
void WhenWindowActive(QWidget& Window, std::function<void()> Act);

// Runs Act once, when the program waits for the user's input (its event
// loop is about to wait) and Ready holds: a user answering what the program
// shows in a window that is not modal.
void WhenWaitingForUser(std::function<bool()> Ready, std::function<void()> Act);

// Runs the events until Done holds, however long the machine takes; false
// only when a two-minute guard against a hang ended the wait.
bool RunEventsUntil(const std::function<bool()>& Done);

// What a user's hand leaves between tests taken away: the answers a test
// left waiting, and the pointer over the place a window opens. The tests'
// main calls it as each test starts and ends.
void ClearUserLeftovers();

// Hands every modal window that becomes the active window to Answer while
// this lives.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(QWidget*)> Answer);
  ~ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

 private:
  QPointer<class ActivationAnswerer> answerer_;
};
