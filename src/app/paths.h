#pragma once
// Process-wide paths. They are set once on the main thread before any worker starts and are
// only read afterwards, so workers read them without locking. Folders end with a separator.

#include <string>

inline constexpr wchar_t kProductName[] = L"Tervane";

// Fixes the module folder from the running executable and the temp folder as the user's
// private folder of the product (created when missing). False when the module folder cannot
// be found.
bool InitProcessPaths();

// Points the paths at the given folders (each with its trailing separator); the database is
// "config.db" in the module folder. Used by InitProcessPaths and by tests.
void SetProcessPaths(const std::wstring& moduleFolder, const std::wstring& tempFolder);

const std::wstring& ModuleFolder();
const std::wstring& TempFolder();
const std::wstring& DatabasePath();
