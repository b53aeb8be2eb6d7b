#pragma once
// Programs and files the user asked for: an installer, a network tool, a downloaded file.
// They are the user's, not helpers of the client, so they outlive it.

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up on PATH when it holds no '/') in a session of its own, without
// the parent-death signal the client's helpers get, with its standard streams on the null
// device and in `workingDirectory` when that is not empty. Nobody waits for it. 0, or the
// errno of a start that failed (a missing or non-executable program included).
int StartIndependent(const std::vector<std::string>& argv,
                     const std::string& workingDirectory = "");

// Opens a file as the desktop does: an executable regular file is started in its own folder;
// anything else (a package, a document) is handed to the desktop's handler (xdg-open). True
// when the program or the handler started.
bool OpenFile(const std::string& path);

}  // namespace platform
