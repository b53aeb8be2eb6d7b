#pragma once
// The service's profile (where its API servers, domains and configuration mailboxes are) and
// the newest client version.

#include <cstdint>
#include <string>

#include "webapi/api_response.h"
#include "webapi/server_entries.h"
#include "webapi/shared_server_list.h"

struct UpgradeAnswer {
    int32_t result = 0;
    std::wstring url;  // where the new client is downloaded from
    bool force = false;
    float version = 0.0f;
};

// Asks the domains in order of delay; each attempt's time becomes that domain's delay.
bool GetProfile(SharedServerList<DomainEntry>& domains, ApiResponse& response);

// One attempt against one base URL, given up after `timeout` seconds (0: never); no delay is
// recorded.
bool Upgrade(const std::wstring& baseUrl, int32_t timeout, ApiResponse& response);

// Reads a profile document (the deciphered GetProfile answer, or the plain text of the
// configuration mail). A kind of entry that the document has replaces that list of `profile`
// as a whole; a kind it lacks leaves the list as it was. True when any mail, server or domain
// element was found.
bool ParseProfile(std::string text, ServerProfile& profile);

bool ParseUpgradeAnswer(std::string text, UpgradeAnswer& answer);
