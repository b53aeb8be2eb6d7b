#pragma once
// Fast mode: carries browser traffic through a chain of three helper programs (the optional
// obfuscating tunnel through a bridge relay, the SOCKS client, the HTTP proxy) and points the
// system proxy at the chain's HTTP port.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/connect_stage_receiver.h"
#include "engine/proxy_target.h"
#include "engine/redirector.h"
#include "webapi/connect_answer.h"

class TunnelEngine : public ProxyTarget {
public:
    // Stages 2-7 of each connection go to `receiver`, which must outlive the engine.
    explicit TunnelEngine(ConnectStageReceiver& receiver);
    ~TunnelEngine() override;
    TunnelEngine(const TunnelEngine&) = delete;
    TunnelEngine& operator=(const TunnelEngine&) = delete;

    // Ends stale helpers, starts the chain for `params` (which must outlive the connection)
    // and sets the system proxy. False when the chain could not be started (stage 6 says why).
    bool Start(const ConnectAnswer* params, const std::wstring& account,
               const std::wstring& password, bool usePac);
    // Puts the system proxy back to direct when the chain ran and ends the helpers. Always true.
    bool Stop();

    bool UsePac() const override { return usePac_; }
    void SetUsePac(bool usePac) override { usePac_ = usePac; }
    int32_t HttpPort() const override { return httpPort_; }

    int32_t TunnelPort() const { return tunnelPort_; }
    int32_t SocksPort() const { return socksPort_; }

private:
    bool StartTunnel();
    bool StartSocks();
    bool StartHttpProxy();
    void CloseRedirectors();
    void SetRunning(bool running);
    bool IsRunning();
    // Ends the starting phase; true when a helper ended during it.
    bool FinishStarting();
    // Stage 6 with the missing-program detail when the program is not there, else 0.
    int64_t StartFailureDetail(const wchar_t* program, int64_t missingDetail) const;

    void OnChainOutput(CRedirector* source, const std::wstring& text);
    void OnChainError(CRedirector* source, const std::wstring& text);
    void OnChainEnded(CRedirector* source, const std::wstring& text);

    ConnectStageReceiver& receiver_;
    CRedirector tunnelRedirector_;
    CRedirector socksRedirector_;
    CRedirector proxyRedirector_;

    std::wstring account_;
    std::wstring password_;
    const ConnectAnswer* params_ = nullptr;
    // `running_` is read by the redirectors' reader threads; a helper that ends while the
    // chain is still starting is reported once the start is done (`endedWhileStarting_`).
    std::mutex stateMutex_;
    bool running_ = false;
    bool starting_ = false;
    bool endedWhileStarting_ = false;
    std::atomic<bool> usePac_{false};
    int32_t tunnelStarts_ = 0;
    int32_t socksStarts_ = 0;
    int32_t proxyStarts_ = 0;
    // Where the next start looks for free ports first: a port stays while it is free.
    int32_t tunnelPort_ = 8000;
    int32_t socksPort_ = 8010;
    std::atomic<int32_t> httpPort_{1080};

    // The end of the SOCKS client's last output, so that a marker split over two chunks is
    // still seen; touched by its reader thread only (one reader per session, one at a time).
    std::mutex socksTailMutex_;
    std::wstring socksTail_;
};
