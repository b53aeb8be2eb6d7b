#pragma once
// Safe mode: OpenVPN on a TUN device, optionally behind a confuse tunnel to the node's
// obfuscation server and a bridge tunnel through a relay node. Starts and watches the helpers,
// answers OpenVPN's credential requests, turns its output into connection stages and restarts
// helpers that end while the connection is wanted.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/connect_stage_receiver.h"
#include "engine/openvpn_management.h"
#include "engine/redirector.h"
#include "webapi/connect_answer.h"

class OpenVpnEngine {
public:
    explicit OpenVpnEngine(ConnectStageReceiver& receiver);
    ~OpenVpnEngine();
    OpenVpnEngine(const OpenVpnEngine&) = delete;
    OpenVpnEngine& operator=(const OpenVpnEngine&) = delete;

    // Starts the tunnels the parameters ask for and OpenVPN. `params` stays the caller's and
    // must live until Stop. True when OpenVPN was started; every failure is also reported as
    // stage 6.
    bool Start(const ConnectAnswer* params, const std::wstring& vpnUser,
               const std::wstring& vpnPassword);
    // Ends every helper of this mode; always true.
    bool Stop();

    // The redirector callbacks (run on the redirectors' reader threads).
    void OnVpnOutput(CRedirector* source, const std::wstring& text);
    void OnVpnError(CRedirector* source, const std::wstring& text);
    void OnVpnEnded(CRedirector* source, const std::wstring& text);

    int32_t VpnStarts() const { return vpnStarts; }
    int32_t ConfuseStarts() const { return confuseStarts; }

    CRedirector confuseRedirector;
    CRedirector bridgeRedirector;
    CRedirector vpnRedirector;

private:
    bool CheckAdapter();
    bool InstallDriver();
    bool StartBridgeTunnel();
    // `restart`: the same start again after the helper ended; not counted as an attempt.
    bool StartConfuseTunnel(bool restart = false);
    bool StartVpn(bool restart = false);
    std::string OnManagementLine(const std::string& line, bool& credentialsAsked);
    void EndHelpers();
    std::wstring LogPathOf(const CRedirector* source) const;

    ConnectStageReceiver& receiver_;
    OpenVpnManagement management_;
    // Held while deciding to start a helper, so that no restart slips in after Stop.
    std::mutex startMutex_;

    std::wstring vpnUser;
    std::wstring vpnPassword;
    const ConnectAnswer* params = nullptr;
    std::atomic<bool> running{false};
    bool adapterReady = false;
    std::atomic<int32_t> bridgeStarts{0};
    std::atomic<int32_t> confuseStarts{0};
    std::atomic<int32_t> vpnStarts{0};
    uint16_t confusePort = 8010;
    uint16_t bridgePort = 8000;
    int32_t vpnRemotePort = 1194;
};
