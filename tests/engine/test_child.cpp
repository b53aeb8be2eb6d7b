// A helper program for the process-runner tests. Modes:
//   print N        writes N bytes ('0'..'9' repeated) in one write and exits
//   echo-hex N     reads N bytes of input, prints them as hexadecimal, exits
//   marker-sleep S prints "ready" and sleeps S seconds
//   stubborn S     ignores the usual stop signals, prints "ready", sleeps S seconds
//   flood N        prints N kilobytes as fast as it can
//   lines N        prints N numbered lines of 11 bytes in one write
//   args           prints each argument after the mode between < and >
//   touch NAME     creates the file NAME in its working directory
//   exit           exits at once, printing nothing
// Started under the name of a helper program ("ovpn", "tunnel"), it stands in for that helper
// instead: it appends its arguments as one line "<a><b>..." to "<name>-args.txt" in its working
// directory, follows "<name>-script.txt" there when it exists, then stays running for a minute.
// Script lines: "say TEXT" prints TEXT and a line end; "ask" reads a line of input and appends
// it to "<name>-answers.txt"; "sleep MS"; "exit" ends at once; "note-term" makes SIGTERM append
// "SIGTERM" to "<name>-signals.txt" and end; "ignore-term" makes it ignore SIGTERM.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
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

std::string helperName;

void NoteTermAndEnd(int) {
    std::ofstream(helperName + "-signals.txt", std::ios::app) << "SIGTERM\n";
    std::_Exit(0);
}

int ActAsHelper(int argc, char** argv) {
    {
        std::ofstream args(helperName + "-args.txt", std::ios::app);
        for (int i = 1; i < argc; ++i) {
            args << '<' << argv[i] << '>';
        }
        args << '\n';
    }
    std::ifstream script(helperName + "-script.txt");
    std::string line;
    while (std::getline(script, line)) {
        std::string command = line.substr(0, line.find(' '));
        std::string value = line.size() > command.size() ? line.substr(command.size() + 1) : "";
        if (command == "say") {
            WriteOnce(value + "\n");
        } else if (command == "ask") {
            std::string answer;
            std::getline(std::cin, answer);
            if (!answer.empty() && answer.back() == '\r') {
                answer.pop_back();
            }
            std::ofstream(helperName + "-answers.txt", std::ios::app) << answer << '\n';
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
        } else if (command == "exit") {
            return 0;
        } else if (command == "note-term") {
            std::signal(SIGTERM, NoteTermAndEnd);
        } else if (command == "ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
        }
    }
    SleepSeconds("60");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argv[0];
    helperName = program.substr(program.rfind('/') + 1);
    if (helperName == "ovpn" || helperName == "tunnel") {
        return ActAsHelper(argc, argv);
    }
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
    } else if (mode == "lines") {
        std::string text;
        for (int i = 0; i < std::atoi(value); ++i) {
            char line[16];
            std::snprintf(line, sizeof line, "line %05d\n", i);
            text += line;
        }
        WriteOnce(text);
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
