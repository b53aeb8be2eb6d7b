#pragma once
// Small file operations for the helpers' logs and configuration files. Paths are wide; text
// is written exactly as passed, never read as a format.

#include <cstdint>
#include <string>

// Whole file as wide text; the file is created empty when missing. "" when it cannot be opened.
std::wstring ReadWholeFile(const std::wstring& path);
// Every byte of an existing file; false when it cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);
bool FileExists(const std::wstring& path);
bool RemoveFile(const std::wstring& path);
// Append to the file (created when missing); false when it cannot be opened.
bool AppendWideText(const std::wstring& path, const std::wstring& text);
bool AppendNarrowText(const std::wstring& path, const std::wstring& text);
// Size in bytes (at most the largest 32-bit value); 0 when the file cannot be opened.
int32_t FileSize(const std::wstring& path);
