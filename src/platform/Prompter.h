#pragma once
// Every message, question and text input of the program goes through the
// current Prompter, so logic never touches a dialog and tests script answers.
#include <deque>
#include <string>
#include <vector>

enum class PromptKind { Error, Warning, Information, Question };
// The button a message box offers: the system distinguishes error boxes with an
// Abort button from those with OK.
enum class PromptButton { Ok, Abort, Cancel };
enum class PromptAnswer { Ok, Abort, Yes, No, Cancel, Retry };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void message(PromptKind kind, const std::string& text, PromptButton button) = 0;
  virtual bool askYesNo(const std::string& text) = 0;
  virtual PromptAnswer askYesNoCancel(const std::string& text) = 0;
  // A confirmation with OK, Cancel and Retry: Ok, Cancel or Retry.
  virtual PromptAnswer askOkCancelRetry(const std::string& text);
  // Returns false when the user cancels; `value` holds the start text on entry.
  virtual bool inputText(const std::string& caption, const std::string& prompt, std::string& value) = 0;
};

// The prompter in force. Starts as a ScriptedPrompter that answers Yes and
// keeps what it was shown; the GUI installs the dialog one at start-up.
Prompter& CurrentPrompter();
// nullptr restores the built-in scripted one; returns the one installed before.
Prompter* SetPrompter(Prompter* prompter);

// A hold on error messages: returns true when it keeps the message back
// (number edits hold the conversion message of a text still being typed);
// it may name the edit the message is about in `text`.
using MessageHold = bool (*)(PromptKind kind, std::string& text, PromptButton button);
void SetMessageHold(MessageHold hold);
// True while a message, question or text input of the program is open: a
// window losing the focus to it has not been left by the user.
bool PromptOnScreen();
// The platform's conversion message: "'<text>' is not a valid floating
// point value" or "... integer value", with or without the edit's name.
bool IsConversionMessage(const std::string& text);

// The messages and questions below show the stored names in their texts
// with this system's separator (WithSystemSeparators).
void ShowErrorAbort(const std::string& text);   // error box, Abort button
void ShowErrorCancel(const std::string& text);  // error box, Cancel button
void ShowErrorOk(const std::string& text);      // error box, OK button
void ShowWarning(const std::string& text);      // warning box, OK button
void ShowInformation(const std::string& text);  // information box, OK button
bool AskYesNo(const std::string& text);
PromptAnswer AskYesNoCancel(const std::string& text);
PromptAnswer AskOkCancelRetry(const std::string& text);
bool InputText(const std::string& caption, const std::string& prompt, std::string& value);

// Records every message and answers questions from a queue (Yes when empty).
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    PromptKind kind;
    std::string text;
    PromptButton button;
  };
  std::vector<Shown> shown;
  std::deque<PromptAnswer> answers;  // Yes/No/Cancel answers to questions, in order
  std::deque<std::string> inputs;    // texts for inputText; empty queue = cancel
  // An entry of inputs that confirms the offered value as it stands.
  static constexpr const char* kOffered = "\x01offered";
  struct Input {
    std::string caption, prompt, offered;
  };
  std::vector<Input> inputsAsked;  // every text input, with the value it offered

  void message(PromptKind kind, const std::string& text, PromptButton button) override;
  bool askYesNo(const std::string& text) override;
  PromptAnswer askYesNoCancel(const std::string& text) override;
  // Yes or an empty queue is OK, No is Cancel.
  PromptAnswer askOkCancelRetry(const std::string& text) override;
  bool inputText(const std::string& caption, const std::string& prompt, std::string& value) override;

  bool sawText(const std::string& text) const;  // any message or question with exactly this text
  void clear();
};

// RAII installer for tests: installs a fresh ScriptedPrompter, restores on exit.
class ScopedScriptedPrompter {
 public:
  ScopedScriptedPrompter();
  ~ScopedScriptedPrompter();
  ScriptedPrompter* operator->() { return &prompter_; }
  ScriptedPrompter& get() { return prompter_; }

 private:
  ScriptedPrompter prompter_;
  Prompter* previous_;
};
