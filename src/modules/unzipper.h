#pragma once
// CUnzipper: unpacks a zip archive (a module archive from the service) into a folder. The
// archive is hostile input: nothing is written outside the folder, no link is followed or
// created, and what is written is bounded by the sizes the archive declares and by a total cap.
// Paths are native (UTF-8) byte strings.

#include <cstdint>
#include <string>

class CUnzipper {
public:
    // No archive unpacks to more than this, whatever its entries declare.
    static constexpr uint64_t kTotalLimit = uint64_t{1} << 30;

    CUnzipper() = default;
    ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    // Closes an archive already open and opens this one; the default folder becomes its path
    // without the last extension.
    bool Open(const std::string& zipPath);
    // Unpacks every entry in archive order into the folder (the default folder when empty),
    // creating it when missing. A failing entry is counted and the run goes on; false only
    // when no archive is open, the folder cannot be made, or the archive has no entries or
    // its directory cannot be read.
    bool UnpackAll(const std::string& folder = "");
    // Unpacks the current entry below the folder. A folder entry (name ending in "/")
    // succeeds without creating anything; an entry that is a link or whose name is absolute,
    // has a ".." segment or would be written through a link fails and writes nothing.
    bool UnpackCurrentEntry(const std::string& folder);
    void Close();

    const std::string& DefaultFolder() const { return defaultFolder_; }
    // Entries that failed since the archive was opened.
    int FailedEntries() const { return failedEntries_; }

private:
    bool UnpackEntry(const std::string& folder);

    void* zip_ = nullptr;  // minizip's unzFile
    std::string defaultFolder_;
    uint64_t written_ = 0;
    int failedEntries_ = 0;
};
