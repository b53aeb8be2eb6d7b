/*
 * Creates a per-user folder that only its owner can use, and opens files without following
 * symbolic links. PrivateFolder tries XDG_RUNTIME_DIR first, then the temporary folder with the
 * uid appended. MakeFolderIn accepts an existing folder only after checking it through a
 * descriptor, and otherwise makes a fresh one with mkdtemp.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/folders.h"

namespace platform {

namespace {

constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kOwnerOnlyFile = 0600;

// A real folder of this user's (not a link), narrowed to the owner alone when it was not.
bool IsOwnPrivateFolder(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link at the path fail the open; checking and narrowing through
    // the same descriptor means the folder tested is the folder changed.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool own = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
    if (own && (info.st_mode & 0777) != kOwnerOnlyFolder) {
        own = fchmod(fd, kOwnerOnlyFolder) == 0;
    }
    close(fd);
    return own;
}

std::string MakeFolderIn(const std::string& base, const std::string& name) {
    const std::string wanted = base + name;
    // errno is read only after mkdir has failed; an existing folder is reused only if the check
    // accepts it.
    if ((mkdir(wanted.c_str(), kOwnerOnlyFolder) == 0 || errno == EEXIST) &&
        IsOwnPrivateFolder(wanted)) {
        return wanted + kPathSeparator;
    }
    // Taken by someone else: mkdtemp makes a new 0700 folder that nobody can have prepared.
    std::string pattern = wanted + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return {};
    }
    return std::string(buffer.data()) + kPathSeparator;
}

int OpenFlags(const char* mode) {
    // Maps fopen modes to open flags from the first letter and any '+', so "a+" gives O_RDWR |
    // O_CREAT | O_APPEND. 'b' is ignored, and any other first letter gives -1.
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return update ? O_RDWR : O_RDONLY;
        case 'w':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

}  // namespace

std::string PrivateFolder(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        std::string base = runtime;
        if (base.back() != kPathSeparator) {
            base += kPathSeparator;
        }
        if (std::string folder = MakeFolderIn(base, name); !folder.empty()) {
            return folder;
        }
    }
    // For name app and uid 1000 with TMPDIR unset, this gives /tmp/app-1000/, or a mkdtemp folder
    // starting /tmp/app-1000- when that one is taken.
    return MakeFolderIn(TempFolder(), name + "-" + std::to_string(getuid()));
}

std::FILE* OpenFileNoFollow(const std::string& path, const char* mode) {
    const int flags = OpenFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    // Files created here get mode 0600, further narrowed by the umask.
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyFile);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    // fdopen does not take over the descriptor when it fails, so it is closed here.
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

void CreatePrivateFile(const std::string& path) {
    // O_EXCL leaves an existing file, or a link at the path, untouched; any failure goes
    // unreported.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyFile);
    if (fd >= 0) {
        close(fd);
    }
}

}  // namespace platform
