// A helper program for the process-runner tests. Modes:
//   print N        writes N bytes ('0'..'9' repeated) in one write and exits
//   echo-hex N     reads N bytes of input, prints them as hexadecimal, exits
//   marker-sleep S prints "ready" and sleeps S seconds
//   stubborn S     ignores the usual stop signals, prints "ready", sleeps S seconds
//   flood N        prints N kilobytes as fast as it can
//   args           prints each argument after the mode between < and >
//   touch NAME     creates the file NAME in its working directory
//   exit           exits at once, printing nothing

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

void SleepSeconds(const char* seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(seconds)));
}

void WriteOnce(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::string mode = argc > 1 ? argv[1] : "";
    const char* value = argc > 2 ? argv[2] : "0";
    if (mode == "print") {
        std::string text;
        for (int i = 0; i < std::atoi(value); ++i) {
            text.push_back(static_cast<char>('0' + i % 10));
        }
        WriteOnce(text);
    } else if (mode == "echo-hex") {
        std::string hex;
        for (int i = 0; i < std::atoi(value); ++i) {
            int c = std::getchar();
            if (c == EOF) {
                break;
            }
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        WriteOnce(hex + "\n");
    } else if (mode == "marker-sleep" || mode == "stubborn") {
        if (mode == "stubborn") {
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
                std::signal(sig, SIG_IGN);
            }
        }
        WriteOnce("ready\n");
        SleepSeconds(value);
    } else if (mode == "flood") {
        std::string kilobyte(1024, 'f');
        for (int i = 0; i < std::atoi(value); ++i) {
            std::fwrite(kilobyte.data(), 1, kilobyte.size(), stdout);
        }
        std::fflush(stdout);
    } else if (mode == "args") {
        std::string text;
        for (int i = 2; i < argc; ++i) {
            text += std::string("<") + argv[i] + ">";
        }
        WriteOnce(text + "\n");
    } else if (mode == "touch") {
        std::ofstream(value) << "x";
    } else if (mode != "exit") {
        return 2;
    }
    return 0;
}
