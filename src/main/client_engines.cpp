#include "main/client_engines.h"

#include "engine/ports.h"
#include "main/connect_stages.h"
#include "main/status_messages.h"

namespace {

constexpr uint16_t kFirstPacPort = 8012;
constexpr int32_t kDefaultHttpPort = 1080;

}  // namespace

ClientEngines::ClientEngines(ConnectStageReceiver& stages, EngineStarters starters)
    : stages_(stages), starters_(std::move(starters)) {}

std::wstring ClientEngines::DefaultGateway() {
    return DefaultGatewayAddress();
}

bool ClientEngines::StartPacOnFreePort() {
    SetPacPort(FindFreePort(kFirstPacPort));
    if (!pacServer_.Start()) {
        SetPacPort(0);
        return false;
    }
    return true;
}

bool ClientEngines::EnsurePacServer() {
    std::lock_guard lock(pacMutex_);
    return PacPort() != 0 || StartPacOnFreePort();
}

bool ClientEngines::RestartPacServer() {
    std::lock_guard lock(pacMutex_);
    pacServer_.Stop();
    return StartPacOnFreePort();
}

void ClientEngines::StopPacServer() {
    std::lock_guard lock(pacMutex_);
    pacServer_.Stop();
}

bool ClientEngines::StartTunnel(std::shared_ptr<const ConnectAnswer> params,
                                const std::wstring& account, const std::wstring& password,
                                bool usePac) {
    if (!starters_.startTunnel) {
        stages_.SendConnectStage(kStageStopped, kStatusTunnelMissing);
        return false;
    }
    return starters_.startTunnel(std::move(params), account, password, usePac);
}

void ClientEngines::StopTunnel() {
    if (starters_.stopTunnel) {
        starters_.stopTunnel();
    }
}

bool ClientEngines::StartOpenVpn(std::shared_ptr<const ConnectAnswer> params,
                                 const std::wstring& vpnUser, const std::wstring& vpnPassword) {
    if (!starters_.startOpenVpn) {
        stages_.SendConnectStage(kStageStopped, kStatusOpenVpnMissing);
        return false;
    }
    return starters_.startOpenVpn(std::move(params), vpnUser, vpnPassword);
}

void ClientEngines::StopOpenVpn() {
    if (starters_.stopOpenVpn) {
        starters_.stopOpenVpn();
    }
}

bool ClientEngines::ReapplySystemProxy() {
    return starters_.reapplySystemProxy && starters_.reapplySystemProxy();
}

int32_t ClientEngines::ProxyHttpPort() {
    return starters_.httpPort ? starters_.httpPort() : kDefaultHttpPort;
}
