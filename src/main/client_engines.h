#pragma once
// The connection engines of the client: the local PAC server and the default route here; the
// fast-mode chain and the safe-mode engine are plugged in through EngineStarters.

#include <functional>
#include <memory>
#include <mutex>

#include "engine/connect_stage_receiver.h"
#include "engine/pac_server.h"
#include "main/connection_seams.h"

// The two engines' start and stop. Without them a start reports the engine's program as
// missing, which is what the user would see with the program absent.
struct EngineStarters {
    std::function<bool(std::shared_ptr<const ConnectAnswer>, const std::wstring& account,
                       const std::wstring& password, bool usePac)>
        startTunnel;
    std::function<void()> stopTunnel;
    std::function<bool(std::shared_ptr<const ConnectAnswer>, const std::wstring& vpnUser,
                       const std::wstring& vpnPassword)>
        startOpenVpn;
    std::function<void()> stopOpenVpn;
    std::function<bool()> reapplySystemProxy;
    std::function<int32_t()> httpPort;
};

class ClientEngines : public ConnectionEngines {
public:
    ClientEngines(ConnectStageReceiver& stages, EngineStarters starters);

    std::wstring DefaultGateway() override;
    bool EnsurePacServer() override;
    bool RestartPacServer() override;
    bool StartTunnel(std::shared_ptr<const ConnectAnswer> params, const std::wstring& account,
                     const std::wstring& password, bool usePac) override;
    void StopTunnel() override;
    bool StartOpenVpn(std::shared_ptr<const ConnectAnswer> params, const std::wstring& vpnUser,
                      const std::wstring& vpnPassword) override;
    void StopOpenVpn() override;
    void StopPacServer() override;
    bool ReapplySystemProxy() override;
    int32_t ProxyHttpPort() override;

private:
    bool StartPacOnFreePort();

    ConnectStageReceiver& stages_;
    EngineStarters starters_;
    std::mutex pacMutex_;
    PacServer pacServer_;
};
