#pragma once
// Files and folders that may hold secrets (a node's password in a helper's configuration, the
// settings database): made for their owner only, and never reached through a symbolic link
// that someone else may have planted.

#include <cstdio>
#include <string>

namespace platform {

// A folder that only this user can enter, with a trailing separator: $XDG_RUNTIME_DIR/<name>/,
// else (also when that is unusable) <name>-<uid>/ in the temporary folder. An existing folder is
// used only when it is a real folder of this user's (its mode is then narrowed to 0700); one that
// belongs to someone else or is a link is left alone and a fresh folder with a random name is made
// beside it. Empty when no folder can be had.
std::string PrivateFolder(const std::string& name);

// fopen with the same modes, except that a symbolic link as the last part of the path is
// refused and a file created here is readable and writable by its owner only.
std::FILE* OpenFileNoFollow(const std::string& path, const char* mode);

// Creates an empty file readable and writable by its owner only, so that nobody can open it
// in the moment before its mode would otherwise be narrowed. Does nothing when something
// already exists at the path (a link included) or the file cannot be made; whoever opens the
// path next finds out.
void CreatePrivateFile(const std::string& path);

}  // namespace platform
