#pragma once
// What the connection workers use beyond the session values: the web API, the two engines
// with the PAC server, and the main window. Each is small so that tests put recorders in and
// the client puts in the real parts.

#include <cstdint>
#include <memory>
#include <string>

#include "webapi/connect_answer.h"
#include "webapi/service_operations.h"

class ConnectionService {
public:
    virtual ~ConnectionService() = default;
    // GetBilling; true when a server answered 200 with a body that deciphered and parsed into
    // `answer`.
    virtual bool QueryBilling(const ConnectionReport& report, BillingAnswer& answer) = 0;

    enum class ConnectOutcome { RequestFailed, Unreadable, Parsed };
    virtual ConnectOutcome RequestConnect(const ConnectionReport& report,
                                          ConnectAnswer& answer) = 0;
    // The answer is not read.
    virtual void FreeConnect(const std::wstring& account, const std::wstring& session) = 0;
    // ServerList, deciphered; false when the request failed or its body was empty or did
    // not decipher.
    virtual bool LoadServerList(const std::wstring& account, std::string& answer) = 0;
};

// The fast-mode chain, the safe-mode engine and the local PAC server. The engines report
// their stages to the main window themselves.
class ConnectionEngines {
public:
    virtual ~ConnectionEngines() = default;
    virtual std::wstring DefaultGateway() = 0;
    // Runs the PAC server on a free port unless it runs; false (the port cleared) when it
    // cannot.
    virtual bool EnsurePacServer() = 0;
    // Stops the PAC server and starts it again on a freshly chosen port; false (the port
    // cleared) when it cannot.
    virtual bool RestartPacServer() = 0;
    virtual void StopPacServer() = 0;
    virtual bool StartTunnel(std::shared_ptr<const ConnectAnswer> params,
                             const std::wstring& account, const std::wstring& password,
                             bool usePac) = 0;
    virtual void StopTunnel() = 0;
    virtual bool StartOpenVpn(std::shared_ptr<const ConnectAnswer> params,
                              const std::wstring& vpnUser, const std::wstring& vpnPassword) = 0;
    virtual void StopOpenVpn() = 0;
    // Points the system proxy at the fast-mode chain again and checks it took.
    virtual bool ReapplySystemProxy() = 0;
    // The fast-mode chain's local HTTP proxy port.
    virtual int32_t ProxyHttpPort() = 0;
};

// How a worker reaches the main window; every call returns once the window has handled it
// (or immediately when the window is gone).
class ControllerChannel {
public:
    virtual ~ControllerChannel() = default;
    virtual void SendStage(int32_t stage, int64_t detail) = 0;
    // The balance reminder; 6 when the user chose to recharge.
    virtual int SendBillingPrompt(const BillingAnswer& answer) = 0;
    // Opens the package page and switches the page selector to it.
    virtual void ShowPackagePage() = 0;
};
