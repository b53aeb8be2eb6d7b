/*
 * Gives the system proxy tests a fixed ProxyTarget and a fixture base. FakeProxyEngine only stores
 * the PAC flag and the HTTP port it was built with, and SetUsePac lets a test see what the code
 * under test chose. SystemProxyTest sets the system proxy to direct before each test and calls
 * ForgetOwnedSystemProxy after it.
 */
#pragma once
// A stand-in for the engine that runs the local HTTP proxy, and a module folder whose system
// proxy starts direct.

#include "engine/proxy_target.h"
#include "engine/system_proxy_guard.h"
#include "pac_test_support.h"
#include "platform/system_proxy_settings.h"

namespace test_support {

class FakeProxyEngine : public ProxyTarget {
public:
    FakeProxyEngine(bool usePac, int32_t httpPort) : usePac_(usePac), httpPort_(httpPort) {}
    bool UsePac() const override { return usePac_; }
    void SetUsePac(bool usePac) override { usePac_ = usePac; }
    int32_t HttpPort() const override { return httpPort_; }

private:
    bool usePac_;
    int32_t httpPort_;
};

// A single connection, named by the empty string.
inline const std::vector<std::wstring> kLan = {L""};

class SystemProxyTest : public ModuleFolderTest {
protected:
    void SetUp() override {
        ModuleFolderTest::SetUp();
        // Any result other than 1 stops the test with the schema message.
        ASSERT_EQ(platform::SetFixedProxy(L"", kLan, false), 1) << "proxy settings schema missing";
    }
    void TearDown() override {
        ForgetOwnedSystemProxy();
        ModuleFolderTest::TearDown();
    }

    static void ExpectDirect() {
        EXPECT_EQ(platform::QueryAutoConfigUrl(L""), L"");
        EXPECT_EQ(platform::QueryProxyServer(L""), L"");
    }
};

}  // namespace test_support
