#pragma once
// The one shape of every web API request: a POST of plain form text to the first server of the
// delay-ordered list that answers with status 200. Each API operation names its path and its
// own parameters; the envelope adds the common ones, walks the servers and keeps their
// measured delays.

#include <cstdint>
#include <string>
#include <vector>

#include "webapi/api_response.h"
#include "webapi/server_entries.h"
#include "webapi/shared_server_list.h"

// The platform number the service knows this client by.
inline constexpr int32_t kPlatformWindows = 1;

struct ApiParameter {
    const char* key;
    std::wstring value;
    // A required parameter that is empty stops the request before anything is sent.
    bool required = true;
};

struct ApiCall {
    // The path after the base URL, without its leading "/": "Win/1.0/UserLogin".
    const char* path;
    // The operation's own parameters in the order of its template.
    std::vector<ApiParameter> parameters;
    // Seconds for the whole transfer, 0 for none.
    int32_t timeout = 0;
    // Only the operation's own parameters: no common ones, no rand and no length limit (the
    // bridge delay query, whose host list grows with the catalogue).
    bool bare = false;
};

// "http://server:port" or "https://server:port", then "/context" when there is one.
std::wstring BaseUrl(const WebServerEntry& entry);

// The client version as the service expects it: "2.900000".
std::wstring VersionText();

// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte of the UTF-8 text as %XX, so that
// "&" or "=" in a value cannot split the form.
std::string EncodeFormValue(const std::wstring& value);

// The full URL of one attempt, or empty when it would be longer than the 1023 characters a
// request may have (a bare call has no limit).
std::wstring BuildRequestUrl(const std::wstring& baseUrl, const ApiCall& call, int randomValue);

// Tries the current web servers in order of delay until one answers 200. Each attempt's time
// becomes that server's delay. False at once, without sending, when the list is empty or a
// required parameter is empty.
bool SendApiRequest(const ApiCall& call, ApiResponse& response);

// The same over a list of domains, each domain's URL serving as the base URL.
bool SendProfileRequest(SharedServerList<DomainEntry>& domains, ApiResponse& response);

// One attempt against one base URL, given up after `timeout` seconds (0: never); `server` and
// every delay stay as they were.
bool SendUpgradeRequest(const std::wstring& baseUrl, int32_t timeout, ApiResponse& response);
