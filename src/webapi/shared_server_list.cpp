#include "webapi/shared_server_list.h"

bool SameAddress(const WebServerEntry& a, const WebServerEntry& b) {
    return a.server == b.server && a.useSSL == b.useSSL && a.http_port == b.http_port &&
           a.https_port == b.https_port && a.context == b.context;
}

bool SameAddress(const DomainEntry& a, const DomainEntry& b) {
    return a.url == b.url;
}

// Both lists are never destroyed: web probe threads may still record into them while the
// process exits.
SharedServerList<WebServerEntry>& CurrentWebServers() {
    static auto* list = new SharedServerList<WebServerEntry>;
    return *list;
}

SharedServerList<DomainEntry>& CurrentDomains() {
    static auto* list = new SharedServerList<DomainEntry>;
    return *list;
}
