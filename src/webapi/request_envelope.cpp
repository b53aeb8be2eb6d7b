/*
 * Builds API request URLs and sends them with fail-over. BuildRequestUrl puts the call's path
 * after the base URL, adds domain, platform and version unless the call is bare, then the encoded
 * parameters and, again only for calls that are not bare, a random value. FailOver tries the
 * entries of a list quickest first, records the time of each sent attempt and stops at the first
 * 200. SendApiRequest uses the current web servers, SendProfileRequest a given domain list, and
 * SendUpgradeRequest a single base URL.
 */
#include "webapi/request_envelope.h"

#include <charconv>

#include "app/paths.h"
#include "app/strings.h"
#include "platform/c_rand.h"
#include "platform/clock.h"
#include "webapi/http_transport.h"

namespace {

constexpr double kClientVersion = 2.9;
// The longest URL a request may have; a longer one is not sent rather than cut.
constexpr size_t kMaxUrlLength = 1023;

const ApiCall kProfileCall{"Win/1.0/GetProfile", {}, 0};
// The timeout of the upgrade call is overwritten on each request by SendUpgradeRequest.
const ApiCall kUpgradeCall{"Win/1.0/Upgrade", {}, 0};

bool LacksRequiredValue(const ApiCall& call) {
    for (const ApiParameter& parameter : call.parameters) {
        // One required parameter with an empty value stops the call before any server is tried.
        if (parameter.required && parameter.value.empty()) {
            return true;
        }
    }
    return false;
}

struct Attempt {
    bool sent = false;
    int32_t status = 0;
    int32_t elapsed = 0;
    std::wstring body;
};

// One POST of the call to one base URL. An over-long URL is not sent: a failed attempt that
// measured nothing.
Attempt Perform(const std::wstring& baseUrl, const ApiCall& call) {
    Attempt attempt;
    // The time includes building the URL; the unsigned subtraction stays right across a wrap of
    // the tick counter.
    const uint32_t started = platform::TickCount();
    std::wstring url = BuildRequestUrl(baseUrl, call, platform::CRand());
    // BuildRequestUrl returns empty only for an over-long URL.
    attempt.sent = !url.empty();
    if (attempt.sent) {
        attempt.status = HttpRequest(std::move(url), &attempt.body, L"POST", call.timeout);
    }
    attempt.elapsed = static_cast<int32_t>(platform::TickCount() - started);
    return attempt;
}

const std::wstring& AddressOf(const WebServerEntry& entry) {
    return entry.server;
}
const std::wstring& AddressOf(const DomainEntry& entry) {
    return entry.url;
}
std::wstring BaseUrlOf(const WebServerEntry& entry) {
    return BaseUrl(entry);
}
std::wstring BaseUrlOf(const DomainEntry& entry) {
    return entry.url;
}

// Walks the list quickest first until a server answers 200, writing each attempt's time back
// as that server's delay.
template <typename Entry>
bool FailOver(SharedServerList<Entry>& list, const ApiCall& call, ApiResponse& response) {
    bool anySent = false;
    bool anyTried = false;
    response.urlTooLong = false;
    for (const Entry& entry : list.SortByDelay()) {
        anyTried = true;
        Attempt attempt = Perform(BaseUrlOf(entry), call);
        if (attempt.sent) {
            // A sent attempt records its time even when the answer is not 200, so a slow failing
            // server is tried later next time.
            list.RecordDelay(entry, attempt.elapsed);
            anySent = true;
        }
        response.status = attempt.status;
        response.elapsed = attempt.elapsed;
        if (attempt.status == 200) {
            response.body = std::move(attempt.body);
            response.server = AddressOf(entry);
            return true;
        }
        // After a failure status and body are cleared, while elapsed keeps the last attempt's
        // time; when every entry fails the caller gets status 0 and that time.
        response.status = 0;
        response.body.clear();
        response.server.clear();
    }
    // True only when at least one entry was tried and none was sent, that is when every URL built
    // was over 1023 characters.
    response.urlTooLong = anyTried && !anySent;
    return false;
}

}  // namespace

std::wstring BaseUrl(const WebServerEntry& entry) {
    std::wstring url = entry.useSSL ? L"https://" : L"http://";
    url += entry.server + L":" + IntToText(entry.useSSL ? entry.https_port : entry.http_port);
    if (!entry.context.empty()) {
        url += L"/" + entry.context;
    }
    return url;
}

std::wstring VersionText() {
    // Fixed six decimals as "%f" prints them, whatever locale the process runs in.
    char text[32];
    auto [end, error] =
        std::to_chars(text, text + sizeof(text), kClientVersion, std::chars_format::fixed, 6);
    // For 2.9 this gives "2.900000"; if the buffer is too small the version is empty.
    return error == std::errc() ? std::wstring(text, end) : std::wstring();
}

std::string EncodeFormValue(const std::wstring& value) {
    return PercentEncode(WideToUtf8(value));
}

std::wstring BuildRequestUrl(const std::wstring& baseUrl, const ApiCall& call, int randomValue) {
    std::wstring url = baseUrl + L"/" + Utf8ToWide(call.path);
    wchar_t separator = L'?';
    // The first pair appended gets '?', and every later one '&'.
    auto append = [&url, &separator](const std::wstring& key, const std::wstring& value) {
        url += separator + key + L"=" + value;
        separator = L'&';
    };
    if (!call.bare) {
        append(L"domain", kProductName);
        append(L"platform", IntToText(kPlatformWindows));
        append(L"version", VersionText());
    }
    for (const ApiParameter& parameter : call.parameters) {
        append(Utf8ToWide(parameter.key), Utf8ToWide(EncodeFormValue(parameter.value)));
    }
    // A bare call carries only its own parameters and skips both the random value and the length
    // limit.
    if (call.bare) {
        return url;
    }
    append(L"rand", IntToText(randomValue));
    return url.size() <= kMaxUrlLength ? url : std::wstring();
}

bool SendApiRequest(const ApiCall& call, ApiResponse& response) {
    // An empty server list or a missing required value fails without touching `response`.
    if (CurrentWebServers().Empty() || LacksRequiredValue(call)) {
        return false;
    }
    return FailOver(CurrentWebServers(), call, response);
}

bool SendProfileRequest(SharedServerList<DomainEntry>& domains, ApiResponse& response) {
    if (domains.Empty()) {
        return false;
    }
    return FailOver(domains, kProfileCall, response);
}

bool SendUpgradeRequest(const std::wstring& baseUrl, int32_t timeout, ApiResponse& response) {
    ApiCall call = kUpgradeCall;
    call.timeout = timeout;
    Attempt attempt = Perform(baseUrl, call);
    // Any other status, including the 0 of an unsent attempt, is reported as 0 with an empty body.
    const bool answered = attempt.status == 200;
    response.status = answered ? 200 : 0;
    response.elapsed = attempt.elapsed;
    response.body = answered ? std::move(attempt.body) : std::wstring();
    return answered;
}
