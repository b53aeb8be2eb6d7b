/*
 * Tests the platform proxy setters and queries against the GSettings keyfile in the test sandbox,
 * and reads the keyfile text to see what was stored. SetAutoConfigUrl and SetFixedProxy return 1
 * on success and 0 on refusal, and passing false with an empty value returns the system to direct
 * access. Malformed host:port values and connection names other than the empty one are refused. A
 * process with no settings schema gets failures and empty answers instead of an abort.
 */
#include "platform/system_proxy_settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "pac_test_support.h"
#include "proxy_test_support.h"
#include "settings_sandbox.h"

namespace {

using test_support::kLan;

class SystemProxySettingsTest : public test_support::SystemProxyTest {
protected:
    static std::string Keyfile() {
        return test_support::ReadTextFile(test_support::SettingsKeyfile());
    }
};

TEST_F(SystemProxySettingsTest, AutoConfigUrlIsWrittenToTheSandboxAndReadBack) {
    const std::wstring url = L"http://127.0.0.1:8012/proxy.pac";
    EXPECT_EQ(platform::SetAutoConfigUrl(url, kLan, true), 1);
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), url);
    EXPECT_EQ(platform::QueryProxyServer(L""), L"");
    // The keyfile text is printed if the check fails.
    EXPECT_NE(Keyfile().find("mode='auto'"), std::string::npos) << Keyfile();
    EXPECT_NE(Keyfile().find("autoconfig-url='http://127.0.0.1:8012/proxy.pac'"),
              std::string::npos);

    EXPECT_EQ(platform::SetAutoConfigUrl(L"", kLan, false), 1);
    ExpectDirect();
    EXPECT_NE(Keyfile().find("mode='none'"), std::string::npos);
}

TEST_F(SystemProxySettingsTest, FixedProxyServesHttpAndHttpsAndIsClearedAgain) {
    EXPECT_EQ(platform::SetFixedProxy(L"127.0.0.1:1080", kLan, true), 1);
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:1080");
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), L"");
    std::string keyfile = Keyfile();
    EXPECT_NE(keyfile.find("mode='manual'"), std::string::npos);
    // The https section gets the same host and port as the plain one.
    EXPECT_NE(keyfile.find("[system/proxy/https]\nhost='127.0.0.1'\nport=1080"), std::string::npos)
        << keyfile;
    // The ignore list keeps local addresses off the proxy.
    EXPECT_NE(keyfile.find("ignore-hosts=['localhost', '127.0.0.0/8', '::1']"), std::string::npos);

    EXPECT_EQ(platform::SetFixedProxy(L"", kLan, false), 1);
    ExpectDirect();
    // After clearing, no quoted host is left anywhere in the keyfile.
    EXPECT_EQ(Keyfile().find("127.0.0.1'"), std::string::npos) << Keyfile();
}

TEST_F(SystemProxySettingsTest, RefusesMalformedProxiesAndUnknownConnections) {
    // The rejected cases are: no port, no host, empty port, port above 65535, a letter in the
    // port, port 0, and an empty value.
    for (const wchar_t* proxy : {L"127.0.0.1", L":80", L"127.0.0.1:", L"127.0.0.1:99999",
                                 L"127.0.0.1:8o", L"127.0.0.1:0", L""}) {
        EXPECT_EQ(platform::SetFixedProxy(proxy, kLan, true), 0) << proxy;
    }
    // An unknown connection name alone is refused by both setters.
    EXPECT_EQ(platform::SetFixedProxy(L"127.0.0.1:1080", {L"dial-up"}, true), 0);
    EXPECT_EQ(platform::SetAutoConfigUrl(L"http://a/", {L"dial-up"}, true), 0);
    ExpectDirect();
    // A list holding an unknown name and the empty one succeeds, but only the empty connection
    // gets the proxy.
    EXPECT_EQ(platform::SetFixedProxy(L"localhost:3128", {L"dial-up", L""}, true), 1);
    EXPECT_EQ(platform::QueryProxyServer(L""), L"localhost:3128");
    EXPECT_EQ(platform::QueryProxyServer(L"dial-up"), L"");
    EXPECT_TRUE(platform::ListPhonebookEntries().empty());
    EXPECT_TRUE(platform::ListActiveConnections().empty());
}

// Runs in a fresh process that finds no settings schema at all; it must fail, not abort.
TEST(SystemProxySettingsWithoutSchemaTest, SettersFailAndQueriesAreEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Inside the child run, the XDG data folders point nowhere and GSETTINGS_SCHEMA_DIR is
    // removed, so no schema can be found; these changes do not reach the test process itself.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_DIRS", "/nonexistent", 1);
            setenv("XDG_DATA_HOME", "/nonexistent", 1);
            unsetenv("GSETTINGS_SCHEMA_DIR");
            bool failed = platform::SetFixedProxy(L"127.0.0.1:1080", kLan, true) == 0 &&
                          platform::SetAutoConfigUrl(L"http://a/", kLan, true) == 0 &&
                          platform::QueryProxyServer(L"").empty() &&
                          platform::QueryAutoConfigUrl(L"").empty();
            std::_Exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
