#pragma once
// Where the service lives: API servers, base URLs of the service and the mailboxes of the mail
// fallback, as the bootstrap tables keep them and a server profile delivers them.

#include <cstdint>
#include <string>
#include <vector>

// A delay never measured; it sorts behind every measured one.
inline constexpr int32_t kNeverMeasured = 2147483647;

struct WebServerEntry {
    std::wstring server;
    bool useSSL = false;
    int32_t http_port = 0;
    int32_t https_port = 0;
    std::wstring context;
    int32_t delay = kNeverMeasured;
};

struct DomainEntry {
    std::wstring url;
    int32_t delay = kNeverMeasured;
};

struct MailServerEntry {
    std::wstring protocal;
    std::wstring host;
    int32_t port = 0;
    bool useSSL = false;
    std::wstring account;
    std::wstring password;
};

struct ServerProfile {
    std::vector<MailServerEntry> mailServers;
    std::vector<WebServerEntry> webServers;
    std::vector<DomainEntry> domains;
};

// The same server or domain: every field but the measured delay agrees.
bool SameAddress(const WebServerEntry& a, const WebServerEntry& b);
bool SameAddress(const DomainEntry& a, const DomainEntry& b);
