/*
 * Builds links to the service's web pages and the login script for the embedded web view. Both
 * RedirectLink forms produce the same query: page name, product, platform, version, the
 * percent-encoded account and password, and a random value that only Help and AutoLogin carry.
 */
#include "webapi/redirect_links.h"

#include "app/paths.h"
#include "app/strings.h"
#include "platform/c_rand.h"
#include "webapi/request_envelope.h"
#include "webapi/shared_server_list.h"

namespace {

const wchar_t* PageName(RedirectPage page) {
    switch (page) {
        case RedirectPage::Home:
            return L"Home";
        case RedirectPage::Help:
            return L"Help";
        case RedirectPage::AutoLogin:
            return L"AutoLogin";
        case RedirectPage::Feedback:
            return L"Feedback";
        case RedirectPage::Package:
            return L"Package";
        case RedirectPage::Consult:
            return L"Consult";
    }
    // Reached only for a value outside the enumerators, which gives an empty GoTo.
    return L"";
}

bool CarriesRandom(RedirectPage page) {
    // Every other page carries rand=0 in both overloads.
    return page == RedirectPage::Help || page == RedirectPage::AutoLogin;
}

// A value inside a single-quoted script string.
std::wstring ScriptString(const std::wstring& value) {
    std::wstring escaped;
    for (wchar_t c : value) {
        if (c == L'\'' || c == L'\\') {
            escaped += L'\\';
            escaped += c;
        } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
            escaped += FormatText(L"\\u%04x", static_cast<unsigned>(c));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::wstring RedirectLink(RedirectPage page, const std::wstring& account,
                          const std::wstring& password) {
    // The first domain is read from a copy of the current domain list.
    const std::vector<DomainEntry> domains = CurrentDomains().Copy();
    if (domains.empty()) {
        return std::wstring();
    }
    // CRand is called only for the pages that carry a random value.
    return RedirectLink(domains.front().url, page, account, password,
                        CarriesRandom(page) ? platform::CRand() : 0);
}

std::wstring RedirectLink(const std::wstring& baseUrl, RedirectPage page,
                          const std::wstring& account, const std::wstring& password,
                          int randomValue) {
    // Only the account and the password are percent-encoded; the page name and the version are
    // written as they stand.
    return baseUrl + L"/Win/1.0/Redirect?GoTo=" + PageName(page) + L"&domain=" + kProductName +
           L"&platform=" + IntToText(kPlatformWindows) + L"&version=" + VersionText() +
           L"&account=" + Utf8ToWide(EncodeFormValue(account)) + L"&password=" +
           Utf8ToWide(EncodeFormValue(password)) + L"&rand=" +
           IntToText(CarriesRandom(page) ? randomValue : 0);
}

std::wstring LoginScript(const std::wstring& account, const std::wstring& password) {
    const std::wstring deviceId;  // never assigned by this client
    return L"login('" + std::wstring(kProductName) + L"','" + ScriptString(account) + L"','" +
           ScriptString(password) + L"', '" + ScriptString(deviceId) + L"');";
}
