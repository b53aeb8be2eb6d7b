/*
 * Finds the folder that holds the running program and the folder for temporary files, each
 * returned ending in a separator.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != kPathSeparator) {
        folder.push_back(kPathSeparator);
    }
    return folder;
}

}  // namespace

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink neither adds a terminating zero nor reports truncation, so an error or a length
    // that fills the whole 4096-byte buffer gives an empty string.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return {};
    }
    std::string path(buffer.data(), static_cast<size_t>(length));
    size_t lastSeparator = path.rfind(kPathSeparator);
    if (lastSeparator == std::string::npos) {
        return {};
    }
    return path.substr(0, lastSeparator + 1);
}

std::string TempFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp/, and a set one gets a separator added, so
    // /var/tmp becomes /var/tmp/.
    if (tmpdir != nullptr && *tmpdir != '\0') {
        return WithTrailingSeparator(tmpdir);
    }
    return "/tmp/";
}

}  // namespace platform
