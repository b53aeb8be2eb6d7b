/*
 * Exercises the node latency probes: a single TCP connect probe, ProbeNode choosing TCP or ICMP
 * and storing the delay in the node, the ICMP echo probe on its own, and MeasureNodes running many
 * probes on other threads until WaitForNodeProbes sees them end. RecordingReceiver stands in for
 * the caller. It keeps every report and, when built to hold, blocks each probe thread inside its
 * report, so a test decides when batches may end. LoopbackSocket supplies one port that accepts
 * connections and one that refuses them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/measure_nodes.h"
#include "engine_test_support.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "support/loopback_socket.h"

namespace {

using test_support::LoopbackSocket;

// Keeps an exiting process alive a little after the libraries' statics are gone, when the
// exiting test asks. Registered before any of them exists, it runs after their destructors.
std::atomic<bool> lingerAtExit{false};
[[maybe_unused]] const bool lingerRegistered = [] {
    std::atexit([] {
        // Only the death test below sets the flag, so every other test exits without the pause.
        if (lingerAtExit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
    });
    return true;
}();

// Records every report; optionally holds each caller until released.
class RecordingReceiver : public NodeDelayReceiver {
public:
    // When hold is true, every OnNodeDelay waits in release_ until Release is called; otherwise
    // Wait returns at once. A single Release frees every held caller, which the batch test relies
    // on.
    explicit RecordingReceiver(bool hold = false) : release_(true, !hold) {}

    void OnNodeDelay(const std::wstring& host, ProbedNode* node) override {
        {
            std::lock_guard lock(mutex_);
            // The delay is copied at report time, so later changes to the node do not alter what
            // was recorded.
            reports_.push_back({host, node, node->delay.load()});
        }
        release_.Wait();
    }
    void Release() { release_.Set(); }

    struct Report {
        std::wstring host;
        ProbedNode* node;
        int32_t delay;
    };
    std::vector<Report> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Report> reports_;
    platform::Event release_;
};

ProbedNode TcpNode(const std::wstring& ip, uint16_t port, const std::wstring& pingHost = L"") {
    ProbedNode node;
    node.ip = ip;
    node.pingPort = port;
    node.pingHost = pingHost;
    return node;
}

TEST(TcpConnectProbe, ListenerAnswersClosedPortAndBadHostFail) {
    LoopbackSocket listener(true);
    LoopbackSocket refusing(false);
    ASSERT_NE(listener.Port(), 0);
    ASSERT_NE(refusing.Port(), 0);
    // A loopback connect takes less than a millisecond; it still counts as measured (0 would
    // read as "not measured" and the node could never be picked).
    int32_t delay = TcpConnectProbe(L"127.0.0.1", listener.Port());
    EXPECT_GE(delay, 1);
    EXPECT_LT(delay, 3000);
    // The refusing socket has a port but does not listen, so the connect is refused and the probe
    // gives -1, the same as for an unparsable or empty host.
    EXPECT_EQ(TcpConnectProbe(L"127.0.0.1", refusing.Port()), -1);
    EXPECT_EQ(TcpConnectProbe(L"not an address", listener.Port()), -1);
    EXPECT_EQ(TcpConnectProbe(L"", listener.Port()), -1);
}

TEST(ProbeNode, TcpProbeUsesPingHostAndStoresMinusOneOnFailure) {
    LoopbackSocket listener(true);
    LoopbackSocket refusing(false);
    RecordingReceiver receiver;
    // For a TCP probe, both the connect and the report use pingHost rather than the node's ip. The
    // ICMP test below differs, because its report carries the node's ip.
    ProbedNode viaHost = TcpNode(L"192.0.2.1", listener.Port(), L"127.0.0.1");
    ProbedNode refused = TcpNode(L"127.0.0.1", refusing.Port());
    // This is a stale value that a failed probe must overwrite with -1 while still reporting the
    // node.
    refused.delay = 77;
    ProbeNode(ProcessIcmpContext(), viaHost, &receiver);
    ProbeNode(ProcessIcmpContext(), refused, &receiver);
    auto reports = receiver.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].host, L"127.0.0.1");
    EXPECT_EQ(reports[0].node, &viaHost);
    EXPECT_GE(viaHost.delay, 1);
    EXPECT_EQ(reports[1].host, L"127.0.0.1");
    EXPECT_EQ(refused.delay, -1);
}

TEST(IcmpEchoProbe, LoopbackAnswersAndTheReportCarriesTheNodeAddress) {
    InitIcmp();
    if (!ProcessIcmpContext().IsComplete()) {
        GTEST_SKIP() << "neither a ping socket nor a raw ICMP socket can be opened here";
    }
    RecordingReceiver receiver;
    ProbedNode node;
    node.ip = L"198.51.100.7";  // never contacted: the probe goes to pingHost
    node.pingHost = L"127.0.0.1";
    ProbeNode(ProcessIcmpContext(), node, &receiver);
    auto reports = receiver.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].host, L"198.51.100.7");
    EXPECT_GE(node.delay, 1);
    EXPECT_LT(node.delay, 3000);

    ProbedNode unresolvable;
    unresolvable.ip = L"no-such-host.invalid";
    unresolvable.delay = 5;
    // A name that does not resolve makes the probe return false without a report, and it leaves
    // the node's earlier delay of 5 untouched.
    EXPECT_FALSE(IcmpEchoProbe(ProcessIcmpContext(), unresolvable, &receiver));
    EXPECT_EQ(receiver.Count(), 1u);
    EXPECT_EQ(unresolvable.delay, 5);
}

TEST(IcmpEchoProbe, IncompleteContextSendsNothing) {
    RecordingReceiver receiver;
    ProbedNode node;
    node.ip = L"127.0.0.1";
    EXPECT_FALSE(IcmpEchoProbe(IcmpContext{}, node, &receiver));
    EXPECT_EQ(receiver.Count(), 0u);
}

TEST(MeasureNodes, ReportsEveryNodeOnceWithItsOwnResult) {
    LoopbackSocket listener(true);
    LoopbackSocket refusing(false);
    std::vector<ProbedNode> nodes;
    for (int i = 0; i < 120; ++i) {
        // Even nodes use the listening port and odd ones the refusing port, so each node's
        // expected result follows from its index.
        nodes.push_back(TcpNode(L"127.0.0.1", i % 2 == 0 ? listener.Port() : refusing.Port()));
    }
    std::vector<ProbedNode*> list;
    for (ProbedNode& node : nodes) {
        list.push_back(&node);
    }
    RecordingReceiver receiver;
    MeasureNodes(list, &receiver, false);
    ASSERT_TRUE(WaitForNodeProbes(20000));
    auto reports = receiver.Reports();
    ASSERT_EQ(reports.size(), 120u);
    std::map<ProbedNode*, int> seen;
    for (const auto& report : reports) {
        // Counting per node pointer catches a node reported twice or a report carrying another
        // node's result; 120 distinct keys mean each node was reported exactly once.
        ++seen[report.node];
        EXPECT_EQ(report.host, report.node->ip);
    }
    EXPECT_EQ(seen.size(), 120u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_GE(nodes[i].delay, 0) << i;
        } else {
            EXPECT_EQ(nodes[i].delay, -1) << i;
        }
    }
}

TEST(MeasureNodes, StartsBatchesOfFiftyWaitingAtMostASecondForEach) {
    // Every probe is held in its report, so no batch ever ends by itself: the dispatcher must
    // give up waiting after a second before node 50 and again before node 100.
    LoopbackSocket listener(true);
    std::vector<ProbedNode> nodes(120, TcpNode(L"127.0.0.1", listener.Port()));
    std::vector<ProbedNode*> list;
    for (ProbedNode& node : nodes) {
        list.push_back(&node);
    }
    RecordingReceiver receiver(true);
    uint32_t start = platform::TickCount();
    MeasureNodes(list, &receiver, true);
    ASSERT_TRUE(engine_test::WaitUntil([&] { return receiver.Count() == 120; }, 20000));
    // Batches start at nodes 0, 50 and 100. Because the first two never end, two one-second waits
    // pass before the last batch starts, which gives about 2000 ms, with 10 ms of slack for tick
    // granularity.
    EXPECT_GE(platform::TickCount() - start, 1990u);
    EXPECT_FALSE(WaitForNodeProbes(0));
    receiver.Release();
    EXPECT_TRUE(WaitForNodeProbes(20000));
}

TEST(MeasureNodesDeathTest, ProbesStillRunningAtExitTouchNothingThatIsGone) {
    // The dispatcher starts the next batch while the process is already exiting.
    LoopbackSocket listener(true);
    // Inside the child, the nodes and the receiver are made with new and never deleted, so they
    // stay valid during exit. The held first batch keeps the dispatcher waiting, and exit comes
    // 200 ms in. The linger pause then lets the dispatcher start further batches after the static
    // destructors have run, and the child must still exit with code 0.
    EXPECT_EXIT(
        {
            auto* nodes = new std::vector<ProbedNode>(200, TcpNode(L"127.0.0.1", listener.Port()));
            std::vector<ProbedNode*> list;
            for (ProbedNode& node : *nodes) {
                list.push_back(&node);
            }
            auto* receiver = new RecordingReceiver(true);  // holds the first batch
            MeasureNodes(list, receiver, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lingerAtExit = true;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
