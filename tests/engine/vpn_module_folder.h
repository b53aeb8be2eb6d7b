#pragma once
// A module folder for the OpenVPN mode's tests: the process paths point at it, and the helper
// programs placed in it are the test child standing in for them, or the real programs.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "platform/process_list.h"
#include "support/temp_folder.h"

namespace engine_test {

class VpnModuleFolder {
public:
    VpnModuleFolder() : temp_("temp") {
        std::filesystem::create_directories(Path() / "obscure");
        SetProcessPaths(module_.WideFolder(), temp_.WideFolder());
    }

    std::filesystem::path Path() const { return module_.Path(); }
    std::wstring Temp() const { return temp_.WideFolder(); }

    // Copies (never links: a helper is known by its own program file) `program` to the
    // module-relative `name`.
    void Place(const std::string& program, const std::string& name) const {
        std::filesystem::copy_file(program, Path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path() / name) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream file(Path() / name);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream text(Read(name));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Processes whose program file lies in this folder.
    int RunningHelpers() const {
        std::string prefix = Path().string() + "/";
        int count = 0;
        for (const platform::RunningProcess& process : platform::ListProcesses()) {
            count += process.executable.starts_with(prefix) ? 1 : 0;
        }
        return count;
    }

private:
    test_support::TempFolder module_;
    test_support::TempFolder temp_;
};

}  // namespace engine_test
