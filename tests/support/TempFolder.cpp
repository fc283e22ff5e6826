/*
 * Names a path in the system's temporary folder by stem and process id.
 */
#include "support/TempFolder.h"

#include <unistd.h>

std::filesystem::path UniqueTempPath(const std::string& stem) {
  return std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(getpid()));
}
