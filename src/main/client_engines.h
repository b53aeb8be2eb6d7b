#pragma once
// The connection engines of the client: the fast-mode chain, the local PAC server and the
// default route; the safe-mode engine is plugged in through SafeModeEngine.

#include <functional>
#include <memory>
#include <mutex>

#include "engine/connect_stage_receiver.h"
#include "engine/pac_server.h"
#include "engine/tunnel_engine.h"
#include "main/connection_seams.h"

// The safe-mode engine's start and stop. Without them a start reports the OpenVPN program as
// missing, which is what the user would see with the program absent.
struct SafeModeEngine {
    std::function<bool(std::shared_ptr<const ConnectAnswer>, const std::wstring& vpnUser,
                       const std::wstring& vpnPassword)>
        start;
    std::function<void()> stop;
};

class ClientEngines : public ConnectionEngines {
public:
    ClientEngines(ConnectStageReceiver& stages, SafeModeEngine safeMode);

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

    ConnectStageReceiver& stages_;
    SafeModeEngine safeMode_;
    std::mutex pacMutex_;
    PacServer pacServer_;
    TunnelEngine tunnel_;
    // The chain reads its parameters while it runs; they stay here until the next start.
    std::mutex paramsMutex_;
    std::shared_ptr<const ConnectAnswer> tunnelParams_;
};
