// The tunnel mode engine with the real helper programs: the stages it reports, how it fails
// and what it leaves behind.

#include "engine/tunnel_engine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "platform/tcp_server.h"
#include "tunnel_test_support.h"

namespace {

using namespace test_support;

// The stages a successful start reports: stages 2 to 5, each sent and none posted, with detail 0.
const std::vector<ReportedStage> kChainUp = {S(2), S(3), S(4), S(5)};

// A loopback node on port 9 with no bridge, so no tunnel process is expected for it.
ConnectAnswer Node() {
    return DirectAnswer(L"127.0.0.1", Obfs(9, L"secret"));
}

class TunnelEngineTest : public TunnelModeTest {
protected:
    // Every start in these tests uses the same account and password; with usePac false the engine
    // sets a fixed system proxy.
    bool Start(const ConnectAnswer& params, bool usePac = false) {
        return engine_.Start(&params, L"alice", L"secret", usePac);
    }
    // Running matches processes by the exe link of the module-folder copy, so only the helpers
    // this test installed are counted.
    bool AllGone() {
        return engine_test::WaitUntil([&] {
            return Running(names::kTunnel).empty() && Running(names::kSocksClient).empty() &&
                   Running(names::kHttpProxy).empty();
        });
    }
    // Replaces a helper with a shell script; without the shebang and the 0700 mode the engine
    // could not execute it.
    void InstallScript(const wchar_t* helper, const std::string& script) {
        WriteTextFile(Helper(helper), "#!/bin/sh\n" + script);
        chmod(Helper(helper).c_str(), 0700);
    }
};

// A node without a bridge and with a fixed proxy: the four sent stages arrive in order, the system
// proxy names the engine's HTTP port, and only the SOCKS client and HTTP proxy run.
TEST_F(TunnelEngineTest, ChainComesUpBehindTheFixedProxyAndStopPutsItBack) {
    InstallAll();
    ConnectAnswer params = Node();
    ASSERT_TRUE(Start(params));
    EXPECT_EQ(stages_.Stages(), kChainUp);
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:" + IntToText(engine_.HttpPort()));
    EXPECT_FALSE(engine_.UsePac());
    EXPECT_EQ(Running(names::kSocksClient).size(), 1u);
    EXPECT_EQ(Running(names::kHttpProxy).size(), 1u);
    EXPECT_TRUE(Running(names::kTunnel).empty());  // no bridge, no tunnel
    // The helpers listen where the settings say.
    EXPECT_TRUE(engine_test::WaitUntil([&] {
        return platform::TcpConnection::Connect("127.0.0.1", engine_.HttpPort()) &&
               platform::TcpConnection::Connect("127.0.0.1", engine_.SocksPort());
    }));

    EXPECT_TRUE(engine_.Stop());
    ExpectDirect();
    EXPECT_TRUE(AllGone());
    // The stage list is compared again after Stop: if ending the helpers were reported, a stage 6
    // would follow the four start stages.
    EXPECT_EQ(stages_.Stages(), kChainUp);  // helpers ended by Stop are no failure
}

// A start the engine must refuse: an empty account or password, no parameters at all (withParams
// false passes nullptr), or parameters that spoil changes.
struct RefusedCase {
    const char* name;
    std::wstring account;
    std::wstring password;
    bool withParams;
    void (*spoil)(ConnectAnswer&);
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

class TunnelEngineRefuses : public TunnelEngineTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is killed or started: the chain of an earlier start keeps running.
TEST_P(TunnelEngineRefuses, StageSixWithoutTouchingAnyHelper) {
    // A working chain is started first, so the test can show a refused start neither kills it nor
    // starts anything.
    InstallAll();
    ConnectAnswer running = Node();
    ASSERT_TRUE(Start(running));
    std::vector<int> socks = Running(names::kSocksClient);
    std::vector<int> proxy = Running(names::kHttpProxy);
    // Only the stages of the refused start are compared below.
    stages_.Clear();

    const RefusedCase& refused = GetParam();
    ConnectAnswer params = Node();
    // A bridge is added so the bridge-host and bridge-secret spoils have something to change, and
    // so a start that went ahead would run a tunnel.
    params.bridge.push_back(Obfs(9, L"b"));
    params.bridgeHost = L"127.0.0.31";
    refused.spoil(params);
    EXPECT_FALSE(engine_.Start(refused.withParams ? &params : nullptr, refused.account,
                               refused.password, false));
    EXPECT_EQ(stages_.Stages(), std::vector<ReportedStage>{S(6, 0)});
    // Equal process ids mean the SOCKS client and HTTP proxy were neither killed nor restarted.
    EXPECT_EQ(Running(names::kSocksClient), socks);
    EXPECT_EQ(Running(names::kHttpProxy), proxy);
    EXPECT_TRUE(Running(names::kTunnel).empty());
}

// In ZeroInTheBridgeSecret the length-3 constructor keeps the embedded zero; built from the
// literal alone, the string would end before it.
INSTANTIATE_TEST_SUITE_P(
    Parameters, TunnelEngineRefuses,
    ::testing::Values(
        RefusedCase{"NoConfuseRecord", L"alice", L"secret", true,
                    [](ConnectAnswer& p) { p.confuse.clear(); }},
        RefusedCase{"NoAccount", L"", L"secret", true, [](ConnectAnswer&) {}},
        RefusedCase{"NoPassword", L"alice", L"", true, [](ConnectAnswer&) {}},
        RefusedCase{"NoParameters", L"alice", L"secret", false, [](ConnectAnswer&) {}},
        RefusedCase{"LineBreakInTheHost", L"alice", L"secret", true,
                    [](ConnectAnswer& p) { p.host = L"127.0.0.1\nforward / evil:1"; }},
        RefusedCase{"LineBreakInTheBridgeHost", L"alice", L"secret", true,
                    [](ConnectAnswer& p) { p.bridgeHost = L"127.0.0.31\n"; }},
        RefusedCase{"ZeroInTheBridgeSecret", L"alice", L"secret", true,
                    [](ConnectAnswer& p) { p.bridge[0].obfSecret = std::wstring(L"a\0b", 3); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A start with only some helpers installed, and the exact stages it must report before failing.
struct MissingCase {
    const char* name;
    std::vector<const wchar_t*> installed;
    bool bridged;
    std::wstring bridgeHost;
    std::vector<ReportedStage> stages;
};

void PrintTo(const MissingCase& missing, std::ostream* out) {
    *out << missing.name;
}

class TunnelEngineMissing : public TunnelEngineTest,
                            public ::testing::WithParamInterface<MissingCase> {};

TEST_P(TunnelEngineMissing, ReportsTheStagesOfTheHelpersItStarted) {
    const MissingCase& missing = GetParam();
    for (const wchar_t* helper : missing.installed) {
        Install(helper);
    }
    ConnectAnswer params = Node();
    if (missing.bridged) {
        params.bridge.push_back(Obfs(9, L"b"));
        params.bridgeHost = missing.bridgeHost;
    }
    EXPECT_FALSE(Start(params));
    EXPECT_EQ(stages_.Stages(), missing.stages);
    ExpectDirect();
}

// Each case installs all but one helper, or gives an empty bridge host. The stages reported before
// stage 6 show how far the start got: with the tunnel missing or no bridge host, stage 6 is posted
// right after stage 2; with the SOCKS client missing, stage 6 is sent after stage 3.
INSTANTIATE_TEST_SUITE_P(
    Parameters, TunnelEngineMissing,
    ::testing::Values(
        MissingCase{"Tunnel",
                    {names::kSocksClient, names::kHttpProxy},
                    true,
                    L"127.0.0.31",
                    {S(2), P(6, 1000)}},
        MissingCase{"EmptyBridgeHost",
                    {names::kTunnel, names::kSocksClient, names::kHttpProxy},
                    true,
                    L"",
                    {S(2), P(6, 0)}},
        MissingCase{"SocksClient",
                    {names::kTunnel, names::kHttpProxy},
                    true,
                    L"127.0.0.31",
                    {S(2), S(3), S(6, 1000)}},
        MissingCase{
            "HttpProxy", {names::kSocksClient}, false, L"", {S(2), S(3), S(4), S(6, 1002)}}),
    [](const auto& param) { return std::string(param.param.name); });

// The failed start leaves its SOCKS client running; only the next Stop ends it, and AllGone checks
// that it did.
TEST_F(TunnelEngineTest, SocksClientStartedBeforeAMissingProxyRunsUntilTheNextStop) {
    Install(names::kSocksClient);
    ConnectAnswer params = Node();
    EXPECT_FALSE(Start(params));
    EXPECT_EQ(Running(names::kSocksClient).size(), 1u);
    engine_.Stop();
    EXPECT_TRUE(AllGone());
}

// /bin/false is copied in under the HTTP proxy's name, so it starts and ends at once. Start
// returns true, and the end arrives later as a sent stage 6 with detail 1005.
TEST_F(TunnelEngineTest, AHelperThatExitsAtOnceFailsTheConnection) {
    InstallAll();
    std::filesystem::remove(Helper(names::kHttpProxy));
    InstallInstead(names::kHttpProxy, "/bin/false");
    ConnectAnswer params = Node();
    EXPECT_TRUE(Start(params));  // the program started; its end is reported
    EXPECT_TRUE(stages_.WaitFor(S(6, 1005)));
    std::vector<ReportedStage> seen = stages_.Stages();
    // Other stages may arrive around the failure, so only the first four are compared.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<ReportedStage>(seen.begin(), seen.begin() + 4), kChainUp);
}

TEST_F(TunnelEngineTest, AHelperKilledWhileRunningIsReportedAndStopRestoresDirect) {
    InstallAll();
    ConnectAnswer params = Node();
    ASSERT_TRUE(Start(params));
    std::vector<int> socks = Running(names::kSocksClient);
    ASSERT_EQ(socks.size(), 1u);
    // The engine must see the end of a helper it did not stop itself; stage 6 with detail 1005 is
    // then reported, and Stop still restores a direct system proxy.
    kill(socks[0], SIGKILL);
    EXPECT_TRUE(stages_.WaitFor(S(6, 1005)));
    engine_.Stop();
    ExpectDirect();
    EXPECT_TRUE(AllGone());
}

// The script prints a padded line ending in the marker, then execs sleep so the process keeps
// running while the engine reads its output.
TEST_F(TunnelEngineTest, UpstreamBrokenMarkerIsSeenEvenAcrossTwoChunks) {
    InstallAll();
    std::filesystem::remove(Helper(names::kSocksClient));
    // 253 bytes before the marker: the first read of 255 bytes cuts it after "Tr".
    InstallScript(names::kSocksClient,
                  "printf '%0240d ERROR: getpeername: Transport endpoint is not connected\\n' 0\n"
                  "exec sleep 30\n");
    ConnectAnswer params = Node();
    ASSERT_TRUE(Start(params));
    EXPECT_TRUE(stages_.WaitFor(S(6, 0)));
    // After the exec, the process's exe link is /usr/bin/sleep rather than the helper copy, so
    // Running and TearDown cannot find it; it is killed here by its exact arguments.
    for (int pid : ProcessesOf("/usr/bin/sleep")) {
        if (ArgumentsOf(pid) == std::vector<std::string>{"sleep", "30"}) {
            kill(pid, SIGKILL);
        }
    }
}

TEST_F(TunnelEngineTest, ATakenPortIsPassedOverAndFoundPortsAreKept) {
    InstallAll();
    platform::TcpListener taken;
    taken.Listen(8010);  // when another program has it already, it is taken all the same
    ConnectAnswer params = Node();
    ASSERT_TRUE(Start(params));
    const int32_t socksPort = engine_.SocksPort();
    // Port 8010 is held by this test, so the engine must have picked a different SOCKS port and
    // written it into both settings files.
    EXPECT_NE(socksPort, 8010);
    EXPECT_NE(SettingsFile("config.json").find("\"local_port\": " + std::to_string(socksPort)),
              std::string::npos);
    EXPECT_NE(SettingsFile("privoxy.cfg").find("127.0.0.1:" + std::to_string(socksPort) + " ."),
              std::string::npos);

    engine_.Stop();
    ASSERT_TRUE(AllGone());
    ASSERT_TRUE(Start(params));
    // The port found on the first start is kept for the next start.
    EXPECT_EQ(engine_.SocksPort(), socksPort);
}

TEST_F(TunnelEngineTest, StartingTwiceLeavesNoHelperOfTheFirstChain) {
    InstallAll();
    ConnectAnswer params = Node();
    params.bridge.push_back(Obfs(9, L"b"));
    params.bridgeHost = L"127.0.0.31";
    ASSERT_TRUE(Start(params));
    std::vector<int> first;
    for (const wchar_t* helper : {names::kTunnel, names::kSocksClient, names::kHttpProxy}) {
        ASSERT_EQ(Running(helper).size(), 1u);
        first.push_back(Running(helper)[0]);
    }
    stages_.Clear();
    // A second Start on a running chain replaces every helper: each ends up as one process whose
    // id is not among the first chain's ids.
    ASSERT_TRUE(Start(params));
    for (const wchar_t* helper : {names::kTunnel, names::kSocksClient, names::kHttpProxy}) {
        // The first chain's helpers may take a moment to exit, so each count is waited for.
        EXPECT_TRUE(engine_test::WaitUntil([&] { return Running(helper).size() == 1u; }));
        std::vector<int> now = Running(helper);
        EXPECT_TRUE(now.size() == 1u &&
                    std::find(first.begin(), first.end(), now[0]) == first.end());
    }
    EXPECT_EQ(stages_.Stages(), kChainUp);  // the first chain's helpers ending is no failure
}

TEST_F(TunnelEngineTest, AChainReplacedByOneThatFailsLeavesTheSystemProxyDirect) {
    InstallAll();
    ConnectAnswer params = Node();
    ASSERT_TRUE(Start(params));
    ASSERT_NE(platform::QueryProxyServer(L""), L"");
    // Removing the HTTP proxy copy makes the second start fail at that helper.
    std::filesystem::remove(Helper(names::kHttpProxy));
    stages_.Clear();
    EXPECT_FALSE(Start(params));
    EXPECT_EQ(stages_.Stages(), (std::vector<ReportedStage>{S(2), S(3), S(4), S(6, 1002)}));
    // The failed restart must not leave the system proxy pointing at the replaced chain's port.
    ExpectDirect();
}

// A proxy set by someone else survives a Stop that had no chain to stop, and no stage is reported.
TEST_F(TunnelEngineTest, StopWithoutAChainLeavesTheSystemProxyAlone) {
    ASSERT_EQ(platform::SetFixedProxy(L"127.0.0.1:3128", kLan, true), 1);
    EXPECT_TRUE(engine_.Stop());
    EXPECT_EQ(platform::QueryProxyServer(L""), L"127.0.0.1:3128");
    // Restores the direct setting for the tests that follow.
    platform::SetFixedProxy(L"", kLan, false);
    EXPECT_TRUE(stages_.Stages().empty());
}

}  // namespace
