// Points a client's config.db at a local service simulator, for the demo:
//   tervane-demo-seed <module folder> <http port> <https port>
// The simulator becomes the one stored web server and domain, marked as refreshed now, so the
// client uses it as it stands instead of asking the real service for a profile.

#include <iostream>
#include <string>

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "platform/clock.h"
#include "webapi/bootstrap_tables.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tervane-demo-seed <module folder> <http port> <https port>\n";
        return 2;
    }
    std::wstring folder = Utf8ToWide(argv[1]);
    if (folder.empty() || folder.back() != L'/') {
        folder += L'/';
    }
    SetProcessPaths(folder, folder);

    WebServerEntry server;
    server.server = L"127.0.0.1";
    server.http_port = TextToLong(std::string(argv[2]));
    server.https_port = TextToLong(std::string(argv[3]));
    DomainEntry domain;
    domain.url = L"http://127.0.0.1:" + IntToText(server.http_port);
    ServerProfile profile;
    profile.webServers.push_back(server);
    profile.domains.push_back(domain);

    if (!RewriteFromProfile(profile) ||
        !SettingsStore::WriteTime(L"UpdateWebServerTime", platform::NowSeconds())) {
        std::cerr << "tervane-demo-seed: cannot write " << WideToUtf8(DatabasePath()) << "\n";
        return 1;
    }
    return 0;
}
