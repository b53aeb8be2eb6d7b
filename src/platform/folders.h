#pragma once
// Folders of the running process, as native (UTF-8) paths with a trailing separator.

#include <string>

namespace platform {

inline constexpr char kPathSeparator = '/';

// Folder of the running executable; empty when it cannot be found.
std::string ExecutableFolder();

// The user's temporary folder ($TMPDIR, else /tmp/).
std::string TempFolder();

}  // namespace platform
