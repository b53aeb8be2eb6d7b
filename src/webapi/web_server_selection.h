#pragma once
// Keeps the current web server and domain lists usable: refreshes them from the service's
// profile when the stored ones are stale, and measures every entry so that requests start
// with the quickest. Both run on the start-up worker, before other workers use the lists.

#include <vector>

#include "webapi/profile_upgrade.h"
#include "webapi/server_entries.h"

// The domain form of a web server: always "http://server:http_port[/context]", whatever
// useSSL says; never measured.
DomainEntry WebServerToDomain(const WebServerEntry& server);
// The web server behind a domain URL: HTTPS when the URL has "https://", the host between the
// scheme and the first ":" (else "/", else the end), ports 80 and 443, no context.
WebServerEntry DomainToWebServer(const DomainEntry& domain);

// Every entry converted, in list order.
std::vector<DomainEntry> DomainsFromWebServers(const std::vector<WebServerEntry>& servers);
std::vector<WebServerEntry> WebServersFromDomains(const std::vector<DomainEntry>& domains);

// Appends the deployment's built-in domains to the current domain list. The main window
// does this once, before the stored lists are read, so that a first start has somewhere to
// ask.
void AddBuiltInDomains();

// With `useStored`, loads the stored lists and keeps them when they are fresh (refreshed less
// than CheckWebServerSpan days ago). Otherwise fetches a profile through the web servers,
// then the domains, then the configuration mail, installs its lists (a kind the profile lacks
// keeps its current list), repairs an empty list from the other and rewrites the tables.
// True when the current web server list is not empty at the end.
bool UpdateWebServers(bool useStored);

// Measures every web server and domain at once, one thread per entry: a HEAD request, or with
// `upgrade` the Upgrade query, whose first complete answer fills *upgrade. Sorts the lists by
// the measured delays and rebuilds a list none of whose entries answered from the other.
// False, with the membership of both lists unchanged, when nothing answered.
bool ProbeWebServers(UpgradeAnswer* upgrade);
