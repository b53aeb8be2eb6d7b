#pragma once
// A fresh folder under the system temp folder, removed with everything in it at the end of
// the test.

#include <filesystem>
#include <random>
#include <string>

#include "app/strings.h"

namespace test_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& leaf = "") {
        std::random_device seed;
        std::filesystem::path base =
            std::filesystem::temp_directory_path() /
            ("tervane-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        path_ = leaf.empty() ? base : base / leaf;
        root_ = base;
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as the client holds folders: wide, with a trailing separator.
    std::wstring WideFolder() const { return Utf8ToWide(path_.string()) + L"/"; }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

}  // namespace test_support
