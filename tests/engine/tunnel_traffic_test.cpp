// Traffic end to end: the connection parameters come from the simulator's MakeConnect, the
// engine starts the real helpers, and an HTTP client (and a real browser) that follows the
// system proxy setting the engine wrote reaches a loopback page through the HTTP proxy, the
// SOCKS client, optionally the tunnel and a bridge relay, and the node's real server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <regex>

#include "browser_page.h"
#include "engine/pac_file.h"
#include "loopback_resolver.h"
#include "support/service_sim.h"
#include "tunnel_test_support.h"
#include "webapi/answer_reader.h"
#include "webapi/service_operations.h"
#include "webapi/shared_server_list.h"

namespace {

using namespace test_support;

// LoopbackResolver answers for this host name, and the page served there contains the marker, so a
// body holding the marker proves the page came through.
constexpr char kPageHost[] = "page.tervane.test";
constexpr char kPageMarker[] = "tervane-page-through-the-chain";

// The simulator's state: an account with session S-1, two nodes and one bridge. Each node's
// nameserver points at the loopback resolver so the page host resolves on the far side. The first
// node's secret holds a quote written as an XML entity.
std::string SimState(uint16_t resolverPort) {
    const std::string resolver = "127.0.0.1:" + std::to_string(resolverPort);
    return R"(<account name="alice" password="secret1" session="S-1"/>
              <node-server host="127.0.0.11" obfProt="0" method="aes-256-cfb" obfSecret="n&quot;1"
                           nameserver=")" +
           resolver + R"("/>
              <node-server host="127.0.0.12" obfProt="0" method="chacha20-ietf-poly1305"
                           obfSecret="node two" nameserver=")" +
           resolver + R"("/>
              <bridge-server host="127.0.0.31" obfProt="0" method="aes-256-cfb"
                             obfSecret="relay"/>)";
}

class TunnelTraffic : public TunnelModeTest {
protected:
    // The resolver, simulator and page server are built once for the whole suite and shared by
    // every test.
    static void SetUpTestSuite() {
        resolver_ = std::make_unique<LoopbackResolver>(kPageHost);
        sim_ = std::make_unique<ServiceSim>(ServiceSim::HttpListener("web"),
                                            SimState(resolver_->Port()));
        pages_ = std::make_unique<PageServer>(kPageMarker);
    }
    // Torn down in the reverse order of creation.
    static void TearDownTestSuite() {
        pages_.reset();
        sim_.reset();
        resolver_.reset();
    }
    // When the base SetUp has skipped the test, nothing else may run.
    void SetUp() override {
        TunnelModeTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_GT(pages_->port, 0);
        // Points the web server list at the simulator's "web" listener, so MakeConnect talks to
        // the simulator.
        CurrentWebServers().Assign(
            {{L"127.0.0.1", false, sim_->Port("web"), 0, L"", kNeverMeasured}});
        InstallAll();
        Install(names::kPacTemplate);
    }
    // The base TearDown runs last: it stops the engine and checks that no helper is left running.
    void TearDown() override {
        CurrentWebServers().Assign({});
        if (pac_) {
            pac_->Stop();
        }
        TunnelModeTest::TearDown();
    }

    // The parameters MakeConnect gives for the node (and bridge), as the controller hands
    // them to the engine.
    ConnectAnswer Connect(const std::wstring& node, const std::wstring& bridge = L"") {
        // The three steps are chained with &&, so a failed request stops before deciphering or
        // parsing. host and bridgeHost are then set from the arguments, as the engine expects
        // them.
        ConnectionReport report;
        report.account = L"alice";
        report.password = L"secret1";
        report.session = L"S-1";
        report.remoteIp = node;
        report.bridgeIp = bridge;
        ApiResponse response;
        std::string plain;
        ConnectAnswer answer;
        EXPECT_TRUE(MakeConnect(report, response) && DecipherResponse(response, plain) &&
                    ParseConnectAnswer(plain, answer));
        answer.host = node;
        answer.bridgeHost = bridge;
        return answer;
    }

    void StartPacServer() {
        pac_ = std::make_unique<PacServer>();
        ASSERT_TRUE(StartOnFreePort(*pac_));
    }

    // The page as a client using the proxy at 127.0.0.1:`port` sees it; the chain's helpers
    // may still be coming up, so a few attempts are made.
    static std::string FetchThrough(int port) {
        // Keeps fetching until a 200 with a non-empty body arrives or WaitUntil gives up; an empty
        // string means the page never came.
        std::string body;
        engine_test::WaitUntil(
            [&] {
                auto result = FetchOnce(port);
                body = result && result->status == 200 ? result->body : "";
                return !body.empty();
            },
            10000);
        return body;
    }

    // The proxy port the PAC file at the local PAC server's URL names.
    static int PacProxyPort(const std::string& pacUrl) {
        std::smatch parts;
        static const std::regex server(R"(http://127\.0\.0\.1:(\d+)(/.*))");
        if (!std::regex_match(pacUrl, parts, server)) {
            return 0;
        }
        std::string answer = Exchange(static_cast<uint16_t>(std::stoi(parts[1])),
                                      "GET " + parts[2].str() + " HTTP/1.1\r\n\r\n");
        std::smatch proxy;
        static const std::regex entry(R"(PROXY 127\.0\.0\.1:(\d+);DIRECT;)");
        return std::regex_search(answer, proxy, entry) ? std::stoi(proxy[1]) : 0;
    }

