/*
 * Points the desktop settings of the test process at a keyfile in a temporary folder, set up by a
 * namespace-scope object built during static initialization. The first process makes a randomly
 * named folder, owns it and exports its path in an environment variable. Child processes find that
 * variable and reuse the folder without owning it, so only the creator removes the folder at exit.
 */
#include "settings_sandbox.h"

#include <cstdlib>
#include <random>
#include <string>

namespace test_support {

namespace {

constexpr char kSandboxVariable[] = "TERVANE_TEST_SETTINGS_SANDBOX";

class SettingsSandbox {
public:
    SettingsSandbox() {
        if (const char* inherited = std::getenv(kSandboxVariable)) {
            folder_ = inherited;
        } else {
            std::random_device seed;
            folder_ = std::filesystem::temp_directory_path() /
                      ("tervane-settings-" + std::to_string(seed()) + std::to_string(seed()));
            std::filesystem::create_directories(folder_);
            owner_ = true;
            setenv(kSandboxVariable, folder_.c_str(), 1);
        }
        // The keyfile backend stores GSettings writes in a file under XDG_CONFIG_HOME, which is
        // set to the sandbox folder on the next line.
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~SettingsSandbox() {
        if (owner_) {
            std::error_code ignored;
            // Removal errors are ignored, so a failed cleanup cannot throw from the destructor.
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    bool owner_ = false;
};

const SettingsSandbox sandbox;

}  // namespace

std::filesystem::path SettingsSandboxFolder() {
    return sandbox.Folder();
}

std::filesystem::path SettingsKeyfile() {
    return sandbox.Folder() / "glib-2.0" / "settings" / "keyfile";
}

}  // namespace test_support
