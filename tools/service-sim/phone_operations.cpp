// Phone binding: the country the client appears to be in, verification codes sent to a phone,
// and binding a verified phone number to an account.
#include <string>

#include "operations.h"

namespace sim {

namespace {

constexpr long kResultOk = 0;
constexpr long kResultNoAccount = 4;
constexpr long kResultTooManyRequests = 20;
constexpr long kResultCodeInvalid = 21;
constexpr long kResultPhoneBound = 22;
constexpr long kResultPhoneInvalid = 23;
constexpr size_t kShortestPhone = 6;
constexpr size_t kLongestPhone = 20;

const tinyxml2::XMLElement* Element(const SimConfig& config, const char* name) {
    return config.Root().FirstChildElement(name);
}

bool ValidPhone(const std::string& phone) {
    if (phone.size() < kShortestPhone || phone.size() > kLongestPhone) {
        return false;
    }
    return phone.find_first_not_of("0123456789") == std::string::npos;
}

// <location yourip isocode telcode/> becomes the answer's attributes.
void GetLocation(const OperationRequest& request, tinyxml2::XMLElement& root) {
    root.SetAttribute("result", kResultOk);
    root.SetAttribute("yourip", "127.0.0.1");
    if (const auto* location = Element(request.config, "location")) {
        CopyAttributes(*location, root);
    }
}

// <phone code="…" limited="0|1"/>: the code every phone receives, and whether the service
// refuses to send more codes.
void GetAuthCode(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const std::string phone = Field(request.fields, "phoneNum");
    const auto* settings = Element(request.config, "phone");
    long result = kResultOk;
    if (!ValidPhone(phone)) {
        result = kResultPhoneInvalid;
    } else if (!request.accounts.PhoneOwner(phone).empty()) {
        result = kResultPhoneBound;
    } else if (settings != nullptr && settings->BoolAttribute("limited", false)) {
        result = kResultTooManyRequests;
    } else {
        const char* code = settings != nullptr ? settings->Attribute("code") : nullptr;
        request.accounts.SendCode(phone, code != nullptr ? code : "123456");
    }
    root.SetAttribute("result", result);
}

void BindPhone(const OperationRequest& request, tinyxml2::XMLElement& root) {
    const std::string name = Field(request.fields, "account");
    const std::string phone = Field(request.fields, "phoneNum");
    long result = kResultOk;
    if (!request.accounts.Find(name)) {
        result = kResultNoAccount;
    } else if (!ValidPhone(phone)) {
        result = kResultPhoneInvalid;
    } else if (!request.accounts.TakeCode(phone, Field(request.fields, "authcode"))) {
        result = kResultCodeInvalid;
    } else {
        // A bound phone also activates the account, as the activation mail would.
        request.accounts.Update(name, [&](SimAccount& account) {
            account.phoneNum = phone;
            account.activated = true;
        });
        root.SetAttribute("phoneNum", phone.c_str());
    }
    root.SetAttribute("result", result);
}

}  // namespace

void AddPhoneOperations(OperationTable& table) {
    table["Win/1.0/GetLocation"] = GetLocation;
    table["AOS/1.0/GetAuthCode"] = GetAuthCode;
    table["AOS/1.0/BindPhone"] = BindPhone;
}

}  // namespace sim
