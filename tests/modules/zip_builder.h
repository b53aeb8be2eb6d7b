#pragma once
// Builds zip archives for the tests with minizip's writer, including the ones no honest
// archiver makes: traversal names, link entries, sizes that lie.

#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ZipEntry {
    std::string name;
    std::string data;
    unsigned mode = 0100644;  // Unix mode kept in the external attributes
    bool unixHost = true;     // false: made on a host that keeps no Unix mode
    int year = 2021, month = 3, day = 14, hour = 15, minute = 9, second = 26;  // local time
    // Stored as it is, with this declared uncompressed size (-1: the real one).
    long long declaredSize = -1;
};

inline bool WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = static_cast<uInt>(entry.year);
        info.tmz_date.tm_mon = static_cast<uInt>(entry.month - 1);
        info.tmz_date.tm_mday = static_cast<uInt>(entry.day);
        info.tmz_date.tm_hour = static_cast<uInt>(entry.hour);
        info.tmz_date.tm_min = static_cast<uInt>(entry.minute);
        info.tmz_date.tm_sec = static_cast<uInt>(entry.second);
        info.external_fa = entry.unixHost ? static_cast<uLong>(entry.mode) << 16 : 0;
        const bool raw = entry.declaredSize >= 0;
        const uLong madeBy = (entry.unixHost ? 3u << 8 : 0u) | 20u;
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, raw ? 0 : Z_DEFLATED, raw ? 0 : 6, raw ? 1 : 0,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                           0, madeBy, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.data.data(),
                                       static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        if (raw) {
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                              static_cast<uInt>(entry.data.size()));
            ok = ok && zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(entry.declaredSize),
                                              crc) == ZIP_OK;
        } else {
            ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
        }
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace test_support
