// Account operations: the service checks the account and its password and answers with the
// account's stored values.
#include <string>

#include "operations.h"

namespace sim {

namespace {

constexpr long kResultOk = 0;
constexpr long kResultWrongPassword = 1;
constexpr long kResultNotActivated = 3;
constexpr long kResultNoAccount = 4;

std::string Field(const FormFields& fields, const char* key) {
    auto found = fields.find(key);
    return found != fields.end() ? found->second : "";
}

const char* Text(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

// <account name password activated session version username vpnPassword lastLogin phoneNum
// managedWeb/>
void UserLogin(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const auto* account = request.config.Find("account", "name", Field(request.fields, "account"));
    if (account == nullptr) {
        root.SetAttribute("result", kResultNoAccount);
        return;
    }
    if (Field(request.fields, "password") != Text(*account, "password")) {
        root.SetAttribute("result", kResultWrongPassword);
        return;
    }
    if (!account->BoolAttribute("activated", true)) {
        root.SetAttribute("result", kResultNotActivated);
        return;
    }
    root.SetAttribute("result", kResultOk);
    root.SetAttribute("version", Text(*account, "version"));
    root.SetAttribute("session", Text(*account, "session"));
    root.SetAttribute("lastLogin", Text(*account, "lastLogin"));
    root.SetAttribute("username", Text(*account, "username"));
    root.SetAttribute("password", Text(*account, "vpnPassword"));
    root.SetAttribute("yourip", "127.0.0.1");
    root.SetAttribute("phoneNum", Text(*account, "phoneNum"));
    root.SetAttribute("managedWeb", account->BoolAttribute("managedWeb", false) ? "1" : "0");
}

}  // namespace

void AddAccountOperations(OperationTable& table) {
    table["UserLogin"] = UserLogin;
}

}  // namespace sim
