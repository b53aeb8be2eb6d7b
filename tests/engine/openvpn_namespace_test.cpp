// Safe mode end to end: the engine, the real OpenVPN and tunnel programs and a real OpenVPN
// service in network namespaces of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "vpn_module_folder.h"
#include "vpn_namespaces.h"

namespace {

using engine_test::VpnModuleFolder;
using engine_test::VpnNamespaces;

// Holds the runner's report, read from its output lines keyed start, stage, probe and left.
struct RunResult {
    std::string output;
    bool started = false;
    std::vector<std::pair<int, long>> stages;  // stage, detail
    std::vector<int> probes;
    std::vector<long> left;  // helpers, tun devices, threads, descriptors

    // Matches stage and detail exactly; detail defaults to 0.
    bool Saw(int stage, long detail = 0) const {
        return std::find(stages.begin(), stages.end(), std::make_pair(stage, detail)) !=
               stages.end();
    }
    // Position of the stage's first report.
    size_t First(int stage) const {
        // Returns stages.size() when the stage never came, so an absent stage sorts after every
        // reported one.
        for (size_t i = 0; i < stages.size(); ++i) {
            if (stages[i].first == stage) {
                return i;
            }
        }
        return stages.size();
    }
};

RunResult Parse(const std::string& output) {
    RunResult result;
    result.output = output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        // The first word picks the field, and lines with other words are ignored. A start line
        // without a number leaves started false, and a probe line without one records -1.
        fields >> key;
        if (key == "start") {
            int ok = 0;
            fields >> ok;
            result.started = ok == 1;
        } else if (key == "stage") {
            int stage = 0;
            long detail = 0;
            fields >> stage >> detail;
            result.stages.emplace_back(stage, detail);
        } else if (key == "probe") {
            int rtt = -1;
            fields >> rtt;
            result.probes.push_back(rtt);
        } else if (key == "left") {
            // Every number on the left line is kept, in order.
            for (long value; fields >> value;) {
                result.left.push_back(value);
            }
        }
    }
    return result;
}

void PlacePrograms(const VpnModuleFolder& folder, const VpnNamespaces& namespaces) {
    // Copies the installed OpenVPN and ss-tunnel programs, the configuration and the service's CA
    // certificate into the module folder, under the same names the fake programs use in the other
    // engine tests.
    folder.Place("/usr/sbin/openvpn", "ovpn");
    folder.Place("/usr/bin/ss-tunnel", "obscure/tunnel");
    folder.Place(OVPN_DAT_PATH, "ovpn.dat");
    folder.Place(namespaces.CaCertificate(), "ovpn-ca.crt");
}

