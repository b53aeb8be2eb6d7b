#include "nodes/best_node_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "nodes/node_selection.h"

namespace {

NodeRecord Node(const std::wstring& ip, int32_t delay, int32_t load = 10,
                const std::wstring& type = kGroupTypeOverseas) {
    NodeRecord node;
    node.ip = ip;
    node.name = L"node " + ip;
    node.delay = delay;
    node.load = load;
    node.type = type;
    return node;
}

TEST(BestNodeCandidate, NeedsOverseasAnAnswerAndLoadAtMost94) {
    struct Case {
        NodeRecord node;
        bool candidate;
    };
    const Case cases[] = {
        {Node(L"a", 40), true},
        {Node(L"a", 1, 94), true},
        {Node(L"a", 0), false},  // an echo that reported 0 ms
        {Node(L"a", -1), false},
        {Node(L"a", 40, 95), false},
        {Node(L"a", 40, 10, kGroupTypePrivate), false},
        {Node(L"a", 40, 10, kGroupTypeAll), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBestNodeCandidate(c.node), c.candidate)
            << "delay " << c.node.delay << " load " << c.node.load;
    }
}

TEST(BestNodeQueue, HoldsEachNodeOnceWithItsLatestDelay) {
    BestNodeQueue queue;
    queue.Offer(Node(L"10.0.0.1", 80));
    queue.Offer(Node(L"10.0.0.2", 60));
    queue.Offer(Node(L"10.0.0.1", 40));
    ASSERT_TRUE(queue.Top());
    EXPECT_EQ(queue.Top()->ip, L"10.0.0.1");
    EXPECT_EQ(queue.Top()->delay, 40);

    NodeCatalogue catalogue;
    NodeRecord taken;
    NodeRecord* first = queue.TakeBest(catalogue, taken);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ip, L"10.0.0.1");
    EXPECT_EQ(queue.TakeBest(catalogue, taken)->ip, L"10.0.0.2");
    EXPECT_EQ(queue.TakeBest(catalogue, taken), nullptr);  // 10.0.0.1 was held only once
}

TEST(BestNodeQueue, TakeBestPrefersTheCatalogueRecordAndEqualDelaysGoInOfferOrder) {
    NodeCatalogue catalogue;
    catalogue.nodes[L"10.0.0.2"] = Node(L"10.0.0.2", 30);
    BestNodeQueue queue;
    queue.Offer(Node(L"10.0.0.1", 30));
    queue.Offer(Node(L"10.0.0.2", 30));
    NodeRecord taken;
    NodeRecord* first = queue.TakeBest(catalogue, taken);
    EXPECT_EQ(first, &taken);
    EXPECT_EQ(first->ip, L"10.0.0.1");
    EXPECT_EQ(queue.TakeBest(catalogue, taken), &catalogue.nodes[L"10.0.0.2"]);
    queue.Offer(Node(L"10.0.0.3", 5));
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Top());
}

TEST(OfferMeasuredNode, ShowsTheTopOnlyWhenItIsAnotherNode) {
    BestNodeQueue queue;
    EXPECT_FALSE(OfferMeasuredNode(queue, Node(L"a", 50)));  // it is the top itself
    std::optional<NodeRecord> shown = OfferMeasuredNode(queue, Node(L"b", 90));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->ip, L"a");
    EXPECT_FALSE(OfferMeasuredNode(queue, Node(L"c", 10, 95)));  // not a candidate
    EXPECT_EQ(queue.Top()->ip, L"a");
}

TEST(ChooseConnectionNode, UserChoiceThenBestThenBestButOneThenNoUsableNode) {
    NodeCatalogue catalogue;
    catalogue.nodes[L"a"] = Node(L"a", 80);
    catalogue.nodes[L"b"] = Node(L"b", 20);
    NodeRecord privateNode = Node(L"p", 1, 0, kGroupTypePrivate);
    BestNodeQueue queue;
    for (const NodeRecord* node : {&catalogue.nodes[L"a"], &catalogue.nodes[L"b"], &privateNode}) {
        OfferMeasuredNode(queue, *node);
    }
    NodeRecord taken;
    int32_t status = 0;
    platform::Thread noWorker;
    EXPECT_EQ(ChooseConnectionNode(&privateNode, noWorker, queue, catalogue, taken, status),
              &privateNode);
    EXPECT_EQ(ChooseConnectionNode(nullptr, noWorker, queue, catalogue, taken, status),
              &catalogue.nodes[L"b"]);
    EXPECT_EQ(ChooseConnectionNode(nullptr, noWorker, queue, catalogue, taken, status),
              &catalogue.nodes[L"a"]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ChooseConnectionNode(nullptr, noWorker, queue, catalogue, taken, status), nullptr);
    EXPECT_EQ(status, kStatusNoUsableNode);
}

TEST(ChooseConnectionNode, WaitsForTheStartupWorkerBeforeTakingTheBest) {
    NodeCatalogue catalogue;
    BestNodeQueue queue;
    platform::Thread startup = platform::Thread::Start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        queue.Offer(Node(L"late", 30));
    });
    NodeRecord taken;
    int32_t status = 0;
    NodeRecord* node = ChooseConnectionNode(nullptr, startup, queue, catalogue, taken, status);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ip, L"late");
}

TEST(BestNodeQueue, ThousandNodesOfferedWhileTheConnectionWorkerTakes) {
    BestNodeQueue queue;
    NodeCatalogue catalogue;
    std::thread offers([&] {
        for (int i = 0; i < 1000; ++i) {
            queue.Offer(Node(L"10.0." + std::to_wstring(i / 250) + L"." + std::to_wstring(i % 250),
                             1 + (i * 7919) % 997));
        }
    });
    int taken = 0;
    NodeRecord copy;
    for (int i = 0; i < 300; ++i) {
        taken += queue.TakeBest(catalogue, copy) != nullptr ? 1 : 0;
    }
    offers.join();
    int32_t previous = 0;
    while (NodeRecord* node = queue.TakeBest(catalogue, copy)) {
        EXPECT_GE(node->delay, previous);  // drained best first
        previous = node->delay;
        ++taken;
    }
    EXPECT_EQ(taken, 1000);
}

}  // namespace
