/*
 * Turns a zip entry name into path segments and prepares the folders below a target folder so the
 * entry can be written there. SplitEntryName runs first. PrepareEntryPath then walks the segments,
 * creating the missing folders and refusing any level that is not a real folder.
 */
#include "modules/entry_path.h"

namespace fs = std::filesystem;

bool SplitEntryName(const std::string& name, std::vector<std::string>& segments) {
    segments.clear();
    if (name.empty() || name.front() == '/') {
        return false;
    }
    size_t start = 0;
    // Using "<=" keeps the piece after the last "/". For example, "a//b/" yields "a", "", "b", "",
    // of which only "a" and "b" are kept.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        std::string segment = name.substr(start, end - start);
        if (segment == "..") {
            return false;
        }
        if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = end + 1;
    }
    // A name made only of "." and "/" pieces, such as "./", gives no segments and is refused.
    return !segments.empty();
}

bool PrepareEntryPath(const fs::path& folder, const std::vector<std::string>& segments,
                      fs::path& file) {
    if (segments.empty()) {
        return false;
    }
    fs::path level = folder;
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        level /= segments[i];
        std::error_code error;
        // symlink_status does not follow links, so a link at any level shows up as a symlink and
        // is refused.
        fs::file_status status = fs::symlink_status(level, error);
        if (status.type() == fs::file_type::not_found) {
            // A folder that appears between the check and the creation returns false without an
            // error, and that still counts as success.
            if (!fs::create_directory(level, error) && error) {
                return false;
            }
        } else if (error || status.type() != fs::file_type::directory) {
            return false;  // a link (to anywhere) or a file in the way
        }
    }
    file = level / segments.back();
    std::error_code error;
    fs::file_type type = fs::symlink_status(file, error).type();
    // The file must be absent or a regular file. A link or a folder at that name fails.
    return type == fs::file_type::not_found || type == fs::file_type::regular;
}
