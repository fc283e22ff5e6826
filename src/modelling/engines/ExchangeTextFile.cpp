/*
 * Opens the output in the constructor, which reports a failure itself, so callers check IsOpen,
 * write lines, then call Finish.
 */
#include "modelling/engines/ExchangeTextFile.h"

#include "platform/Prompter.h"

namespace {
constexpr const char* kOpenFailure = "error during opening outputfile ";
}  // namespace

ExchangeTextFile::ExchangeTextFile(const std::string& fileName) : name_(fileName) {
  if (!file_.Open(fileName)) ShowErrorAbort(kOpenFailure + name_);
}

bool ExchangeTextFile::Finish() { return file_.IsOpen() && file_.Finish(kOpenFailure); }
