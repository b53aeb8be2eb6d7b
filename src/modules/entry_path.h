#pragma once
// Where a zip entry may be written: below the target folder, never through a link.

#include <filesystem>
#include <string>
#include <vector>

// The segments of an entry name ("tools/Utils/DnsOpt"), or false when the name must not be
// written: empty, absolute, or with a ".." segment. Empty and "." segments are dropped.
bool SplitEntryName(const std::string& name, std::vector<std::string>& segments);

// Creates the missing folders between `folder` and the entry, from the top down, and gives the
// path of its file. False when a level is a link or a file, or the file's own name is a link
// or a folder. An existing regular file stays for the caller to replace.
bool PrepareEntryPath(const std::filesystem::path& folder, const std::vector<std::string>& segments,
                      std::filesystem::path& file);
