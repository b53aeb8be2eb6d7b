#pragma once
// Folders of the user's desktop session, as native (UTF-8) paths.

#include <string>

namespace platform {

// Where programs keep the user's data: $XDG_DATA_HOME, else ~/.local/share; with a trailing
// separator, empty when neither is known.
std::string UserDataFolder();

// The user's desktop folder as `xdg-user-dir DESKTOP` names it, else ~/Desktop; without a
// trailing separator, empty when no home folder is known.
std::string DesktopFolder();

// True when this user may create files in the existing folder.
bool IsWritableFolder(const std::string& folder);

// Creates the folder and any missing parents, each new level readable by this user only.
// True when the folder exists afterwards.
bool CreatePrivateFolder(const std::string& folder);

}  // namespace platform
