#pragma once
// Shared steps of the PAC server tests: a server on a free loopback port, raw exchanges with
// it and the module folder the client works in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/paths.h"
#include "engine/pac_server.h"
#include "platform/tcp_server.h"
#include "support/temp_folder.h"

namespace test_support {

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Picks a port the system just handed out and starts the server on it; another program may
// take the port in between, so a few attempts are made.
inline bool StartOnFreePort(PacServer& server) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        platform::TcpListener probe;
        if (!probe.Listen(0)) {
            continue;
        }
        uint16_t port = probe.Port();
        probe.Close();
        SetPacPort(port);
        if (server.Start()) {
            return true;
        }
    }
    SetPacPort(0);
    return false;
}

// Everything the server sends until it closes the connection (bounded by timeoutMs).
inline std::string ReadUntilClosed(platform::TcpConnection& connection, uint32_t timeoutMs = 5000) {
    std::string answer;
    char buffer[4096];
    for (;;) {
        int received = connection.Receive(buffer, sizeof(buffer), timeoutMs);
        if (received <= 0) {
            return answer;
        }
        answer.append(buffer, static_cast<size_t>(received));
    }
}

inline std::string Exchange(uint16_t port, const std::string& request) {
    std::unique_ptr<platform::TcpConnection> connection =
        platform::TcpConnection::Connect("127.0.0.1", port);
    if (!connection || !connection->SendAll(request.data(), request.size(), 5000)) {
        return "<no connection>";
    }
    return ReadUntilClosed(*connection);
}

// A fresh module folder for the client, reset afterwards.
class ModuleFolderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProcessPaths(module_.WideFolder(), module_.WideFolder()); }
    void TearDown() override { SetPacPort(0); }

    std::filesystem::path ModulePath(const std::string& name) const {
        return module_.Path() / name;
    }

    TempFolder module_;
};

}  // namespace test_support
