/*
 * Keeps the simulator's accounts behind one mutex, and every public method holds it for its whole
 * body. Load parses <account> elements into configured_ and copies them to accounts_, which
 * operations then change. Restore copies configured_ back and clears pending codes, but the
 * session counter keeps counting. Verification codes are stored per phone number by SendCode and
 * used once by TakeCode.
 */
#include "sim_accounts.h"

namespace sim {

namespace {

// Unlike the shared Text helper in operations, this one takes its own fallback value.
std::string Text(const tinyxml2::XMLElement& element, const char* name, const char* otherwise) {
    const char* value = element.Attribute(name);
    return value != nullptr ? value : otherwise;
}

SimAccount ReadAccount(const tinyxml2::XMLElement& element) {
    SimAccount account;
    account.name = Text(element, "name", "");
    account.password = Text(element, "password", "");
    // An account without the attribute counts as activated.
    account.activated = element.BoolAttribute("activated", true);
    account.session = Text(element, "session", "");
    account.version = Text(element, "version", "");
    account.username = Text(element, "username", "");
    account.vpnPassword = Text(element, "vpnPassword", "");
    account.lastLogin = Text(element, "lastLogin", "");
    account.phoneNum = Text(element, "phoneNum", "");
    account.managedWeb = element.BoolAttribute("managedWeb", false);
    account.billingType = element.IntAttribute("billingType", 0);
    // Traffic stays text and defaults to "0".
    account.traffic = Text(element, "traffic", "0");
    account.duration = static_cast<long>(element.Int64Attribute("duration", 0));
    account.billingResult = static_cast<long>(element.Int64Attribute("billingResult", 0));
    return account;
}

}  // namespace

void AccountBook::Load(const tinyxml2::XMLElement& configRoot) {
    std::lock_guard lock(mutex_);
    configured_.clear();
    for (const auto* element = configRoot.FirstChildElement("account"); element != nullptr;
         element = element->NextSiblingElement("account")) {
        SimAccount account = ReadAccount(*element);
        // emplace keeps the first account of a given name and ignores later duplicates. An account
        // without a name is stored under "".
        configured_.emplace(account.name, account);
    }
    accounts_ = configured_;
}

void AccountBook::Restore() {
    std::lock_guard lock(mutex_);
    accounts_ = configured_;
    codes_.clear();
}

std::optional<SimAccount> AccountBook::Find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = accounts_.find(name);
    // Returns a copy, so changes must go through Update.
    return found != accounts_.end() ? std::optional(found->second) : std::nullopt;
}

bool AccountBook::Update(const std::string& name, const std::function<void(SimAccount&)>& change) {
    std::lock_guard lock(mutex_);
    auto found = accounts_.find(name);
    if (found == accounts_.end()) {
        return false;
    }
    // change runs while the lock is held. It must not call back into AccountBook, because
    // std::mutex is not recursive.
    change(found->second);
    return true;
}

bool AccountBook::Add(SimAccount account) {
    std::lock_guard lock(mutex_);
    const std::string name = account.name;
    // When the name is taken, the given account is dropped.
    return accounts_.emplace(name, std::move(account)).second;
}

std::string AccountBook::PhoneOwner(const std::string& phoneNum) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, account] : accounts_) {
        // An empty number never matches, even against accounts whose phoneNum is empty.
        if (!phoneNum.empty() && account.phoneNum == phoneNum) {
            return name;
        }
    }
    return "";
}

void AccountBook::SendCode(const std::string& phoneNum, const std::string& code) {
    std::lock_guard lock(mutex_);
    // A later code replaces an earlier one for the same number.
    codes_[phoneNum] = code;
}

bool AccountBook::TakeCode(const std::string& phoneNum, const std::string& code) {
    std::lock_guard lock(mutex_);
    auto found = codes_.find(phoneNum);
    if (found == codes_.end() || found->second != code) {
        return false;
    }
    // A matching code is erased, so it works once. A wrong code leaves the stored one in place.
    codes_.erase(found);
    return true;
}

std::string AccountBook::NewSession() {
    std::lock_guard lock(mutex_);
    // Gives "S1", then "S2", and so on. The counter is never reset.
    return "S" + std::to_string(++sessions_);
}

}  // namespace sim
