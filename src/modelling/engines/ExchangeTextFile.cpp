#include "modelling/engines/ExchangeTextFile.h"

#include "core/ScratchFile.h"
#include "platform/Prompter.h"

ExchangeTextFile::ExchangeTextFile(const std::string& fileName)
    : name_(fileName), scratch_(std::make_unique<ScratchFile>(fileName)) {
  file_ = std::fopen(scratch_->Name().c_str(), "wb");
  if (!file_) {
    failed_ = true;
    ShowErrorAbort("error during opening outputfile " + name_);
  }
}

ExchangeTextFile::~ExchangeTextFile() {
  if (file_) std::fclose(file_);
}

void ExchangeTextFile::Flush() {
  if (file_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

void ExchangeTextFile::Line(std::string_view text) {
  if (!file_) return;
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() > (1u << 20)) Flush();
}

bool ExchangeTextFile::Finish() {
  if (!file_) return false;
  Flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed || !scratch_->Commit()) {
    scratch_->Discard();
    ShowErrorAbort("error during opening outputfile " + name_);
    return false;
  }
  return true;
}
