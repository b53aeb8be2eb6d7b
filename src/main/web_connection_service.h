#pragma once
// The connection's web API calls as the client makes them: requests through the transport,
// answers deciphered and parsed.

#include "main/connection_seams.h"

class WebConnectionService : public ConnectionService {
public:
    bool QueryBilling(const ConnectionReport& report, BillingAnswer& answer) override;
    ConnectOutcome RequestConnect(const ConnectionReport& report, ConnectAnswer& answer) override;
    void FreeConnect(const std::wstring& account, const std::wstring& session) override;
    bool LoadServerList(const std::wstring& account, std::string& answer) override;
};
