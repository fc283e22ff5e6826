#pragma once
// Names that are symbolic links. A replace (ReplaceFileByRename) writes the
// file a link leads to and keeps the link; work that sets a file aside or
// takes it back does so with that file too.
#include <filesystem>
#include <system_error>

// The file a replace of Target writes: the one at the end of Target's chain
// of symbolic links (it need not exist yet), Target itself when it is no
// link. Empty, with ec set, for a chain that does not end.
std::filesystem::path FileBehindLinks(const std::filesystem::path& Target, std::error_code& ec);
