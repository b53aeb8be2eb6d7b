#pragma once
// The connection engines of the client: the fast-mode chain, the safe-mode engine, the local
// PAC server and the default route.

#include <memory>
#include <mutex>

#include "engine/connect_stage_receiver.h"
#include "engine/openvpn_engine.h"
#include "engine/pac_server.h"
#include "engine/tunnel_engine.h"
#include "main/connection_seams.h"

class ClientEngines : public ConnectionEngines {
public:
    explicit ClientEngines(ConnectStageReceiver& stages);

    std::wstring DefaultGateway() override;
    bool EnsurePacServer() override;
    bool RestartPacServer() override;
    void StopPacServer() override;
    bool StartTunnel(std::shared_ptr<const ConnectAnswer> params, const std::wstring& account,
                     const std::wstring& password, bool usePac) override;
    void StopTunnel() override;
    bool StartOpenVpn(std::shared_ptr<const ConnectAnswer> params, const std::wstring& vpnUser,
                      const std::wstring& vpnPassword) override;
    void StopOpenVpn() override;
    bool ReapplySystemProxy() override;
    int32_t ProxyHttpPort() override;

private:
    bool StartPacOnFreePort();

    std::mutex pacMutex_;
    PacServer pacServer_;
    TunnelEngine tunnel_;
    OpenVpnEngine vpn_;
    // The engines read their parameters while they run; they stay here until the next start.
    std::mutex paramsMutex_;
    std::shared_ptr<const ConnectAnswer> tunnelParams_;
    std::shared_ptr<const ConnectAnswer> vpnParams_;
};
