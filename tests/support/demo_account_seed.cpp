/*
 * Points the client's stored configuration at a single local service on the given port and records
 * the demo account as freshly logged in.
 */
#include "support/demo_account_seed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/settings_store.h"
#include "platform/clock.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/shared_server_list.h"

namespace test_support {

void SeedLoggedInDemoAccount(int port) {
    // The shared server and domain lists are emptied first, so no earlier entries survive the
    // rewrite from the profile.
    CurrentWebServers().Assign({});
    CurrentDomains().Assign({});
    ServerProfile profile;
    profile.webServers.push_back({L"127.0.0.1", false, port, port, L"", kNeverMeasured});
    profile.domains.push_back({L"http://127.0.0.1:" + std::to_wstring(port), kNeverMeasured});
    profile.mailServers.push_back({L"pop3", L"127.0.0.1", port, false, L"a", L"b"});
    // ASSERT_TRUE in a void function only returns from this function: on failure the account
    // settings below stay unwritten while the calling test goes on.
    ASSERT_TRUE(RewriteFromProfile(profile));
    // Writing one timestamp to all three time keys makes the server refresh, version prompt and
    // login all count as just done.
    const int64_t now = platform::NowSeconds();
    SettingsStore::WriteTime(L"UpdateWebServerTime", now);
    SettingsStore::WriteTime(L"PromptVersionTime", now);
    SettingsStore::WriteTime(L"LoginTime", now);
    SettingsStore::WriteText(L"Account", L"demo@tervane.test");
    SettingsStore::WriteText(L"Password", L"demo123");
    SettingsStore::WriteText(L"Session", L"S-9");
    SettingsStore::WriteText(L"VpnAccount", L"vpn-demo");
    SettingsStore::WriteText(L"VpnPassword", L"vpn-pass");
    SettingsStore::WriteInt(L"LoginResult", 0);
}

}  // namespace test_support