std::vector<std::string> RunnerArguments(const VpnModuleFolder& folder,
                                         const std::vector<std::string>& extra) {
    // Connection settings go as key=value arguments: the module path ends with a slash, the
    // address, port and credentials are the namespace service's, and wait is 20000. The test's own
    // extras follow.
    std::vector<std::string> argv = {
        VPN_RUNNER_PATH,
        "module=" + folder.Path().string() + "/",
        "temp=" + WideToUtf8(folder.Temp()),
        std::string("host=") + VpnNamespaces::kServerAddress,
        "port=" + std::to_string(VpnNamespaces::kVpnPort),
        std::string("user=") + VpnNamespaces::kUser,
        std::string("password=") + VpnNamespaces::kPassword,
        "wait=20000",
    };
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

void ExpectNothingLeft(const RunResult& run) {
    EXPECT_EQ(run.left, (std::vector<long>{0, 0, 0, 0}))
        << "helpers, tun devices, threads, descriptors left after Stop";
}

class OpenVpnNamespaceTest : public ::testing::Test {
protected:
    // The namespaces and their OpenVPN service are built once for the whole suite and shared by
    // its tests, while each test gets its own module folder.
    static void SetUpTestSuite() { service = std::make_unique<VpnNamespaces>(); }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override {
        // A service that failed to come up makes each test skip rather than fail.
        if (!service->Problem().empty()) {
            GTEST_SKIP() << "no namespace OpenVPN service: " << service->Problem();
        }
        PlacePrograms(module, *service);
    }

    RunResult Connect(const std::vector<std::string>& extra) const {
        RunResult result = Parse(service->RunInClient(RunnerArguments(module, extra)));
        // Printed so that the runner's report shows up in the test log.
        std::printf("%s", result.output.c_str());
        return result;
    }

    static std::vector<std::string> Confuse() {
        return {"proto=tcp",
                "confuse-port=" + std::to_string(VpnNamespaces::kConfusePort),
                std::string("confuse-key=") + VpnNamespaces::kConfuseKey,
                std::string("confuse-method=") + VpnNamespaces::kConfuseMethod,
                "forward=127.0.0.1:" + std::to_string(VpnNamespaces::kVpnPort),
                std::string("probe=") + VpnNamespaces::kTcpTunnelServer};
    }

    void ExpectConnectedAndClean(const RunResult& run) const {
        EXPECT_TRUE(run.started);
        // Stages 2 to 5 must all arrive, with 2 before 3 and both 3 and 4 before 5, and there must
        // be no failure report with detail 0 or 1.
        for (int stage : {2, 3, 4, 5}) {
            EXPECT_TRUE(run.Saw(stage)) << "stage " << stage << "\n" << module.Read("VpnLog.txt");
        }
        EXPECT_LT(run.First(2), run.First(3));
        EXPECT_LT(run.First(3), run.First(5));
        EXPECT_LT(run.First(4), run.First(5));
        EXPECT_FALSE(run.Saw(6, 0) || run.Saw(6, 1));
        ASSERT_FALSE(run.probes.empty());
        // Every probe through the tunnel must have had an answer.
        for (int rtt : run.probes) {
            EXPECT_GE(rtt, 0) << "no answer through the tunnel";
        }
        ExpectNothingLeft(run);
        std::string log = module.Read("VpnLog.txt");
        EXPECT_NE(log.find("Initialization Sequence Completed"), std::string::npos);
        // Neither the password nor the user name may appear in OpenVPN's log. The excerpt around a
        // match, starting 200 characters before it, is built only when the expectation fails.
        for (const std::string secret : {"s3cret", VpnNamespaces::kUser}) {
            size_t at = log.find(secret);
            EXPECT_EQ(at, std::string::npos) << log.substr(at < 200 ? 0 : at - 200, 300);
        }
    }

    static std::unique_ptr<VpnNamespaces> service;
    VpnModuleFolder module;
};

std::unique_ptr<VpnNamespaces> OpenVpnNamespaceTest::service;

TEST_F(OpenVpnNamespaceTest, ConnectsOverUdpAndCarriesTraffic) {
    // A plain UDP connection, probed through the UDP server on the far side of the tunnel.
    RunResult run = Connect({"proto=udp", std::string("probe=") + VpnNamespaces::kUdpTunnelServer});
    ExpectConnectedAndClean(run);
}

TEST_F(OpenVpnNamespaceTest, ConnectsThroughTheConfuseTunnel) {
    ExpectConnectedAndClean(Connect(Confuse()));
    // The confuse tunnel program left a log of its own.
    EXPECT_FALSE(module.Read("ObfLog.txt").empty());
}

TEST_F(OpenVpnNamespaceTest, ConnectsThroughBridgeAndConfuseTunnels) {
    std::vector<std::string> extra = Confuse();
    // The bridge settings are added to the confuse ones, so traffic passes through both tunnels.
    extra.insert(extra.end(), {std::string("bridge-host=") + VpnNamespaces::kBridgeAddress,
                               "bridge-port=" + std::to_string(VpnNamespaces::kBridgePort),
                               std::string("bridge-key=") + VpnNamespaces::kBridgeKey,
                               std::string("bridge-method=") + VpnNamespaces::kBridgeMethod});
    ExpectConnectedAndClean(Connect(extra));
}

// Where systemd runs, OpenVPN would ask systemd-ask-password and never its console; the
// management interface answers instead.
TEST_F(OpenVpnNamespaceTest, ConnectsWhereSystemdWouldAskForTheCredentials) {
    ExpectConnectedAndClean(Connect({"proto=udp", "systemd-desktop=1",
                                     std::string("probe=") + VpnNamespaces::kUdpTunnelServer}));
}

TEST_F(OpenVpnNamespaceTest, WrongPasswordEndsWithAuthenticationFailed) {
    std::vector<std::string> argv = {"proto=udp"};
    // The full argument list is built and only its password entry is replaced, so everything else
    // is as in a good run.
    RunResult run = Parse(service->RunInClient([&] {
        std::vector<std::string> all = RunnerArguments(module, argv);
        for (std::string& value : all) {
            if (value.starts_with("password=")) {
                value = "password=wrong";
            }
        }
        return all;
    }()));
    EXPECT_TRUE(run.Saw(2));
    // Failure detail 1 is expected, and stage 5 never comes.
    EXPECT_TRUE(run.Saw(6, 1)) << run.output;
    EXPECT_FALSE(run.Saw(5));
    ExpectNothingLeft(run);
}

TEST_F(OpenVpnNamespaceTest, OpenVpnEndedWhileConnectedIsStartedAgain) {
    RunResult run = Connect(
        {"proto=udp", "kill-openvpn=1", std::string("probe=") + VpnNamespaces::kUdpTunnelServer});
    // Stage 5 is reported twice and a probe follows each, so the restarted OpenVPN must carry
    // traffic too.
    EXPECT_EQ(std::count(run.stages.begin(), run.stages.end(), std::make_pair(5, 0L)), 2);
    EXPECT_EQ(run.probes.size(), 2u);
    for (int rtt : run.probes) {
        EXPECT_GE(rtt, 0);
    }
    ExpectNothingLeft(run);
}

// A measurement rather than a check (run with --gtest_also_run_disabled_tests): the stage
// times and the client's CPU time while connected and idle for 30 s.
TEST_F(OpenVpnNamespaceTest, DISABLED_IdleWhileConnected) {
    RunResult run = Connect({"proto=udp", "idle=30"});
    EXPECT_TRUE(run.Saw(5));
}

TEST_F(OpenVpnNamespaceTest, StopWhileOpenVpnAsksForCredentials) {
    // The runner stops the engine at stage 2, while OpenVPN is still waiting for the credentials.
    RunResult run = Connect({"proto=udp", "stop-at=2"});
    EXPECT_TRUE(run.Saw(2));
    ExpectNothingLeft(run);
}

TEST_F(OpenVpnNamespaceTest, MissingConfigurationFileFails) {
    // Without its configuration, OpenVPN fails with detail 0, and its own error appears in the
    // log.
    std::filesystem::remove(module.Path() / "ovpn.dat");
    RunResult run = Connect({"proto=udp"});
    EXPECT_TRUE(run.Saw(6, 0));
    EXPECT_NE(module.Read("VpnLog.txt").find("Error opening configuration file"),
              std::string::npos);
    ExpectNothingLeft(run);
}

// The service going away while connected leaves the client to stop cleanly; and the test
// network itself leaves nothing behind.
TEST(OpenVpnNamespaceTeardownTest, ServerGoingAwayAndTeardownLeaveNothing) {
    std::vector<std::string> names;
    {
        // This service belongs to the test alone, so stopping its servers affects no other test.
        // Its scope ends before the checks that no namespace is left behind.
        VpnNamespaces own;
        if (!own.Problem().empty()) {
            GTEST_SKIP() << "no namespace OpenVPN service: " << own.Problem();
        }
        names = own.Names();
        VpnModuleFolder folder;
        PlacePrograms(folder, own);
        RunResult run;
        std::thread client([&] {
            run = Parse(own.RunInClient(RunnerArguments(
                folder,
                {"proto=udp", "idle=6", std::string("probe=") + VpnNamespaces::kUdpTunnelServer})));
        });
        // The client idles for six seconds, so stopping the servers three seconds in takes the
        // service away while the client is connected.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        own.StopVpnServers();
        client.join();
        EXPECT_TRUE(run.Saw(5)) << run.output;
        ExpectNothingLeft(run);
    }
    std::string listed;
    platform::RunToEnd({"/usr/sbin/ip", "netns", "list"}, "", 1 << 16, listed);
    std::string links;
    platform::RunToEnd({"/usr/sbin/ip", "-o", "link"}, "", 1 << 20, links);
    for (const std::string& name : names) {
        // No namespace of the torn-down service may still be listed, nor any link whose name is
        // built from the first of them.
        EXPECT_EQ(listed.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(links.find("tvs" + names[0].substr(5)), std::string::npos);
}

}  // namespace
