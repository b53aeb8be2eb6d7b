/*
 * Keeps the process-wide web server and domain lists filled from the service's profile and
 * converts entries between the two kinds. UpdateWebServers either keeps fresh stored lists or
 * fetches a profile through the web servers, then the domains, then mail. It installs whichever
 * kinds the profile names, derives an empty list from the other, and stamps the refresh time only
 * when the tables are rewritten.
 */
#include "webapi/web_server_selection.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "app/strings.h"
#include "platform/clock.h"
#include "webapi/answer_reader.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/deployment.h"
#include "webapi/mail_bootstrap.h"
#include "webapi/request_envelope.h"
#include "webapi/shared_server_list.h"

namespace {

constexpr wchar_t kUpdateTimeKey[] = L"UpdateWebServerTime";
constexpr wchar_t kSpanKey[] = L"CheckWebServerSpan";
constexpr int32_t kDefaultSpanDays = 7;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kDefaultHttpPort = 80;
constexpr int32_t kDefaultHttpsPort = 443;

// Both lists are loaded before anything is tested. Days are whole: a refresh 7.9 days ago counts
// as 7, which is not below the default span of 7, so the lists are stale.
bool StoredListsAreFresh(int64_t now) {
    const bool serversLoaded = LoadWebServers();
    const bool domainsLoaded = LoadWebDomains();
    const int64_t days = (now - SettingsStore::ReadTime(kUpdateTimeKey)) / kSecondsPerDay;
    return serversLoaded && domainsLoaded &&
           days < SettingsStore::ReadInt(kSpanKey, kDefaultSpanDays);
}

// GetProfile over the domains; the profile is filled only from an answer that deciphers and
// names at least one server, domain or mailbox.
bool ProfileFrom(SharedServerList<DomainEntry>& domains, ServerProfile& profile) {
    // Each step runs only when the previous one succeeded.
    ApiResponse response;
    std::string plain;
    return GetProfile(domains, response) && DecipherResponse(response, plain) &&
           ParseProfile(std::move(plain), profile);
}

// Asks the web servers for the profile through their base URLs, in their order, and hands
// each measured time back to its server.
bool ProfileThroughWebServers(ServerProfile& profile) {
    const std::vector<WebServerEntry> servers = CurrentWebServers().Copy();
    if (servers.empty()) {
        return false;
    }
    // A temporary list lets GetProfile walk the base URLs starting from the servers' own delays;
    // its sorting and measured delays touch only this copy.
    SharedServerList<DomainEntry> asDomains;
    for (const WebServerEntry& server : servers) {
        asDomains.Append({BaseUrl(server), server.delay});
    }
    const bool found = ProfileFrom(asDomains, profile);
    const std::vector<DomainEntry> measured = asDomains.Copy();
    // Each server takes the measured delay of the entry carrying its base URL, whether or not that
    // server was actually tried.
    for (const WebServerEntry& server : servers) {
        for (const DomainEntry& domain : measured) {
            if (domain.url == BaseUrl(server)) {
                CurrentWebServers().RecordDelay(server, domain.delay);
            }
        }
    }
    return found;
}

// A kind the profile lacks keeps its current list, so an empty profile changes nothing.
void InstallProfile(const ServerProfile& profile) {
    if (!profile.webServers.empty()) {
        CurrentWebServers().Assign(profile.webServers);
    }
    if (!profile.domains.empty()) {
        CurrentDomains().Assign(profile.domains);
    }
}

}  // namespace

DomainEntry WebServerToDomain(const WebServerEntry& server) {
    std::wstring url = L"http://" + server.server + L":" + IntToText(server.http_port);
    if (!server.context.empty()) {
        url += L"/" + server.context;
    }
    return {url, kNeverMeasured};
}

WebServerEntry DomainToWebServer(const DomainEntry& domain) {
    const std::wstring& url = domain.url;
    WebServerEntry server;
    server.useSSL = LowerAscii(url).find(L"https://") != std::wstring::npos;
    // The host starts after the 7 or 8 scheme characters, clamped to the URL's length.
    const size_t start = std::min(url.size(), size_t{server.useSSL ? 8u : 7u});
    size_t end = url.find(L':', 8);
    if (end == std::wstring::npos) {
        end = url.find(L'/', 8);
    }
    if (end == std::wstring::npos || end < start) {
        end = url.size();
    }
    server.server = url.substr(start, end - start);
    server.http_port = kDefaultHttpPort;
    server.https_port = kDefaultHttpsPort;
    return server;
}

std::vector<DomainEntry> DomainsFromWebServers(const std::vector<WebServerEntry>& servers) {
    std::vector<DomainEntry> domains;
    for (const WebServerEntry& server : servers) {
        domains.push_back(WebServerToDomain(server));
    }
    return domains;
}

std::vector<WebServerEntry> WebServersFromDomains(const std::vector<DomainEntry>& domains) {
    std::vector<WebServerEntry> servers;
    for (const DomainEntry& domain : domains) {
        servers.push_back(DomainToWebServer(domain));
    }
    return servers;
}

// Each call appends again; nothing removes duplicates.
void AddBuiltInDomains() {
    for (const wchar_t* url : kBuiltInDomainUrls) {
        CurrentDomains().Append({url, kNeverMeasured});
    }
}

bool UpdateWebServers(bool useStored) {
    const int64_t now = platform::NowSeconds();
    // The same clock reading is used for the freshness check and the stamp written below.
    if (useStored && StoredListsAreFresh(now)) {
        return true;
    }
    ServerProfile profile;
    if (!ProfileThroughWebServers(profile) && !ProfileFrom(CurrentDomains(), profile)) {
        // The mail result is not checked; whatever it left in the profile is installed.
        ProfileFromMail(profile);
    }
    InstallProfile(profile);
    // Runs only when the profile brought domains, so the web servers are rebuilt from the list
    // just installed.
    if (CurrentWebServers().Empty() && !profile.domains.empty()) {
        CurrentWebServers().Assign(WebServersFromDomains(CurrentDomains().Copy()));
    }
    const std::vector<WebServerEntry> servers = CurrentWebServers().Copy();
    if (!servers.empty() && CurrentDomains().Empty()) {
        CurrentDomains().Assign(DomainsFromWebServers(servers));
    }
    // When the rewrite fails, no time is stored, so the next start with stored lists finds them
    // stale and fetches again.
    if (RewriteFromProfile(std::move(profile))) {
        SettingsStore::WriteTime(kUpdateTimeKey, now);
    }
    return !CurrentWebServers().Empty();
}
