#pragma once
// The desktop settings of the test process live in a keyfile in a temporary folder, never in
// the machine's own settings. The environment is set before main, so before any settings are
// opened; child processes of the tests inherit the same folder.

#include <filesystem>

namespace test_support {

// Folder that stands for XDG_CONFIG_HOME.
std::filesystem::path SettingsSandboxFolder();

// The keyfile that holds every setting written by the process.
std::filesystem::path SettingsKeyfile();

}  // namespace test_support
