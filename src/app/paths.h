#pragma once
// Process-wide paths. They are set once on the main thread before any worker starts and are
// only read afterwards, so workers read them without locking. Folders end with a separator.

#include <string>

inline constexpr wchar_t kProductName[] = L"Tervane";

// Fixes the program and module folders from the running executable (creating a per-user
// module folder that is missing) and the temp folder as the user's private folder of the
// product (created when missing). False when the module folder cannot be found or made.
bool InitProcessPaths();

// Where the client writes (config.db, downloaded modules, logs): the program folder when this
// user may write there (a build tree, a portable copy), else the per-user data folder's
// "Tervane" folder (an installed client, whose program folder is the system's). Empty when
// neither is known.
std::wstring ChooseModuleFolder(const std::wstring& programFolder, bool programFolderWritable,
                                const std::wstring& userDataFolder);

// Points the paths at the given folders (each with its trailing separator); the database is
// "config.db" in the module folder. The program folder, where the skin and the shipped helpers
// are read, is the module folder unless given. Used by InitProcessPaths and by tests.
void SetProcessPaths(const std::wstring& moduleFolder, const std::wstring& tempFolder,
                     const std::wstring& programFolder = L"");

const std::wstring& ProgramFolder();
const std::wstring& ModuleFolder();
// A file of the modules by its relative path: the module folder's copy (a downloaded one) when
// it exists, else the program folder's (shipped with the client) when that exists, else the
// module folder's path, where a download would put it.
std::wstring ModuleFilePath(const std::wstring& relativePath);
// The folder ModuleFilePath takes that file from (module or program folder), where a helper
// finds the files shipped beside it.
std::wstring ModuleFileFolder(const std::wstring& relativePath);
const std::wstring& TempFolder();
const std::wstring& DatabasePath();
