// Restarts, refused starts and the stop of the OpenVPN mode.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "openvpn_test_support.h"

namespace {

using engine_test::OpenVpnEngineTest;
using engine_test::VpnOnly;
using engine_test::WaitUntil;
using engine_test::WithBridgeAndConfuse;
using engine_test::WithConfuse;
using Stage = engine_test::StageRecorder::Stage;

// Counts this process's threads, one entry per thread under /proc/self/task, so a start and stop
// can be compared with a baseline.
size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// While running, OpenVPN and the confuse tunnel come back with the same arguments whenever
// they end; the restarts are not new start attempts. After Stop nothing comes back.
TEST_F(OpenVpnEngineTest, RestartsEndedHelpersWithTheSameArguments) {
    PlaceFakes();
    // These scripts make each fake run end on its own, so the engine's restarts can be watched.
    module.Write("ovpn-script.txt", "sleep 100\nexit\n");
    module.Write("tunnel-script.txt", "sleep 100\nexit\n");
    ConnectAnswer params = WithConfuse(L"tcp");
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    // Three runs of each helper mean two restarts after the first start.
    ASSERT_TRUE(WaitForStarts("ovpn", 3));
    ASSERT_TRUE(WaitForStarts("tunnel", 3));
    // The start counters stay at 1, because restarts are not counted as starts.
    EXPECT_EQ(engine.VpnStarts(), 1);
    EXPECT_EQ(engine.ConfuseStarts(), 1);
    engine.Stop();
    // Stop resets OpenVPN's start counter.
    EXPECT_EQ(engine.VpnStarts(), 0);
    size_t vpnRuns = module.Lines("ovpn-args.txt").size();
    size_t tunnelRuns = module.Lines("tunnel-args.txt").size();
    // Counting the runs again after a 400 ms pause shows that nothing was started once Stop
    // returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(module.Lines("ovpn-args.txt").size(), vpnRuns);
    EXPECT_EQ(module.Lines("tunnel-args.txt").size(), tunnelRuns);
    for (const char* name : {"ovpn-args.txt", "tunnel-args.txt"}) {
        std::vector<std::string> lines = module.Lines(name);
        // Every run's line equals the first one, so each restart reused the arguments unchanged.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.front()),
                  static_cast<long>(lines.size()))
            << name;
    }
    EXPECT_TRUE(WaitUntil([&] { return module.RunningHelpers() == 0; }, 2000));
}

TEST_F(OpenVpnEngineTest, BridgeTunnelIsNotRestarted) {
    PlaceFakes();
    module.Write("tunnel-script.txt", "sleep 100\nexit\n");
    ConnectAnswer params = WithBridgeAndConfuse();
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    // Both tunnels log to the same file. Of the five lines waited for, only one starts with the
    // bridge server's address, so the confuse tunnel was restarted and the bridge tunnel was not.
    ASSERT_TRUE(WaitForStarts("tunnel", 5));
    engine.Stop();
    std::vector<std::string> lines = module.Lines("tunnel-args.txt");
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.starts_with("<-s><198.51.100.7>"); }),
              1);
}

// Describes one refused start. change spoils the otherwise valid answer or credentials, the two
// flags say which helper programs are placed, and stages lists the reports expected, in order.
struct RefusedCase {
    const char* name;
    std::function<void(ConnectAnswer&, std::wstring& user, std::wstring& password)> change;
    bool openVpnPlaced;
    bool tunnelPlaced;
    std::vector<Stage> stages;
};

