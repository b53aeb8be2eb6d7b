/*
 * Drives RunServerListWorker against recording fakes and checks three things: the order of its
 * steps, what it leaves in SessionValues and the BestNodeQueue, and how it reports failures.
 * FakeListSteps, FakeService and FakeAccount all write into one CallLog, so a test compares the
 * full interleaving of status keys and calls. CatalogueLoadDue is tested on its own as the rule
 * deciding whether a load may run. OnNodeMeasured is tested against a recorder of the two
 * node-view callbacks. One test holds an old catalogue snapshot across a reload to show it keeps
 * its nodes.
 */
#include "main/server_list_worker.h"

#include <gtest/gtest.h>

#include "session_fakes.h"

namespace {

using session_test::CallLog;
using session_test::FakeAccount;
using session_test::FakeService;
using session_test::Node;
using Log = std::vector<std::wstring>;

// One server with two nodes, which a successful run turns into the "show 2" and "measure 2"
// entries.
constexpr char kTwoNodes[] =
    "<root><list><server type=\"overseas\" name=\"Japan\" code=\"jp\">"
    "<node ip=\"127.0.0.2\" name=\"Tokyo\"/><node ip=\"127.0.0.3\" name=\"Osaka\"/>"
    "</server></list></root>";

class FakeListSteps : public ServerListSteps {
public:
    explicit FakeListSteps(CallLog& log) : log_(log) {}
    // The worker reads its clock from tick, so a test moves time by changing that field.
    uint32_t TickCount() override { return tick; }
    void SetStatus(const wchar_t* key) override { log_.Add(key); }
    void WaitForEarlierProbes() override { log_.Add(L"wait probes"); }
    void ShowCatalogue(const CatalogueSnapshot& catalogue) override {
        log_.Add(L"show " + std::to_wstring(catalogue->nodes.size()));
    }
    void MeasureCatalogue(const CatalogueSnapshot& catalogue) override {
        log_.Add(L"measure " + std::to_wstring(catalogue->nodes.size()));
    }
    uint32_t tick = 1000;

private:
    CallLog& log_;
};

struct ListRig {
    CallLog log;
    FakeListSteps steps{log};
    FakeService service{log};
    FakeAccount account{log};
    SessionValues session;
    BestNodeQueue bestNodes;
    // A test may call Run again on the same rig to see how the load tick stored by the first run
    // affects the second.
    bool Run() { return RunServerListWorker(steps, service, account, session, bestNodes); }
};

TEST(ServerListWorker, LoadsPublishesShowsAndMeasuresTheCatalogue) {
    ListRig rig;
    rig.service.serverList = kTwoNodes;
    // The selection, the bridge and the best-node offer set here must all be cleared by a
    // successful load.
    rig.session.SetSelectedNode(Node(L"10.0.0.1"));
    rig.session.SetSelectedBridge(Node(L"10.0.0.9"));
    rig.bestNodes.Offer(Node(L"10.0.0.1"));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.log.Entries(),
              (Log{L"IDS_LOAD_SERVER", L"wait probes", L"server list", L"IDS_PING_SERVER",
                   L"show 2", L"measure 2", L"IDS_LOAD_FINISH"}));
    EXPECT_EQ(rig.session.Catalogue()->nodes.size(), 2u);
    // The stored load tick is the fake's tick at the time of the run.
    EXPECT_EQ(rig.session.serverListTick, 1000u);
    EXPECT_FALSE(rig.session.SelectedNode());
    EXPECT_FALSE(rig.session.SelectedBridge());
    EXPECT_TRUE(rig.bestNodes.Empty());
}

TEST(ServerListWorker, AFailedOrUnusableAnswerSaysSoAndLeavesTheClientUsable) {
    struct Case {
        bool requestOk;
        const char* answer;
        const wchar_t* status;
    };
    // A failed request and two answers with no usable list must each end on their own status key
    // and store no load tick.
    const Case cases[] = {
        {false, kTwoNodes, L"IDS_LOAD_SERVER_FAILED"},
        {true, "<root/>", L"IDS_PARSE_SERVER_ERROR"},
        {true, "<root><list>", L"IDS_PARSE_SERVER_ERROR"},
    };
    for (const Case& c : cases) {
        ListRig rig;
        rig.service.serverListOk = c.requestOk;
        rig.service.serverList = c.answer;
        EXPECT_FALSE(rig.Run());
        EXPECT_EQ(rig.log.Entries().back(), c.status);
        EXPECT_EQ(rig.session.serverListTick, 0u);
        // The next attempt is not held back by the five-minute rule.
        EXPECT_TRUE(CatalogueLoadDue(false, rig.session.Catalogue(), 1001, 0));
    }
}

