#pragma once
// What the module tests share: three simulated web servers that serve files under /client/,
// made the client's current web servers, and fresh module and temporary folders.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/paths.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"
#include "webapi/shared_server_list.h"
#include "zip_builder.h"

namespace test_support {

class ModuleServers {
public:
    ModuleServers()
        : sim_(ServiceSim::HttpListener("web1") + ServiceSim::HttpListener("web2") +
                   ServiceSim::HttpListener("web3"),
               "<downloads folder=\"" + downloads_.Path().string() + "\"/>") {
        SetProcessPaths(modules_.WideFolder(), temp_.WideFolder());
        std::vector<WebServerEntry> servers;
        for (const char* name : {"web1", "web2", "web3"}) {
            WebServerEntry entry;
            entry.server = L"127.0.0.1";
            entry.http_port = sim_.Port(name);
            servers.push_back(entry);
        }
        CurrentWebServers().Assign(servers);
    }
    ~ModuleServers() { CurrentWebServers().Assign({}); }

    bool Running() const { return sim_.Running(); }
    ServiceSim& Sim() { return sim_; }
    const std::filesystem::path& ModuleFolderPath() const { return modules_.Path(); }
    const std::filesystem::path& TempFolderPath() const { return temp_.Path(); }

    void Serve(const std::string& name, const std::vector<ZipEntry>& entries) {
        ASSERT_TRUE(WriteZip(downloads_.Path() / name, entries));
    }
    void ServeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(downloads_.Path() / name, std::ios::binary) << bytes;
    }
    void ServeCopy(const std::string& name, const std::filesystem::path& file) {
        std::filesystem::copy_file(file, downloads_.Path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::wstring Url(const std::string& listener, const std::string& name) const {
        return Utf8ToWide(sim_.BaseUrl(listener) + "/client/" + name);
    }
    // The listeners that were asked for /client/<name>, in order.
    std::vector<std::string> AskedFor(const std::string& name) {
        std::vector<std::string> listeners;
        for (const SimRequest& request : sim_.Requests()) {
            if (request.path == "/client/" + name) {
                listeners.push_back(request.listener);
            }
        }
        return listeners;
    }

private:
    TempFolder downloads_{"downloads"};
    TempFolder modules_{"modules"};
    TempFolder temp_{"temp"};
    ServiceSim sim_;
};

// An answer of the simulator's /client/ downloads: a status without the file, a delay, or a
// connection dropped after the headers.
inline SimInjection DownloadInjection(const std::string& listener, int status, int delayMs = 0,
                                      bool close = false) {
    SimInjection injection;
    injection.operation = "Download";
    injection.listener = listener;
    injection.status = status;
    injection.delayMs = delayMs;
    injection.close = close;
    return injection;
}

// A program on PATH named xdg-open that writes what it was asked to open into `record`: the
// desktop's handler, as far as a test can see it.
inline void InstallRecordingOpener(const std::filesystem::path& folder,
                                   const std::filesystem::path& record) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path opener = folder / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part'\n"
                          << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

// Waits (bounded) until the file exists with some content (a program may have created it and
// not written yet) and gives its content.
inline std::string WaitForFile(const std::filesystem::path& file, int limitMs = 5000) {
    auto written = [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return !error && size > 0;
    };
    for (int waited = 0; waited < limitMs && !written(); waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
