/*
 * Follows a chain of symbolic links one hop at a time, so that a last name that does not exist yet
 * is still returned.
 */
#include <system_error>

#include "platform/FileLinks.h"

namespace fs = std::filesystem;

fs::path FileBehindLinks(const fs::path& Target, std::error_code& ec) {
  fs::path file = Target;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(file, ec))) {
      // A missing name can leave an error in ec, though it is a valid end of the chain.
      ec.clear();
      return file;
    }
    const fs::path next = fs::read_symlink(file, ec);
    if (ec) return {};
    // A relative link counts from the folder it lies in: /a/x leading to b/y gives /a/b/y.
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}
