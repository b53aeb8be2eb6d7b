// Runs the local PAC server on a free loopback port for a while, with a typical PAC file, so
// that a load tool (wrk) can measure it:
//   pac-bench <folder> <seconds>   prints the URL, then serves until the time is up.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/pac_file.h"
#include "engine/pac_server.h"
#include "engine/ports.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pac-bench <folder> <seconds>\n";
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    std::wstring folder = Utf8ToWide(argv[1]) + L"/";
    SetProcessPaths(folder, folder);
    std::wstring rules =
        L"function FindProxyForURL(url, host) {\n"
        L"  if (isPlainHostName(host) || dnsDomainIs(host, \".local\")) return \"DIRECT\";\n"
        L"  if (shExpMatch(host, \"*.example.com\")) return \"__PROXY__\";\n"
        L"  return \"__PROXY__\";\n}\n";
    if (!WritePacFile(FillPacTemplate(rules, L"127.0.0.1:1080"))) {
        std::cerr << "cannot write the PAC file\n";
        return 1;
    }
    PacServer server;
    SetPacPort(FindFreePort(8012));
    if (!server.Start()) {
        std::cerr << "cannot start the PAC server\n";
        return 1;
    }
    std::cout << WideToUtf8(PacServerUrl(PacPort())) << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    server.Stop();
    RemovePacFile();
    return 0;
}
