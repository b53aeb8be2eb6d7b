/*
 * Tests ApplySystemProxy and VerifySystemProxy against a FakeProxyEngine. With PAC routing, the
 * __PROXY__ placeholders of proxy/proxy.pac are filled with the engine's port and the result is
 * written as proxy.pac in the module folder. The autoconfig URL then points at the running
 * PacServer when that server checks out, and at the file's URL otherwise. A missing template gives
 * the fixed proxy while UsePac stays true, and an unwritable file turns UsePac off and sets the
 * fixed proxy.
 */
#include "engine/system_proxy.h"

#include <gtest/gtest.h>

#include "engine/pac_file.h"
#include "proxy_test_support.h"

namespace {

using test_support::FakeProxyEngine;

constexpr char kTemplate[] =
    "function FindProxyForURL(url, host) {\n"
    "  if (isPlainHostName(host)) return \"DIRECT\";\n"
    "  if (shExpMatch(host, \"*.example\")) return \"__PROXY__\";\n"
    "  return \"__PROXY__\";\n}\n";
constexpr char kFilled[] =
    "function FindProxyForURL(url, host) {\n"
    "  if (isPlainHostName(host)) return \"DIRECT\";\n"
    "  if (shExpMatch(host, \"*.example\")) return \"PROXY 127.0.0.1:1080;DIRECT;\";\n"
    "  return \"PROXY 127.0.0.1:1080;DIRECT;\";\n}\n";

class ApplySystemProxyTest : public test_support::SystemProxyTest {
protected:
    void WriteTemplate() { test_support::WriteTextFile(ModulePath("proxy/proxy.pac"), kTemplate); }
};

TEST_F(ApplySystemProxyTest, PacRoutingPointsAtTheRunningServer) {
    WriteTemplate();
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    FakeProxyEngine engine(true, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    EXPECT_TRUE(engine.UsePac());
    EXPECT_EQ(test_support::ReadTextFile(ModulePath("proxy.pac")), kFilled);
    // The URL is built from the port the server took.
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), PacServerUrl(PacPort()));
    EXPECT_TRUE(VerifyPacServer(PacServerUrl(PacPort())));
    EXPECT_TRUE(VerifySystemProxy(engine));
}

TEST_F(ApplySystemProxyTest, PacRoutingFallsBackToTheFileUrl) {
    WriteTemplate();
    // No PAC port chosen, then a port on which nothing listens.
    platform::TcpListener closed;
    // Listening on port 0 gets a free port from the system, and closing it leaves a port on which
    // nothing listens.
    ASSERT_TRUE(closed.Listen(0));
    uint16_t unusedPort = closed.Port();
    closed.Close();
    for (uint16_t port : {uint16_t{0}, unusedPort}) {
        SetPacPort(port);
        FakeProxyEngine engine(true, 1080);
        ASSERT_TRUE(ApplySystemProxy(engine, true)) << port;
        EXPECT_EQ(platform::QueryAutoConfigUrl(L""), PacFileUrl()) << port;
        EXPECT_TRUE(engine.UsePac());
        EXPECT_TRUE(VerifySystemProxy(engine));
    }
}

TEST_F(ApplySystemProxyTest, ServerAnsweringWithoutALocalProxyIsNotTrusted) {
    // This template has no placeholder, so the served file names no local proxy and the server's
    // URL is not used.
    test_support::WriteTextFile(ModulePath("proxy/proxy.pac"), "return \"DIRECT\";");
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    FakeProxyEngine engine(true, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), PacFileUrl());
}

TEST_F(ApplySystemProxyTest, MissingTemplateSetsTheFixedProxyAndFailsVerification) {
    FakeProxyEngine engine(true, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    EXPECT_TRUE(engine.UsePac());
    // With no template, no PAC file is written and the fixed proxy is set instead.
    EXPECT_FALSE(std::filesystem::exists(ModulePath("proxy.pac")));
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:1080");
    // Verification fails here even though the fixed proxy was set.
    EXPECT_FALSE(VerifySystemProxy(engine));
}

TEST_F(ApplySystemProxyTest, UnwritablePacFileFallsBackToFixedRouting) {
    WriteTemplate();
    // A file inside a folder named proxy.pac makes proxy.pac a directory, so the filled file
    // cannot be written there.
    test_support::WriteTextFile(ModulePath("proxy.pac/blocker"), "");
    FakeProxyEngine engine(true, 3128);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    // The engine is switched to fixed routing on its own port, 3128.
    EXPECT_FALSE(engine.UsePac());
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:3128");
    EXPECT_EQ(platform::QueryAutoConfigUrl(L""), L"");
    EXPECT_TRUE(VerifySystemProxy(engine));
}

TEST_F(ApplySystemProxyTest, DisablingAfterPacRoutingLeavesDirectAccess) {
    WriteTemplate();
    FakeProxyEngine engine(true, 1080);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    ASSERT_TRUE(std::filesystem::exists(ModulePath("proxy.pac")));
    ASSERT_TRUE(ApplySystemProxy(engine, false));
    EXPECT_FALSE(std::filesystem::exists(ModulePath("proxy.pac")));
    ExpectDirect();
    // After disabling, the settings no longer match the engine, so verification fails.
    EXPECT_FALSE(VerifySystemProxy(engine));
}

TEST_F(ApplySystemProxyTest, FixedRoutingIsSetVerifiedAndCleared) {
    WriteTemplate();
    FakeProxyEngine engine(false, 1081);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    // Fixed routing writes no PAC file, even with a template present.
    EXPECT_FALSE(std::filesystem::exists(ModulePath("proxy.pac")));
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:1081");
    EXPECT_TRUE(VerifySystemProxy(engine));
    ASSERT_TRUE(ApplySystemProxy(engine, false));
    ExpectDirect();
}

}  // namespace