    // The client connects to the proxy at `port`, not to the page host, so the request can only
    // succeed through the chain.
    static httplib::Result FetchOnce(int port) {
        httplib::Client client(kPageHost, pages_->port);
        client.set_proxy("127.0.0.1", port);
        client.set_connection_timeout(2);
        client.set_read_timeout(10);
        return client.Get("/page");
    }

    static inline std::unique_ptr<LoopbackResolver> resolver_;
    static inline std::unique_ptr<ServiceSim> sim_;
    static inline std::unique_ptr<PageServer> pages_;
    std::unique_ptr<PacServer> pac_;
};

// With usePac true, the system setting must name the local PAC server, whose file must name the
// engine's HTTP port.
TEST_F(TunnelTraffic, PageArrivesThroughThePacFileTheLocalServerOffers) {
    StartPacServer();
    ConnectAnswer params = Connect(L"127.0.0.11");
    ASSERT_TRUE(engine_.Start(&params, L"alice", L"secret1", true));
    EXPECT_EQ(stages_.Stages(), (std::vector<ReportedStage>{S(2), S(3), S(4), S(5)}));
    std::string pacUrl = WideToUtf8(platform::QueryAutoConfigUrl(L""));
    EXPECT_EQ(pacUrl, WideToUtf8(PacServerUrl(PacPort())));
    int port = PacProxyPort(pacUrl);
    EXPECT_EQ(port, engine_.HttpPort());
    EXPECT_NE(FetchThrough(port).find(kPageMarker), std::string::npos);

    engine_.Stop();
    ExpectDirect();
}

TEST_F(TunnelTraffic, PageArrivesThroughTheFixedProxy) {
    ConnectAnswer params = Connect(L"127.0.0.12");
    ASSERT_TRUE(engine_.Start(&params, L"alice", L"secret1", false));
    std::wstring proxy = platform::QueryProxyServer(L"");
    ASSERT_EQ(proxy, L"127.0.0.1:" + IntToText(engine_.HttpPort()));
    EXPECT_NE(FetchThrough(engine_.HttpPort()).find(kPageMarker), std::string::npos);
}

// After the page has come through the tunnel, the tunnel is killed; its end is reported as stage 6
// with detail 1005, and the page no longer arrives.
TEST_F(TunnelTraffic, PageArrivesThroughTheTunnelAndABridgeRelay) {
    ConnectAnswer params = Connect(L"127.0.0.12", L"127.0.0.31");
    ASSERT_EQ(params.bridge.size(), 1u);
    ASSERT_TRUE(engine_.Start(&params, L"alice", L"secret1", false));
    ASSERT_EQ(Running(names::kTunnel).size(), 1u);
    EXPECT_NE(FetchThrough(engine_.HttpPort()).find(kPageMarker), std::string::npos);
    // A broken bridge breaks the page: the traffic really went through it.
    kill(Running(names::kTunnel).front(), SIGKILL);
    EXPECT_TRUE(stages_.WaitFor(S(6, 1005)));
    auto result = FetchOnce(engine_.HttpPort());
    EXPECT_TRUE(!result || result->body.find(kPageMarker) == std::string::npos);
}

TEST_F(TunnelTraffic, AnUnreachableNodeIsReportedFromTheSocksClientsOutput) {
    ConnectAnswer params = Connect(L"127.0.0.11");
    // Listening on port 0 gets a free port, and closing the listener leaves a port where nothing
    // answers.
    platform::TcpListener unused;
    ASSERT_TRUE(unused.Listen(0));
    params.confuse[0].obfProt = unused.Port();
    unused.Close();  // nothing listens there now
    // Start still succeeds; the failure shows up later, when traffic makes the SOCKS client try
    // the node.
    ASSERT_TRUE(engine_.Start(&params, L"alice", L"secret1", false));
    // The HTTP proxy may still be coming up: wait until it answers at all.
    std::string body;
    // Any answer at all from the HTTP proxy counts here, so the fetch is sure to have reached the
    // SOCKS client.
    EXPECT_TRUE(engine_test::WaitUntil([&] {
        auto result = FetchOnce(engine_.HttpPort());
        body = result ? result->body : "";
        return bool(result);
    }));
    EXPECT_EQ(body.find(kPageMarker), std::string::npos);
    EXPECT_TRUE(stages_.WaitFor(S(6, 0)));
}

// A browser that reads the stored PAC setting loads the page through the proxy, SOCKS client,
// tunnel and bridge; the test is skipped when the browser is not installed.
TEST_F(TunnelTraffic, ChromiumFollowsTheStoredPacSettingThroughTheWholeChain) {
    if (!std::filesystem::exists(kChromium)) {
        GTEST_SKIP() << "needs " << kChromium;
    }
    StartPacServer();
    ConnectAnswer params = Connect(L"127.0.0.12", L"127.0.0.31");
    ASSERT_TRUE(engine_.Start(&params, L"alice", L"secret1", true));
    // A direct fetch first makes sure the chain is carrying traffic before the browser starts.
    ASSERT_NE(FetchThrough(engine_.HttpPort()).find(kPageMarker), std::string::npos);

    const std::string pageUrl =
        "http://" + std::string(kPageHost) + ":" + std::to_string(pages_->port) + "/page";
    std::string shown;
    EXPECT_EQ(LoadInChromium(ModulePath("browser"), WideToUtf8(platform::QueryAutoConfigUrl(L"")),
                             pageUrl, shown),
              0);
    EXPECT_NE(shown.find(kPageMarker), std::string::npos) << shown;
}

}  // namespace
