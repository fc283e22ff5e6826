#pragma once
// Model, parameter and exchange files are rewritten whole: the new content
// goes beside the file first and replaces it only when it was written
// completely, so a failed write leaves the file as it was.
#include <cstddef>
#include <string>

// False when the content could not be written or put in place.
bool ReplaceFileContents(const std::string& name, const void* data, size_t size);
