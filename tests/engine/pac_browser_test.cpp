// A real browser follows the PAC file from the local PAC server to a real HTTP proxy.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

#include "app/strings.h"
#include "browser_page.h"
#include "child_process.h"
#include "engine/pac_file.h"
#include "engine/system_proxy.h"
#include "proxy_test_support.h"

namespace {

constexpr char kPrivoxy[] = "/usr/sbin/privoxy";
constexpr char kPageMarker[] = "tervane-page-through-the-proxy";
// The browser never sends loopback hosts to a proxy, so the page has a name that only the
// proxy knows how to reach: privoxy forwards the domain to the page server on loopback.
constexpr char kPageHost[] = "page.tervane.test";

uint16_t UnusedPort() {
    platform::TcpListener probe;
    return probe.Listen(0) ? probe.Port() : 0;
}

// Waits (boundedly) until something accepts connections on the port.
bool WaitUntilListening(uint16_t port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (platform::TcpConnection::Connect("127.0.0.1", port)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Nothing leaves the machine: every host but the page's (the browser's own background
// requests too) is forwarded to a closed port.
std::string PrivoxyConfig(uint16_t listenPort, int pagePort, const std::string& folder) {
    return "listen-address 127.0.0.1:" + std::to_string(listenPort) + "\nconfdir " + folder +
           "\nforward / 127.0.0.1:" + std::to_string(UnusedPort()) + "\nforward ." + kPageHost +
           " 127.0.0.1:" + std::to_string(pagePort) + "\ndebug 1\n";
}

class PacBrowserTest : public test_support::SystemProxyTest {};

TEST_F(PacBrowserTest, ChromiumLoadsAPageThroughTheProxyThePacFileNames) {
    using test_support::kChromium;
    if (!std::filesystem::exists(kChromium) || !std::filesystem::exists(kPrivoxy)) {
        GTEST_SKIP() << "needs " << kChromium << " and " << kPrivoxy;
    }
    test_support::PageServer pages(kPageMarker);
    ASSERT_GT(pages.port, 0);

    // The HTTP proxy the PAC file names, logging every request it forwards.
    std::filesystem::path work = ModulePath("browser");
    std::filesystem::create_directories(work);
    uint16_t proxyPort = UnusedPort();
    ASSERT_NE(proxyPort, 0);
    test_support::WriteTextFile(work / "privoxy.cfg",
                                PrivoxyConfig(proxyPort, pages.port, work.string()));
    test_support::ChildProcess privoxy(kPrivoxy, {"--no-daemon", (work / "privoxy.cfg").string()},
                                       (work / "privoxy.out").string());
    ASSERT_TRUE(WaitUntilListening(proxyPort)) << test_support::ReadTextFile(work / "privoxy.out");

    // The client's own path: template, PAC server, system proxy.
    test_support::WriteTextFile(ModulePath("proxy/proxy.pac"),
                                "function FindProxyForURL(url, host) { return \"__PROXY__\"; }\n");
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    test_support::FakeProxyEngine engine(true, proxyPort);
    ASSERT_TRUE(ApplySystemProxy(engine, true));
    std::string pacUrl = WideToUtf8(platform::QueryAutoConfigUrl(L""));
    ASSERT_EQ(pacUrl, WideToUtf8(PacServerUrl(PacPort())));

    std::string pageUrl = std::string("http://") + kPageHost + "/page";
    std::string shown;
    EXPECT_EQ(test_support::LoadInChromium(work, pacUrl, pageUrl, shown), 0);
    EXPECT_NE(shown.find(kPageMarker), std::string::npos) << shown;
    std::string proxied = test_support::ReadTextFile(work / "privoxy.out");
    EXPECT_NE(proxied.find(std::string("Request: ") + kPageHost + "/page"), std::string::npos)
        << "privoxy did not forward the page:\n"
        << proxied;

    EXPECT_TRUE(ApplySystemProxy(engine, false));
}

}  // namespace
