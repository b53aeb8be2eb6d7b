#pragma once
// The service's accounts as the operations change them: registration, activation, password
// changes, phone binding, sessions and open connections. Loaded from the <account> elements
// of the configuration; a reset brings back the configured state.

#include <tinyxml2.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace sim {

struct SimAccount {
    std::string name;
    std::string password;
    bool activated = true;
    std::string session;  // empty: a new one at every login
    std::string version;
    std::string username;  // tunnel credentials
    std::string vpnPassword;
    std::string lastLogin;
    std::string phoneNum;
    bool managedWeb = false;
    int billingType = 0;
    std::string traffic = "0";  // remaining bytes, as the answer carries it
    long duration = 0;          // remaining seconds
    long billingResult = 0;     // GetBilling's result, 6 for an account in arrears
    bool connected = false;     // between MakeConnect and FreeConnect
};

class AccountBook {
public:
    void Load(const tinyxml2::XMLElement& configRoot);
    void Restore();

    std::optional<SimAccount> Find(const std::string& name) const;
    // False when there is no such account.
    bool Update(const std::string& name, const std::function<void(SimAccount&)>& change);
    // False when the name is taken.
    bool Add(SimAccount account);
    // The account a phone number is bound to, or empty.
    std::string PhoneOwner(const std::string& phoneNum) const;

    // The verification code sent to a phone, kept until a binding uses it.
    void SendCode(const std::string& phoneNum, const std::string& code);
    bool TakeCode(const std::string& phoneNum, const std::string& code);

    // A fresh session name for a login.
    std::string NewSession();

private:
    mutable std::mutex mutex_;
    std::map<std::string, SimAccount> configured_;
    std::map<std::string, SimAccount> accounts_;
    std::map<std::string, std::string> codes_;  // phone → code
    long sessions_ = 0;
};

}  // namespace sim
