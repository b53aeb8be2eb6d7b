/*
 * Implements the engines seam over a PAC server, a tunnel engine and an OpenVPN engine, with both
 * engines reporting to the same stage receiver. One mutex serialises PAC start, restart and stop.
 * The chosen port is published through SetPacPort, and a failed start leaves it at 0. Starting an
 * engine stores its parameters' shared pointer until the next start, keeping the answer alive
 * while the engine reads it through a raw pointer.
 */
#include "main/client_engines.h"

#include "engine/ports.h"
#include "engine/system_proxy.h"

namespace {

constexpr uint16_t kFirstPacPort = 8012;

}  // namespace

ClientEngines::ClientEngines(ConnectStageReceiver& stages) : tunnel_(stages), vpn_(stages) {}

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
    // A non-zero port is taken as a running server, and nothing is started.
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
    // The raw pointer is taken before the move empties params; the stored copy keeps it valid.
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
    const ConnectAnswer* running = params.get();
    {
        std::lock_guard lock(paramsMutex_);
        vpnParams_ = std::move(params);
    }
    return vpn_.Start(running, vpnUser, vpnPassword);
}

void ClientEngines::StopOpenVpn() {
    vpn_.Stop();
}

bool ClientEngines::ReapplySystemProxy() {
    return ApplySystemProxy(tunnel_, true) && VerifySystemProxy(tunnel_);
}

int32_t ClientEngines::ProxyHttpPort() {
    return tunnel_.HttpPort();
}
