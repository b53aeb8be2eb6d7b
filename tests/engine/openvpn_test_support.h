#pragma once
// Connection parameters and a fixture for the OpenVPN mode's tests, with the test child
// standing in for OpenVPN and the tunnel program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/strings.h"
#include "engine/openvpn_engine.h"
#include "engine_test_support.h"
#include "stage_recorder.h"
#include "vpn_module_folder.h"

namespace engine_test {

inline ConnectAnswer VpnOnly(const std::wstring& connect) {
    ConnectAnswer params;
    params.host = L"203.0.113.5";
    params.openvpn.push_back({1194, L"AES-128-CBC", L"", connect, L"10.8.0.1:1194"});
    return params;
}

inline ConnectAnswer WithConfuse(const std::wstring& connect) {
    ConnectAnswer params = VpnOnly(connect);
    ObfsSettings confuse;
    confuse.obfProt = 8388;
    confuse.obfSecret = L"se cret \"q\"";
    params.confuse.push_back(confuse);
    return params;
}

inline ConnectAnswer WithBridgeAndConfuse() {
    ConnectAnswer params = WithConfuse(L"tcp");
    params.bridgeHost = L"198.51.100.7";
    ObfsSettings bridge;
    bridge.obfProt = 9000;
    bridge.obfSecret = L"bridgekey";
    bridge.method = L"chacha20-ietf";
    params.bridge.push_back(bridge);
    return params;
}

class OpenVpnEngineTest : public ::testing::Test {
protected:
    void PlaceFakes(bool openVpn = true, bool tunnel = true) {
        if (openVpn) {
            module.Place(TEST_CHILD_PATH, "ovpn");
        }
        if (tunnel) {
            module.Place(TEST_CHILD_PATH, "obscure/tunnel");
        }
    }
    std::string ManagementSocket() const { return WideToUtf8(module.Temp()) + "ovpn.sock"; }
    // Waits until the fake helper `name` has been started at least `count` times.
    bool WaitForStarts(const std::string& name, size_t count) const {
        return WaitUntil([&] { return module.Lines(name + "-args.txt").size() >= count; });
    }

    VpnModuleFolder module;
    StageRecorder stages;
    OpenVpnEngine engine{stages};
};

}  // namespace engine_test
