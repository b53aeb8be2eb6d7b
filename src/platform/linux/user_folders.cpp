/*
 * Finds the user's home, data and desktop folders from XDG variables, the password database and
 * xdg-user-dir, and checks or creates folders there.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/child_process.h"

namespace platform {

namespace {

// XDG folders given as relative paths are to be ignored.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = AbsoluteVariable("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
            home = user->pw_dir;
        }
    }
    // Trailing slashes go but a lone "/" stays: "/home/u//" becomes "/home/u".
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

}  // namespace

std::string UserDataFolder() {
    std::string folder = AbsoluteVariable("XDG_DATA_HOME");
    if (folder.empty()) {
        std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        folder = home + "/.local/share";
    }
    // The data folder ends in a slash, unlike the desktop folder, so names can be appended
    // directly.
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

std::string DesktopFolder() {
    std::string output;
    if (RunToEnd({"xdg-user-dir", "DESKTOP"}, "", 4096, output) == 0) {
        while (!output.empty() && output.back() == '\n') {
            output.pop_back();
        }
        // Only one absolute line is taken; lexically_normal then turns "/home/u/./Desktop/" into
        // "/home/u/Desktop/" and the loop drops the final slash.
        if (!output.empty() && output.front() == '/' && output.find('\n') == std::string::npos) {
            std::string folder = std::filesystem::path(output).lexically_normal().string();
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            return folder;
        }
    }
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/Desktop";
}

bool IsWritableFolder(const std::string& folder) {
    struct stat info {};
    // X_OK is asked along with W_OK because entries cannot be created in a folder that cannot be
    // searched.
    return !folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CreatePrivateFolder(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // Each prefix is made in turn: for "/a/b/c" that is "/a", "/a/b", then the whole path once
    // find returns npos; existing levels keep their mode.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        std::string level = folder.substr(0, end);
        if (!level.empty() && mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes from a file that is not a folder, so the end result is checked.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