TEST(ServerListWorker, LoadsAtMostOnceInFiveMinutesAndNeverWhileConnected) {
    auto loaded = std::make_shared<NodeCatalogue>();
    loaded->nodes[L"127.0.0.2"] = Node(L"127.0.0.2");
    const CatalogueSnapshot withNodes = loaded;
    const CatalogueSnapshot empty = std::make_shared<const NodeCatalogue>();
    struct Case {
        bool connected;
        CatalogueSnapshot catalogue;
        uint32_t now;
        uint32_t last;
        bool due;
    };
    // Traced: 300010 − 10 = 300000 is due, while 300009 − 10 = 299990 is not. In the wrap case, 5
    // − 0xFFFFFFF0 in uint32 arithmetic is 21, far below the limit, so it is not due. Either
    // connected case is never due.
    const Case cases[] = {
        {false, nullptr, 5, 0, true},
        {false, empty, 5, 3, true},
        {false, withNodes, 300000 + 9, 10, false},
        {false, withNodes, 300000 + 10, 10, true},
        {false, withNodes, 5, 0xFFFFFFF0u, false},  // across the tick count's wrap
        {true, nullptr, 5, 0, false},
        {true, withNodes, 900000, 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatalogueLoadDue(c.connected, c.catalogue, c.now, c.last), c.due)
            << c.connected << " " << c.now << " " << c.last;
    }
    ListRig rig;
    rig.service.serverList = kTwoNodes;
    ASSERT_TRUE(rig.Run());
    // Only 1000 later the second run is refused. The log still holds just the seven entries of the
    // first run, so the refused run logs nothing.
    rig.steps.tick += 1000;
    EXPECT_FALSE(rig.Run());
    EXPECT_EQ(rig.log.Entries().size(), 7u);
}

TEST(ServerListWorker, AReloadNeverFreesTheNodesSomeoneStillHolds) {
    ListRig rig;
    rig.service.serverList = kTwoNodes;
    ASSERT_TRUE(rig.Run());
    const CatalogueSnapshot held = rig.session.Catalogue();
    // Adding 400000 passes the 300000 limit, so the second run does load, and its answer then
    // fails to parse.
    rig.steps.tick += 400000;
    rig.service.serverList = "<root/>";
    EXPECT_FALSE(rig.Run());
    EXPECT_TRUE(rig.session.Catalogue()->nodes.empty());
    EXPECT_EQ(held->nodes.at(L"127.0.0.2").name, L"Tokyo");
}

class RecordingNodeViews : public MeasuredNodeViews {
public:
    void UpdateNodeRow(const NodeRecord& node) override { rows.push_back(node.ip); }
    void ShowBestNode(const NodeRecord& node) override { best.push_back(node.ip); }
    std::vector<std::wstring> rows;
    std::vector<std::wstring> best;
};

TEST(ServerListWorker, MeasuredNodesKeepTheirDelayAndFeedTheBestPick) {
    SessionValues session;
    auto catalogue = std::make_shared<NodeCatalogue>();
    catalogue->nodes[L"127.0.0.2"] = Node(L"127.0.0.2", L"overseas", -1);
    catalogue->nodes[L"127.0.0.3"] = Node(L"127.0.0.3", L"overseas", -1);
    session.PublishCatalogue(catalogue);
    BestNodeQueue queue;
    RecordingNodeViews views;
    // Both measurements update a row, but only the first is shown as best; the second, slower node
    // is not.
    OnNodeMeasured(Node(L"127.0.0.2", L"overseas", 30), session, queue, views);
    OnNodeMeasured(Node(L"127.0.0.3", L"overseas", 90), session, queue, views);
    EXPECT_EQ(views.rows, (std::vector<std::wstring>{L"127.0.0.2", L"127.0.0.3"}));
    EXPECT_EQ(views.best, (std::vector<std::wstring>{L"127.0.0.2"}));
    // The session returns the measured delay, while the catalogue object that was published still
    // holds −1.
    EXPECT_EQ(session.FindNode(L"127.0.0.3")->delay, 90);
    EXPECT_EQ(catalogue->nodes.at(L"127.0.0.3").delay, -1);  // the snapshot stays as loaded
}

}  // namespace
