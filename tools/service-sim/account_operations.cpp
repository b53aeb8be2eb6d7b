// Account operations: logging in, registration, activation mail, password recovery and
// change. Registrations and password changes stay until a reset.
#include <string>

#include "operations.h"

namespace sim {

namespace {

// Result codes the handlers put in the answer's result attribute; kShortestPassword is the fewest
// characters a password may have, checked at registration and on a change.
constexpr long kResultOk = 0;
constexpr long kResultWrongPassword = 1;
constexpr long kResultAccountExists = 2;
constexpr long kResultNotActivated = 3;
constexpr long kResultNoAccount = 4;
constexpr long kResultNameNotAcceptable = 5;
constexpr long kResultPasswordFormat = 12;
constexpr long kResultActivationPending = 13;
constexpr size_t kShortestPassword = 6;

// Accepts only ASCII letters, digits and @ . _ -; the empty name and any byte of 128 or more, as
// in UTF-8 text, are rejected.
bool AcceptableName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (unsigned char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '@' || c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The address the service sees the client at: <location yourip=…/>, else loopback.
std::string ClientAddress(const SimConfig& config) {
    const auto* location = config.Root().FirstChildElement("location");
    const char* address = location != nullptr ? location->Attribute("yourip") : nullptr;
    return address != nullptr ? address : "127.0.0.1";
}

void UserLogin(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const std::string name = Field(request.fields, "account");
    auto account = request.accounts.Find(name);
    // The checks run in this order, so an unactivated account with a wrong password answers 1, not
    // 3.
    if (!account) {
        root.SetAttribute("result", kResultNoAccount);
        return;
    }
    if (Field(request.fields, "password") != account->password) {
        root.SetAttribute("result", kResultWrongPassword);
        return;
    }
    if (!account->activated) {
        root.SetAttribute("result", kResultNotActivated);
        return;
    }
    // An account keeps its first session across logins; a new one is written back through Update
    // so the next login finds and reuses it.
    if (account->session.empty()) {
        account->session = request.accounts.NewSession();
        request.accounts.Update(name,
                                [&](SimAccount& stored) { stored.session = account->session; });
    }
    root.SetAttribute("result", kResultOk);
    root.SetAttribute("version", account->version.c_str());
    root.SetAttribute("session", account->session.c_str());
    root.SetAttribute("lastLogin", account->lastLogin.c_str());
    root.SetAttribute("username", account->username.c_str());
    // The password attribute carries the tunnel password made at registration, not the login
    // password.
    root.SetAttribute("password", account->vpnPassword.c_str());
    root.SetAttribute("yourip", ClientAddress(request.config).c_str());
    root.SetAttribute("phoneNum", account->phoneNum.c_str());
    root.SetAttribute("managedWeb", account->managedWeb ? "1" : "0");
}

// <registration activation="mail"/> makes new accounts wait for their activation mail.
void UserRegist(const OperationRequest& request, tinyxml2::XMLElement& root) {
    SimAccount account;
    account.name = Field(request.fields, "account");
    account.password = Field(request.fields, "password");
    const auto* registration = request.config.Root().FirstChildElement("registration");
    // Accounts are active at once unless the configuration asks for activation by mail.
    account.activated =
        registration == nullptr || std::string(Text(*registration, "activation")) != "mail";
    // The success code is set first and replaced by the first failing check: "ab cd" gives 5, an
    // existing name 2, and "bob" with "12345" gives 12.
    long result = account.activated ? kResultOk : kResultActivationPending;
    if (!AcceptableName(account.name)) {
        result = kResultNameNotAcceptable;
    } else if (request.accounts.Find(account.name)) {
        result = kResultAccountExists;
    } else if (account.password.size() < kShortestPassword) {
        result = kResultPasswordFormat;
    } else {
        // Every account gets tunnel credentials of its own, or it could never connect.
        account.username = "vpn-" + account.name;
        account.vpnPassword = "vpn-" + request.accounts.NewSession();
        // Only this branch stores the account; with mail activation it is stored inactive while
        // the answer says 13.
        request.accounts.Add(std::move(account));
    }
    root.SetAttribute("result", result);
}

// Known accounts only; the account is activated when the test follows the mail's link
// (POST /_sim/activate).
void SendActive(const OperationRequest& request, tinyxml2::XMLElement& root) {
    // Nothing is changed here; the answer only tells whether the name is known.
    const bool known = request.accounts.Find(Field(request.fields, "account")).has_value();
    root.SetAttribute("result", known ? kResultOk : kResultNoAccount);
}

void GetPassword(const OperationRequest& request, tinyxml2::XMLElement& root) {
    // As with SendActive, only whether the account exists decides the result and no state changes.
    const bool known = request.accounts.Find(Field(request.fields, "account")).has_value();
    root.SetAttribute("result", known ? kResultOk : kResultNoAccount);
}

void SetPassword(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const std::string name = Field(request.fields, "account");
    const std::string oldPassword = Field(request.fields, "oldpwd");
    const std::string newPassword = Field(request.fields, "newpwd");
    auto account = request.accounts.Find(name);
    // Same order of checks as login, then the length rule of registration; only the stored
    // password changes, so an existing session stays as it was.
    long result = kResultOk;
    if (!account) {
        result = kResultNoAccount;
    } else if (account->password != oldPassword) {
        result = kResultWrongPassword;
    } else if (newPassword.size() < kShortestPassword) {
        result = kResultPasswordFormat;
    } else {
        request.accounts.Update(name, [&](SimAccount& stored) { stored.password = newPassword; });
    }
    root.SetAttribute("result", result);
}

}  // namespace

// Keys are the API area and version plus the operation, the form AnswerApi looks up; assigning a
// key again replaces its handler.
void AddAccountOperations(OperationTable& table) {
    table["Win/1.0/UserLogin"] = UserLogin;
    table["Win/1.0/UserRegist"] = UserRegist;
    table["Win/1.0/SendActive"] = SendActive;
    table["Win/1.0/GetPassword"] = GetPassword;
    table["Win/1.0/SetPassword"] = SetPassword;
}

}  // namespace sim
