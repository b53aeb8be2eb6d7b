/*
 * Tests recovery of the system proxy after the client stopped without undoing it.
 * ApplySystemProxy(engine, true) leaves a note, and RestoreSystemProxyAfterCrash, run at the next
 * start, sets direct access only while the settings still point at the client, then drops the
 * note. ApplySystemProxy(engine, false) leaves nothing to restore, and settings the user changed
 * later are kept.
 */
#include "engine/system_proxy_guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "engine/pac_file.h"
#include "engine/system_proxy.h"
#include "proxy_test_support.h"
#include "settings_sandbox.h"

namespace {

using test_support::FakeProxyEngine;
using test_support::kLan;

class SystemProxyGuardTest : public test_support::SystemProxyTest {};

TEST_F(SystemProxyGuardTest, RestoresDirectAccessLeftPointingAtTheClient) {
    // A template holding only the placeholder is enough for PAC routing to produce a file.
    test_support::WriteTextFile(ModulePath("proxy/proxy.pac"), "return \"__PROXY__\";");
    for (bool usePac : {true, false}) {
        FakeProxyEngine engine(usePac, 1080);
        ASSERT_TRUE(ApplySystemProxy(engine, true));
        // Either the autoconfig URL or the fixed server must now be set.
        ASSERT_FALSE(platform::QueryAutoConfigUrl(L"").empty() &&
                     platform::QueryProxyServer(L"").empty());
        // The client ends here without setting the proxy back; the next start restores it.
        ASSERT_TRUE(ApplySystemProxy(engine, true)) << "applied twice, as the repair command does";
        EXPECT_TRUE(RestoreSystemProxyAfterCrash()) << usePac;
        ExpectDirect();
        // The filled proxy.pac in the module folder is removed as well.
        EXPECT_FALSE(std::filesystem::exists(ModulePath("proxy.pac")));
        EXPECT_FALSE(RestoreSystemProxyAfterCrash()) << "the note is dropped once restored";
    }
}

TEST_F(SystemProxyGuardTest, LeavesTheUsersOwnLaterSettingsAlone) {
    FakeProxyEngine engine(false, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    // The user sets a proxy of their own afterwards. Restore sees the settings no longer point at
    // the client, returns false and keeps them.
    ASSERT_EQ(platform::SetFixedProxy(L"10.1.2.3:3128", kLan, true), 1);
    EXPECT_FALSE(RestoreSystemProxyAfterCrash());
    EXPECT_EQ(platform::QueryProxyServer(L""), L"10.1.2.3:3128");

    ASSERT_TRUE(ApplySystemProxy(engine, true));
    ASSERT_EQ(platform::SetAutoConfigUrl(L"http://wpad.example/wpad.dat", kLan, true), 1);
    EXPECT_FALSE(RestoreSystemProxyAfterCrash());
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), L"http://wpad.example/wpad.dat");
}

TEST_F(SystemProxyGuardTest, CleanStopLeavesNothingToRestore) {
    FakeProxyEngine engine(false, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    // A clean stop clears the note, so a later user proxy is not touched.
    ASSERT_TRUE(ApplySystemProxy(engine, false));
    ASSERT_EQ(platform::SetFixedProxy(L"10.1.2.3:3128", kLan, true), 1);
    EXPECT_FALSE(RestoreSystemProxyAfterCrash());
    EXPECT_EQ(platform::QueryProxyServer(L""), L"10.1.2.3:3128");
}

// Both steps run in fresh processes, so the note and the settings must survive on disk: the
// first is killed while the proxy points at it, the second is the next start.
TEST(SystemProxyCrashTest, NextStartRestoresAfterTheClientWasKilled) {
    // The threadsafe style runs each EXPECT_EXIT block in a fresh run of the test binary. The
    // child inherits the sandbox variable, so it uses the same settings folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The module folder lies inside the sandbox, so both child runs find the same note on disk.
    std::filesystem::path module = test_support::SettingsSandboxFolder() / "killed-client";
    std::filesystem::create_directories(module);
    auto usePaths = [&module] {
        std::wstring folder = Utf8ToWide(module.string()) + L"/";
        SetProcessPaths(folder, folder);
    };
    EXPECT_EXIT(
        {
            usePaths();
            FakeProxyEngine engine(false, 1080);
            ApplySystemProxy(engine, true);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(
        {
            usePaths();
            bool leftBehind = platform::QueryProxyServer(L"") == L"127.0.0.1:1080";
            bool restored = RestoreSystemProxyAfterCrash();
            bool direct = platform::QueryProxyServer(L"").empty();
            std::_Exit(leftBehind && restored && direct ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(module);
}

}  // namespace
