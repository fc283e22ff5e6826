/*
 * Writes the bytes to a scratch file and commits it only after the stream reports success.
 */
#include <fstream>

#include "modelling/FileReplace.h"
#include "core/ScratchFile.h"

bool ReplaceFileContents(const std::string& name, const void* data, size_t size) {
  ScratchFile scratch(name);
  {
    std::ofstream out(scratch.Name(), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Closing flushes, so the test below also sees late write errors.
    out.close();
    if (!out) return false;
  }
  return scratch.Commit();
}
