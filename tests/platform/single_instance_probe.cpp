// Test helper: tries to become the running instance in the folder given, says whether it
// did, and holds the place for a moment so that a rival started with it overlaps.

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    auto instance = platform::SingleInstance::Acquire("Tervane", {}, argv[1]);
    std::printf("%s\n", instance ? "acquired" : "refused");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(instance ? 1500 : 0));
    return 0;
}
