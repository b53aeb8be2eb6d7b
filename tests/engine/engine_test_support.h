#pragma once
// Helpers shared by the engine tests: the test child program, a loopback listener, and counts
// of this process's descriptors and unreaped children.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/strings.h"

namespace engine_test {

inline std::wstring ChildPath() {
    return Utf8ToWide(TEST_CHILD_PATH);
}

// The test child with arguments, quoted as a command line.
inline std::wstring ChildCommand(const std::wstring& arguments) {
    return L"\"" + ChildPath() + L"\" " + arguments;
}

// Polls `done` every 10 ms for at most `limitMs`; the tests use it to wait for other threads.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

inline size_t OpenDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Children of this process; with `zombiesOnly`, those that have ended and were not reaped.
inline int ChildCount(bool zombiesOnly) {
    std::string self = std::filesystem::read_symlink("/proc/self").string();
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) {
            continue;
        }
        char state = 0;
        std::string parent;
        std::istringstream rest(line.substr(close + 2));
        rest >> state >> parent;
        zombies += ((!zombiesOnly || state == 'Z') && parent == self) ? 1 : 0;
    }
    return zombies;
}

}  // namespace engine_test
