#pragma once
// The prompter of the running program: modal Qt message boxes and input boxes,
// centred over the active window (the one that raised them), else over the
// parent given here.
#include <string>

#include "platform/Prompter.h"

class QWidget;

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void message(PromptKind kind, const std::string& text, PromptButton button) override;
  bool askYesNo(const std::string& text) override;
  PromptAnswer askYesNoCancel(const std::string& text) override;
  PromptAnswer askOkCancelRetry(const std::string& text) override;
  bool inputText(const std::string& caption, const std::string& prompt, std::string& value) override;

 private:
  QWidget* owner() const;
  QWidget* parent_;
};
