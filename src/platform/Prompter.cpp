/*
 * Passes the program's messages, questions and text inputs to one installed prompter, or to a
 * scripted one when none is installed. The free functions convert the text to this system's
 * separators, count the prompt as open, then call the prompter and hand back its answer. Error
 * messages alone pass a hold first, which can keep them back. The scripted prompter logs what it
 * was shown and takes replies from two queues, one for questions and one for text inputs.
 */
#include <algorithm>

#include "platform/Prompter.h"
#include "platform/Paths.h"

namespace {
ScriptedPrompter g_defaultPrompter;
Prompter* g_prompter = nullptr;
MessageHold g_hold = nullptr;
// A count rather than a flag, so that with one prompt opened over another PromptOnScreen stays
// true until the last has closed.
int g_open = 0;

// Counts a prompt as open while it is asked.
class Open {
 public:
  Open() { ++g_open; }
  ~Open() { --g_open; }
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
};

void ShowError(const std::string& text, PromptButton button) {
  std::string shown = WithSystemSeparators(text);
  // The hold runs before Open counts the prompt, so a message it keeps back does not make
  // PromptOnScreen true. It works on the copy in shown, so when it returns false its changes to
  // the text still reach the prompter.
  if (g_hold && g_hold(PromptKind::Error, shown, button)) return;
  const Open open;
  CurrentPrompter().message(PromptKind::Error, shown, button);
}
}  // namespace

void SetMessageHold(MessageHold hold) { g_hold = hold; }
bool PromptOnScreen() { return g_open > 0; }

bool IsConversionMessage(const std::string& text) {
  if (text.empty() || text.front() != '\'') return false;
  // Each tail starts with the quote that closes the offending text, so "'12x' is not a valid
  // integer value" matches. The tail may stand anywhere, which leaves room for more words after
  // it.
  for (const char* tail : {"' is not a valid floating point value", "' is not a valid integer value"})
    if (text.find(tail) != std::string::npos) return true;
  return false;
}

Prompter& CurrentPrompter() { return g_prompter ? *g_prompter : g_defaultPrompter; }
Prompter* SetPrompter(Prompter* prompter) {
  Prompter* old = g_prompter;
  g_prompter = prompter;
  return old;
}

void ShowErrorAbort(const std::string& text) { ShowError(text, PromptButton::Abort); }
void ShowErrorCancel(const std::string& text) { ShowError(text, PromptButton::Cancel); }
void ShowErrorOk(const std::string& text) { ShowError(text, PromptButton::Ok); }
void ShowWarning(const std::string& text) {
  const Open open;
  CurrentPrompter().message(PromptKind::Warning, WithSystemSeparators(text), PromptButton::Ok);
}
void ShowInformation(const std::string& text) {
  const Open open;
  CurrentPrompter().message(PromptKind::Information, WithSystemSeparators(text), PromptButton::Ok);
}
bool AskYesNo(const std::string& text) {
  const Open open;
  return CurrentPrompter().askYesNo(WithSystemSeparators(text));
}
PromptAnswer AskYesNoCancel(const std::string& text) {
  const Open open;
  return CurrentPrompter().askYesNoCancel(WithSystemSeparators(text));
}
PromptAnswer AskOkCancelRetry(const std::string& text) {
  const Open open;
  return CurrentPrompter().askOkCancelRetry(WithSystemSeparators(text));
}
bool InputText(const std::string& caption, const std::string& prompt, std::string& value) {
  const Open open;
  return CurrentPrompter().inputText(caption, WithSystemSeparators(prompt), value);
}

void ScriptedPrompter::message(PromptKind kind, const std::string& text, PromptButton button) {
  shown.push_back({kind, text, button});
}

bool ScriptedPrompter::askYesNo(const std::string& text) {
  return askYesNoCancel(text) == PromptAnswer::Yes;
}

PromptAnswer ScriptedPrompter::askYesNoCancel(const std::string& text) {
  shown.push_back({PromptKind::Question, text, PromptButton::Ok});
  if (answers.empty()) return PromptAnswer::Yes;
  PromptAnswer a = answers.front();
  answers.pop_front();
  return a;
}

// Fallback for prompters that do not override this: the question is asked with Yes, No and Cancel,
// and No stands for Retry.
PromptAnswer Prompter::askOkCancelRetry(const std::string& text) {
  switch (askYesNoCancel(text)) {
    case PromptAnswer::Yes: return PromptAnswer::Ok;
    case PromptAnswer::No: return PromptAnswer::Retry;
    default: return PromptAnswer::Cancel;
  }
}

PromptAnswer ScriptedPrompter::askOkCancelRetry(const std::string& text) {
  switch (askYesNoCancel(text)) {
    case PromptAnswer::Yes:
    case PromptAnswer::Ok: return PromptAnswer::Ok;
    case PromptAnswer::Retry: return PromptAnswer::Retry;
    // No ends here, unlike in the base version, so a script has to queue Retry itself to get
    // another try.
    default: return PromptAnswer::Cancel;
  }
}

bool ScriptedPrompter::inputText(const std::string& caption, const std::string& prompt, std::string& value) {
  shown.push_back({PromptKind::Question, prompt, PromptButton::Ok});
  // Logged before value can change, so the entry keeps the text that was offered.
  inputsAsked.push_back({caption, prompt, value});
  if (inputs.empty()) return false;
  if (inputs.front() != kOffered) value = inputs.front();
  inputs.pop_front();
  return true;
}

bool ScriptedPrompter::sawText(const std::string& text) const {
  return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.text == text; });
}

void ScriptedPrompter::clear() {
  shown.clear();
  answers.clear();
  inputs.clear();
  inputsAsked.clear();
}

ScopedScriptedPrompter::ScopedScriptedPrompter() : previous_(SetPrompter(&prompter_)) {}
ScopedScriptedPrompter::~ScopedScriptedPrompter() { SetPrompter(previous_); }
