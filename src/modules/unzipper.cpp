#include "modules/unzipper.h"

#include <minizip/unzip.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "modules/entry_path.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockSize = 20480;
constexpr size_t kMaxNameBytes = 260;
// Unix attributes live in the upper half of the external attributes when the archive was
// made on a Unix host (host 3 in the upper byte of "version made by").
constexpr unsigned kUnixHost = 3;
constexpr unsigned kFileTypeMask = 0170000;
constexpr unsigned kSymbolicLink = 0120000;
constexpr unsigned kAnyExecute = 0111;

unzFile Zip(void* handle) {
    return static_cast<unzFile>(handle);
}

bool HasUnixMode(const unz_file_info64& info) {
    return (info.version >> 8) == kUnixHost && (info.external_fa >> 16) != 0;
}

unsigned UnixMode(const unz_file_info64& info) {
    return static_cast<unsigned>(info.external_fa >> 16);
}

// The archive's date and time are local time.
void SetEntryTime(const fs::path& file, const tm_unz& date) {
    std::tm local{};
    local.tm_sec = static_cast<int>(date.tm_sec);
    local.tm_min = static_cast<int>(date.tm_min);
    local.tm_hour = static_cast<int>(date.tm_hour);
    local.tm_mday = static_cast<int>(date.tm_mday);
    local.tm_mon = static_cast<int>(date.tm_mon);
    local.tm_year = static_cast<int>(date.tm_year) - 1900;
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return;
    }
    // Only the modification time changes; the access time is left alone.
    std::error_code ignored;
    fs::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(seconds)),
        ignored);
}

// Executable helpers must stay executable; nothing becomes set-id or writable by others.
void SetEntryMode(const fs::path& file, const unz_file_info64& info) {
    if (!HasUnixMode(info) || (UnixMode(info) & kAnyExecute) == 0) {
        return;
    }
    fs::perms mode = static_cast<fs::perms>((UnixMode(info) & 0755) | 0600);
    std::error_code ignored;
    fs::permissions(file, mode, fs::perm_options::replace, ignored);
}

}  // namespace

CUnzipper::~CUnzipper() {
    Close();
}

bool CUnzipper::Open(const std::string& zipPath) {
    Close();
    zip_ = unzOpen64(zipPath.c_str());
    if (zip_ == nullptr) {
        return false;
    }
    fs::path path(zipPath);
    defaultFolder_ = (path.parent_path() / path.stem()).string();
    written_ = 0;
    failedEntries_ = 0;
    return true;
}

void CUnzipper::Close() {
    if (zip_ != nullptr) {
        unzClose(Zip(zip_));
        zip_ = nullptr;
    }
}

bool CUnzipper::UnpackAll(const std::string& folder) {
    const std::string target = folder.empty() ? defaultFolder_ : folder;
    if (zip_ == nullptr || target.empty()) {
        return false;
    }
    std::error_code error;
    fs::create_directories(target, error);
    if (!fs::is_directory(target, error)) {
        return false;
    }
    int status = unzGoToFirstFile(Zip(zip_));
    if (status != UNZ_OK) {
        return false;  // no entries, or no readable directory
    }
    do {
        if (!UnpackEntry(target)) {
            ++failedEntries_;
        }
    } while ((status = unzGoToNextFile(Zip(zip_))) == UNZ_OK);
    return status == UNZ_END_OF_LIST_OF_FILE;
}

bool CUnzipper::UnpackCurrentEntry(const std::string& folder) {
    if (zip_ == nullptr || folder.empty()) {
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    return UnpackEntry(folder);
}

bool CUnzipper::UnpackEntry(const std::string& folder) {
    unz_file_info64 info{};
    char name[kMaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(Zip(zip_), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        return false;
    }
    // A cut or NUL-bearing name would write to another file than the archive names.
    if (info.size_filename > kMaxNameBytes ||
        std::char_traits<char>::length(name) != info.size_filename) {
        return false;
    }
    const std::string entryName(name);
    if (!entryName.empty() && entryName.back() == '/') {
        return true;  // folder entry: the folders come with the files below them
    }
    if (HasUnixMode(info) && (UnixMode(info) & kFileTypeMask) == kSymbolicLink) {
        return false;
    }
    std::vector<std::string> segments;
    fs::path file;
    if (!SplitEntryName(entryName, segments) || !PrepareEntryPath(folder, segments, file)) {
        return false;
    }
    if (info.uncompressed_size > kTotalLimit - written_) {
        return false;
    }
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK) {
        return false;
    }
    // Created anew: a running program keeps its old file, and no link can be planted between
    // the check above and the creation ("x" refuses an existing name, links included).
    std::error_code error;
    fs::remove(file, error);
    std::FILE* out = std::fopen(file.c_str(), "wbx");
    bool ok = out != nullptr;
    uint64_t entryBytes = 0;
    std::vector<char> block(kBlockSize);
    while (ok) {
        int got = unzReadCurrentFile(Zip(zip_), block.data(), static_cast<unsigned>(block.size()));
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        entryBytes += static_cast<uint64_t>(got);
        ok =
            entryBytes <= info.uncompressed_size &&
            std::fwrite(block.data(), 1, static_cast<size_t>(got), out) == static_cast<size_t>(got);
    }
    // Closing the entry checks its CRC: a damaged entry is not kept.
    ok = unzCloseCurrentFile(Zip(zip_)) == UNZ_OK && ok;
    if (out != nullptr) {
        ok = std::fclose(out) == 0 && ok;
    }
    if (!ok) {
        if (out != nullptr) {
            fs::remove(file, error);
        }
        return false;
    }
    written_ += entryBytes;
    SetEntryMode(file, info);
    SetEntryTime(file, info.tmu_date);
    return true;
}