// Each refused start reports why and leaves nothing running.
TEST_F(OpenVpnEngineTest, RefusedStartsReportWhy) {
    // This leaves everything as it is, for the cases that fail only through a missing program.
    auto same = [](ConnectAnswer&, std::wstring&, std::wstring&) {};
    const std::vector<RefusedCase> cases = {
        {"no user name",
         [](ConnectAnswer&, std::wstring& u, std::wstring&) { u.clear(); },
         true,
         true,
         {{6, 0}}},
        {"no password",
         [](ConnectAnswer&, std::wstring&, std::wstring& p) { p.clear(); },
         true,
         true,
         {{6, 0}}},
        {"password with a line end",
         [](ConnectAnswer&, std::wstring&, std::wstring& p) { p = L"pass\nsignal SIGTERM"; },
         true,
         true,
         {{6, 0}}},
        {"node secret cutting its argument short",
         [](ConnectAnswer& a, std::wstring&, std::wstring&) {
             // The value is built with an explicit length, so the NUL and the text after it stay
             // in it; an argument read up to the NUL would lose "--up".
             a.confuse.front().obfSecret = std::wstring(L"key\0--up", 9);
         },
         true,
         true,
         {{6, 0}}},
        {"no node address",
         [](ConnectAnswer& a, std::wstring&, std::wstring&) { a.host.clear(); },
         true,
         true,
         {{6, 0}}},
        {"no openvpn record",
         [](ConnectAnswer& a, std::wstring&, std::wstring&) { a.openvpn.clear(); },
         true,
         true,
         {{6, 0}}},
        {"bridge without its address",
         [](ConnectAnswer& a, std::wstring&, std::wstring&) { a.bridgeHost.clear(); },
         true,
         true,
         {{6, 0}}},
        {"tunnel program missing", same, true, false, {{6, 1000}}},
        // The failed start itself is reported as the redirector's error first.
        {"openvpn missing", same, false, true, {{6, 0}, {6, 1004}}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing both programs lets PlaceFakes's flags alone decide which exist. Removing the
        // argument file lets the check below show that OpenVPN never ran.
        std::filesystem::remove(module.Path() / "ovpn");
        std::filesystem::remove(module.Path() / "obscure/tunnel");
        std::filesystem::remove(module.Path() / "ovpn-args.txt");
        PlaceFakes(c.openVpnPlaced, c.tunnelPlaced);
        engine_test::StageRecorder recorder;
        // A fresh engine with its own recorder keeps each case's stage reports apart.
        OpenVpnEngine fresh(recorder);
        ConnectAnswer params = WithBridgeAndConfuse();
        std::wstring user = L"alice";
        std::wstring password = L"secret";
        c.change(params, user, password);
        EXPECT_FALSE(fresh.Start(&params, user, password));
        EXPECT_EQ(recorder.Stages(), c.stages);
        // Stop still succeeds after a refused start.
        EXPECT_TRUE(fresh.Stop());
        EXPECT_FALSE(std::filesystem::exists(module.Path() / "ovpn-args.txt"));
        EXPECT_TRUE(WaitUntil([&] { return module.RunningHelpers() == 0; }, 2000));
    }
    // The fixture's engine refuses a null answer with the same single report.
    EXPECT_FALSE(engine.Start(nullptr, L"alice", L"secret"));
    EXPECT_EQ(stages.Stages(), (std::vector<Stage>{{6, 0}}));
}

TEST_F(OpenVpnEngineTest, StopWithNothingRunningOnlyEndsByName) {
    PlaceFakes();
    // Stopping twice with nothing running succeeds both times and reports no stage.
    EXPECT_TRUE(engine.Stop());
    EXPECT_TRUE(engine.Stop());
    EXPECT_TRUE(stages.Stages().empty());
}

// Describes one way the fake OpenVPN behaves at stop: its script, whether it records the SIGTERM
// it receives, and the shortest time Stop may take.
struct StopCase {
    const char* name;
    std::string script;
    bool termSeen;
    int minimumMs;
};

// OpenVPN is asked to end first, so that it can take its routes back; one that does not end
// within two seconds is ended at once. Nothing of the connection is left afterwards.
TEST_F(OpenVpnEngineTest, StopAsksOpenVpnToEndFirstAndLeavesNothing) {
    // The 2000 ms minimum of the ignoring case is the two-second wait before a process that does
    // not end is ended at once.
    const std::vector<StopCase> cases = {
        {"connected", "note-term\nsay Initialization Sequence Completed\n", true, 0},
        {"at the credential prompt", "note-term\nsay Enter Auth Username:\nask\nask\n", true, 0},
        {"ignoring the request", "ignore-term\nsay Initialization Sequence Completed\n", false,
         2000},
    };
    PlaceFakes();
    ConnectAnswer params = WithConfuse(L"tcp");
    // A first run creates what lives as long as the client (the thread starting children).
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    engine.Stop();
    // Ended children are reaped in the background; count once they are.
    ASSERT_TRUE(WaitUntil([] { return engine_test::ChildCount(false) == 0; }));
    // The baselines are taken after the first run, so each case must return exactly to them.
    const size_t threads = ThreadCount();
    const size_t descriptors = engine_test::OpenDescriptorCount();
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(module.Path() / "ovpn-signals.txt");
        module.Write("ovpn-script.txt", c.script);
        engine_test::StageRecorder recorder;
        OpenVpnEngine fresh(recorder);
        ASSERT_TRUE(fresh.Start(&params, L"alice", L"secret"));
        // Waiting for a stage report makes Stop come only after the fake OpenVPN is running.
        ASSERT_TRUE(WaitUntil([&] { return !recorder.Stages().empty(); }));
        auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(fresh.Stop());
        auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
        EXPECT_GE(tookMs, c.minimumMs);
        EXPECT_LT(tookMs, 4000);
        // The signal file holds SIGTERM only when the script notes it, and the ignoring fake
        // writes nothing.
        EXPECT_EQ(module.Read("ovpn-signals.txt"), c.termSeen ? "SIGTERM\n" : "");
        EXPECT_TRUE(WaitUntil([] { return engine_test::ChildCount(false) == 0; }, 2000));
        EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threads; }, 2000));
        EXPECT_TRUE(
            WaitUntil([&] { return engine_test::OpenDescriptorCount() == descriptors; }, 2000));
    }
}

}  // namespace
