// The bridge selector against the simulator: candidates, the service's delays, choosing and
// confirming, and closing while the service does not answer.

#include "nodes/views/bridge_selector.h"

#include <gtest/gtest.h>

#include <thread>

#include "nodes/group_measurement.h"
#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/node_views_fixture.h"
#include "views/views_environment.h"

namespace {

using SkinUI::Testing::ClickView;
using SkinUI::Testing::RunOnUiThread;
using views_test::ChildColour;
using views_test::ChildText;
using views_test::Rows;
using views_test::WhenReady;

constexpr uint32_t kFillWaitMs = 20000;

class BridgeSelectorTest : public views_test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(sim_->Reset());  // forget the ServerList request
        }
    }
    void TearDown() override { SkinUI::Testing::AnswerMessageBoxes({}); }
    NodeRecord Berlin() const { return catalogue_->nodes.at(L"127.0.0.11"); }
};

TEST_F(BridgeSelectorTest, ListsOtherCountriesWithTheServiceDelaysAndConfirmsAChoice) {
    std::vector<SkinUI::Testing::MessageBoxSeen> boxes;
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        boxes.push_back(box);
        return IDOK;
    });
    CBridgeSelector dialog(catalogue_, Berlin());
    WhenReady([&] { return dialog.CandidatesShown(); },
              [&] {
                  EXPECT_FALSE(dialog.GetChildById(CBridgeSelector::kProgressPanel)->IsVisible());
                  EXPECT_TRUE(dialog.GetChildById(CBridgeSelector::kListPanel)->IsVisible());
                  EXPECT_EQ(dialog.GetChildById(CBridgeSelector::kNodeName)->GetText(), L"Berlin");
                  auto* groups = dialog.GetChild<CBridgeGroupListView>(CBridgeSelector::kGroupList);
                  auto* nodes = dialog.GetChild<CBridgeNodeListView>(CBridgeSelector::kNodeList);
                  ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
                  // Every group but Germany; bridgeable nodes of other countries by index.
                  EXPECT_EQ(Rows(*groups).size(), 3u);
                  const std::vector<CNodeListRow*> rows = Rows(*nodes);
                  ASSERT_EQ(rows.size(), 2u);
                  EXPECT_EQ(rows[0]->Ip(), L"127.0.0.14");
                  EXPECT_EQ(ChildText(*rows[0], kBridgeOwnDelay), L"--");
                  EXPECT_EQ(ChildText(*rows[0], kBridgeServiceDelay), L"700 ms");
                  EXPECT_EQ(ChildColour(*rows[0], kBridgeServiceDelay), L"ID_COLOR_RED");
                  EXPECT_EQ(ChildText(*rows[1], kBridgeServiceDelay), L"40 ms");

                  // Confirming without a choice says so and keeps the dialog.
                  EXPECT_TRUE(ClickView(dialog.GetHWND(), CBridgeSelector::kConfirmButton));
                  ASSERT_EQ(boxes.size(), 1u);
                  EXPECT_EQ(boxes[0].text, SkinUI::GetString(L"IDS_NOT_SELECT_BRIDGE_TEXT"));
                  EXPECT_EQ(boxes[0].caption, SkinUI::GetString(L"IDS_NOT_SELECT_BRIDGE_TITLE"));
                  EXPECT_EQ(boxes[0].style & MB_ICONERROR, MB_ICONERROR);
                  EXPECT_TRUE(dialog.IsWindowVisible());

                  // A measured bridge shows the client's own delay.
                  catalogue_->nodes.at(L"127.0.0.14").delay = 88;
                  nodes->UpdateNodeDelay(L"127.0.0.14", true);
                  EXPECT_EQ(ChildText(*rows[0], kBridgeOwnDelay), L"88 ms");

                  EXPECT_TRUE(ClickView(dialog.GetHWND(), kBridgeRowId));
                  EXPECT_EQ(dialog.GetChildById(CBridgeSelector::kBridgeName)->GetText(), L"Lost");
                  EXPECT_TRUE(ClickView(dialog.GetHWND(), CBridgeSelector::kConfirmButton));
              });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.ChosenBridge().has_value());
    EXPECT_EQ(dialog.ChosenBridge()->ip, L"127.0.0.14");
    EXPECT_EQ(boxes.size(), 1u);

    // The service was asked from the chosen node for every node of another country.
    const std::vector<test_support::SimRequest> requests = sim_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].path.find("ServerPing"), std::string::npos);
    EXPECT_NE(requests[0].body.find("remote=127.0.0.11"), std::string::npos) << requests[0].body;
    for (const char* host : {"127.0.0.13", "127.0.0.14", "127.0.0.15", "127.0.0.16"}) {
        EXPECT_NE(requests[0].body.find(host), std::string::npos) << host;
    }
    EXPECT_EQ(requests[0].body.find("127.0.0.12"), std::string::npos);
}

