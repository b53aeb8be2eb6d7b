// Operations around a connection: the node catalogue, bridge delays, making and freeing a
// connection and the account's billing state.
#include <optional>
#include <sstream>
#include <string>

#include "node_servers.h"
#include "operations.h"

namespace sim {

namespace {

constexpr long kResultOk = 0;
constexpr long kResultWrongPassword = 1;
constexpr long kResultNoAccount = 4;

// The account a request names when its password matches; otherwise `result` says why not.
std::optional<SimAccount> CheckCredentials(const OperationRequest& request, long& result) {
    auto account = request.accounts.Find(Field(request.fields, "account"));
    if (!account) {
        result = kResultNoAccount;
        return std::nullopt;
    }
    if (account->password != Field(request.fields, "password")) {
        result = kResultWrongPassword;
        return std::nullopt;
    }
    result = kResultOk;
    return account;
}

// The children of <serverlist> (its <list> elements) as they stand.
void ServerList(const OperationRequest& request, tinyxml2::XMLElement& root) {
    CopyChildren(request.config, "serverlist", root);
}

// One <ping host delay/> per requested host that has a <bridge host delay/> in the
// configuration; unknown hosts are left out.
void ServerPing(const OperationRequest& request, tinyxml2::XMLElement& root) {
    root.SetAttribute("result", kResultOk);
    std::istringstream hosts(Field(request.fields, "hosts"));
    std::string host;
    while (hosts >> host) {
        const auto* bridge = request.config.Find("bridge", "host", host);
        if (bridge == nullptr) {
            continue;
        }
        auto* ping = root.InsertNewChildElement("ping");
        ping->SetAttribute("host", host.c_str());
        ping->SetAttribute("delay", Text(*bridge, "delay"));
    }
}

// The chosen node's and bridge's server records, and the children of <connect> (bridge,
// confuse, openvpn, shadowvpn) that these do not replace.
void MakeConnect(const OperationRequest& request, tinyxml2::XMLElement& root) {
    long result = kResultOk;
    const bool known = CheckCredentials(request, result).has_value();
    root.SetAttribute("result", result);
    if (!known) {
        return;
    }
    request.accounts.Update(Field(request.fields, "account"),
                            [](SimAccount& account) { account.connected = true; });
    AddConnectRecords(request.config, Field(request.fields, "remoteIp"),
                      Field(request.fields, "bridgeIp"), root);
}

void FreeConnect(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const bool known = request.accounts.Update(
        Field(request.fields, "account"), [](SimAccount& account) { account.connected = false; });
    root.SetAttribute("result", known ? kResultOk : kResultNoAccount);
}

void GetBilling(const OperationRequest& request, tinyxml2::XMLElement& root) {
    long result = kResultOk;
    const auto account = CheckCredentials(request, result);
    if (!account) {
        root.SetAttribute("result", result);
        return;
    }
    root.SetAttribute("result", account->billingResult);
    root.SetAttribute("traffic", account->traffic.c_str());
    root.SetAttribute("duration", static_cast<int64_t>(account->duration));
    root.SetAttribute("billingType", account->billingType);
}

}  // namespace

void AddConnectionOperations(OperationTable& table) {
    table["Win/1.1/ServerList"] = ServerList;
    table["Win/1.1/ServerPing"] = ServerPing;
    table["Win/1.0/MakeConnect"] = MakeConnect;
    table["Win/1.1/FreeConnect"] = FreeConnect;
    table["Win/1.0/GetBilling"] = GetBilling;
}

}  // namespace sim
