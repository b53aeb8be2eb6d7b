#include "main/client_engines.h"

#include "engine/ports.h"
#include "engine/system_proxy.h"
#include "main/connect_stages.h"
#include "main/status_messages.h"

namespace {

constexpr uint16_t kFirstPacPort = 8012;

}  // namespace

ClientEngines::ClientEngines(ConnectStageReceiver& stages, SafeModeEngine safeMode)
    : stages_(stages), safeMode_(std::move(safeMode)), tunnel_(stages) {}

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
    const ConnectAnswer* running = params.get();
    {
        std::lock_guard lock(paramsMutex_);
        tunnelParams_ = std::move(params);
    }
    return tunnel_.Start(running, account, password, usePac);
}

void ClientEngines::StopTunnel() {
    tunnel_.Stop();
}

bool ClientEngines::StartOpenVpn(std::shared_ptr<const ConnectAnswer> params,
                                 const std::wstring& vpnUser, const std::wstring& vpnPassword) {
    if (!safeMode_.start) {
        stages_.SendConnectStage(kStageStopped, kStatusOpenVpnMissing);
        return false;
    }
    return safeMode_.start(std::move(params), vpnUser, vpnPassword);
}

void ClientEngines::StopOpenVpn() {
    if (safeMode_.stop) {
        safeMode_.stop();
    }
}

bool ClientEngines::ReapplySystemProxy() {
    return ApplySystemProxy(tunnel_, true) && VerifySystemProxy(tunnel_);
}

int32_t ClientEngines::ProxyHttpPort() {
    return tunnel_.HttpPort();
}