TEST_F(BridgeSelectorTest, SelectingAGroupShowsItsBridgesAndAServiceFailureShowsDashes) {
    test_support::SimInjection failure;
    failure.operation = "ServerPing";
    failure.status = 500;
    ASSERT_TRUE(sim_->Inject(failure));
    CBridgeSelector dialog(catalogue_, Berlin());
    WhenReady([&] { return dialog.CandidatesShown(); },
              [&] {
                  auto* groups = dialog.GetChild<CBridgeGroupListView>(CBridgeSelector::kGroupList);
                  auto* nodes = dialog.GetChild<CBridgeNodeListView>(CBridgeSelector::kNodeList);
                  ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
                  for (CNodeListRow* row : Rows(*nodes)) {
                      EXPECT_EQ(ChildText(*row, kBridgeServiceDelay), L"--");
                  }
                  // Japan: Tokyo only (Osaka is no bridge).
                  views_test::ClickRow(*groups, *Rows(*groups).at(2));
                  ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
                  const std::vector<CNodeListRow*> rows = Rows(*nodes);
                  ASSERT_EQ(rows.size(), 1u);
                  EXPECT_EQ(ChildText(*rows[0], kNodeName), L"Tokyo");
                  dialog.EndDialog(IDCANCEL);
              });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.ChosenBridge().has_value());
}

TEST_F(BridgeSelectorTest, ClosingWhileTheServiceHangsEndsAtOnceAndTheLateAnswerIsDropped) {
    constexpr int kAnswerDelayMs = 1500;
    test_support::SimInjection hang;
    hang.operation = "ServerPing";
    hang.delayMs = kAnswerDelayMs;
    ASSERT_TRUE(sim_->Inject(hang));
    {
        CBridgeSelector dialog(catalogue_, Berlin());
        RunOnUiThread([&] { dialog.HandleEndDialog(); }, 100);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.CandidatesShown());
    }
    // The worker ends after the answer; it must find the dialog gone (sanitizer builds check
    // that it touches nothing). Let it finish before the simulator is reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerDelayMs + 500));
    SkinUI::Testing::PumpEvents();
}

// One measurement at a time in the whole client: a second request waits for the first.
TEST_F(BridgeSelectorTest, OnlyOneGroupMeasurementRunsAtATime) {
    class HeldReceiver : public NodeDelayReceiver {
    public:
        void OnNodeDelay(const std::wstring&, ProbedNode*) override { release.Wait(10000); }
        platform::Event release{true, false};
    };
    auto held = std::make_shared<HeldReceiver>();
    std::shared_ptr<const NodeCatalogue> snapshot = catalogue_;
    // A TCP probe to a closed loopback port reports at once, and is then held in the receiver.
    ASSERT_TRUE(StartGroupMeasurement(snapshot, {L"127.0.0.11"}, held));
    EXPECT_TRUE(GroupMeasurementRunning());
    EXPECT_FALSE(StartGroupMeasurement(snapshot, {L"127.0.0.15"}, held));
    held->release.Set();
    auto waitForEnd = [] {
        for (int i = 0; i < 400 && GroupMeasurementRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return !GroupMeasurementRunning();
    };
    EXPECT_TRUE(waitForEnd());
    EXPECT_TRUE(StartGroupMeasurement(snapshot, {L"127.0.0.15"}, held));
    EXPECT_TRUE(waitForEnd());  // no worker left running when the test program ends
}

}  // namespace
