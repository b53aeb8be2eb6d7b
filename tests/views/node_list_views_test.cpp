// The group and node lists of the main window, filled from the simulator's catalogue.

#include <gtest/gtest.h>

#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/window_delay_receiver.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/node_views_fixture.h"
#include "views/views_environment.h"

namespace {

using SkinUI::Testing::RunOnUiThread;
using views_test::ChildColour;
using views_test::ChildText;
using views_test::LayoutDialog;
using views_test::Rows;

constexpr UINT kGroupList = 200001;
constexpr UINT kNodeList = 200002;
// This is an upper bound for WaitForFill. The fills run on a worker, and a fill of a thousand rows
// must also finish within it.
constexpr uint32_t kFillWaitMs = 20000;

using NodeListViewsTest = views_test::CatalogueTest;

TEST_F(NodeListViewsTest, GroupsNodesAndPrivateNodesShowWhatTheCatalogueHolds) {
    // FillGroups takes a const catalogue. The layout callback captures this const copy of the
    // fixture's pointer.
    std::shared_ptr<const NodeCatalogue> snapshot = catalogue_;
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        auto* groups = d.GetChild<CNetGroupListView>(kGroupList);
        groups->FillGroups(snapshot);
        groups->AddPrivateGroup();
    });
    RunOnUiThread([&] {
        auto* groups = dialog.GetChild<CNetGroupListView>(kGroupList);
        auto* nodes = dialog.GetChild<CNetNodeListView>(kNodeList);
        const std::vector<CNodeListRow*> groupRows = Rows(*groups);
        // Five rows: the four groups of the catalogue, in its order, plus the private group
        // appended by AddPrivateGroup.
        ASSERT_EQ(groupRows.size(), 5u);
        // A group with a code uses flag/<code>.png. The group with an empty code gets the ALL flag
        // and the IDS_ALL_Node caption instead of its own name. "qq" falls back to the neutral
        // flag, and the private row gets the rainbow flag with IDS_PRIVATE_NODE.
        const std::pair<const wchar_t*, std::wstring> looks[] = {
            {L"flag/de.png", L"Deutschland"},
            {L"flag/ALL.png", SkinUI::GetString(L"IDS_ALL_Node")},
            {L"flag/neutral.png", L"Atlantis"},
            {L"flag/jp.png", L"Japan"},
            {L"flag/rainbow.png", SkinUI::GetString(L"IDS_PRIVATE_NODE")},
        };
        for (size_t i = 0; i < groupRows.size(); ++i) {
            EXPECT_EQ(groupRows[i]->GetChildById(kGroupFlag)->GetImage(), looks[i].first) << i;
            EXPECT_EQ(ChildText(*groupRows[i], kGroupCaption), looks[i].second) << i;
            EXPECT_EQ(groupRows[i]->GetBkImage(), L"ListItem.png");
        }
        // The private row is told apart by the fixed id kPrivateGroupRowId, not by its position.
        EXPECT_EQ(groupRows[4]->GetId(), kPrivateGroupRowId);

        // The German group: rows in the answer's order, a nameless node under its address.
        views_test::ClickRow(*groups, *groupRows[0]);
        // Clicking a group shows its marker and hides the markers of the other rows.
        EXPECT_TRUE(groupRows[0]->GetChildById(kGroupMarker)->IsVisible());
        EXPECT_FALSE(groupRows[3]->GetChildById(kGroupMarker)->IsVisible());
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        std::vector<CNodeListRow*> rows = Rows(*nodes);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(ChildText(*rows[0], kNodeName), L"Berlin");
        EXPECT_EQ(ChildText(*rows[0], kNodeComment), L"Fast lane");
        // The node with an empty name shows its IP in the name column. Its load of 95 sets the
        // load bar's position.
        EXPECT_EQ(ChildText(*rows[1], kNodeName), L"127.0.0.12");
        EXPECT_EQ(FindView<CSkinProgress>(rows[1], kNodeLoad)->GetPos(), 95);
        // The column caption 200112 shows IDS_DELAY for a public group. Selecting the private
        // group below changes it.
        EXPECT_EQ(dialog.GetChildById(200112)->GetText(), SkinUI::GetString(L"IDS_DELAY"));

        // Delays shown as measured: the rule's edges.
        const std::tuple<int32_t, const wchar_t*, const wchar_t*> delays[] = {
            {300, L"300 ms", L"ID_COLOR_BLACK"},
            {1000, L"1000 ms", L"ID_COLOR_RED"},
            {0, L"--", L"ID_COLOR_BLACK"},
            {1500, L"--", L"ID_COLOR_RED"},
        };
        for (const auto& [delay, text, colour] : delays) {
            // The delay is changed in the shared catalogue. UpdateNodeDelay refreshes the existing
            // row for that IP, so rows[0] stays valid and shows the new value without a refill.
            catalogue_->nodes.at(L"127.0.0.11").delay = delay;
            nodes->UpdateNodeDelay(L"127.0.0.11", true);
            EXPECT_EQ(ChildText(*rows[0], kNodeDelay), text) << delay;
            EXPECT_EQ(ChildColour(*rows[0], kNodeDelay), colour) << delay;
        }
        // An IP without a row must leave every row as it is.
        nodes->UpdateNodeDelay(L"10.9.9.9", true);  // no row: ignored

        // The private group: remaining times, the address, other captions.
        views_test::ClickRow(*groups, *groupRows[4]);
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        rows = Rows(*nodes);
        // The three private nodes come from the simulator state. An expire of 7200 s shows as 2.00
        // hours (7200 / 3600), 3888000 s as 45.00 days (3888000 / 86400), and -60 as expired. The
        // 2-hour and expired rows are red, the 45-day row black.
        ASSERT_EQ(rows.size(), 3u);
        const std::wstring hour = SkinUI::GetString(L"IDS_HOUR");
        const std::wstring day = SkinUI::GetString(L"IDS_DAY");
        EXPECT_EQ(ChildText(*rows[0], kNodeDelay), L"2.00" + hour);
        EXPECT_EQ(ChildColour(*rows[0], kNodeDelay), L"ID_COLOR_RED");
        EXPECT_EQ(ChildText(*rows[1], kNodeDelay), L"45.00" + day);
        EXPECT_EQ(ChildColour(*rows[1], kNodeDelay), L"ID_COLOR_BLACK");
        EXPECT_EQ(ChildText(*rows[2], kNodeDelay), SkinUI::GetString(L"IDS_EXPIRED"));
        EXPECT_EQ(ChildColour(*rows[2], kNodeDelay), L"ID_COLOR_RED");
        // In a private row, the load column holds the node's address instead of a load bar.
        EXPECT_EQ(ChildText(*rows[0], kNodeLoad), L"127.0.0.21");
        EXPECT_EQ(dialog.GetChildById(200112)->GetText(),
                  SkinUI::GetString(L"IDS_DURATION_BALANCE2"));
        EXPECT_EQ(dialog.GetChildById(200113)->GetText(), SkinUI::GetString(L"IDS_PRIVATE_IP"));
        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(NodeListViewsTest, BuyButtonOpensThePackagePageInsteadOfSelecting) {
    std::shared_ptr<const NodeCatalogue> snapshot = catalogue_;
    UINT command = 0;
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        auto* groups = d.GetChild<CNetGroupListView>(kGroupList);
        groups->AddPrivateGroup();
    });
    // Records any WM_COMMAND the dialog receives while the test runs.
    dialog.map.AddHandle(WM_COMMAND, [&](CSkinMsgTarget&, WPARAM id, LPARAM) -> LRESULT {
        command = static_cast<UINT>(id);
        return 0;
    });
    RunOnUiThread([&] {
        auto* groups = dialog.GetChild<CNetGroupListView>(kGroupList);
        CNodeListRow* row = Rows(*groups).at(0);
        std::vector<CSkinView::Notice> notices;
        {
            // The view-tree lock covers both the walk over the row's children and the click, as
            // ClickRow holds it.
            SkinUI::ViewTreeLock lock;
            for (CSkinView* child : row->GetChildren()) {
                if (child->GetImage() == L"BuyButton.png") {
                    const SkinUI::Rect at = child->GetRect();
                    // The click lands 2 px inside the buy button's rectangle, so the hit test
                    // finds the button rather than the bare row.
                    row->OnClick({at.left + 2, at.top + 2}, notices);
                }
            }
        }
        // Exactly one notice carries kCommandPackagePage, and no group becomes selected: the click
        // on the button did not also select the row.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].wParam, kCommandPackagePage);
        EXPECT_EQ(groups->SelectedGroup(), CNodeGroupListView::kNoGroup);
        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST(NodeListViews, EmptyPrivateListShowsItsTip) {
    auto catalogue = std::make_shared<const NodeCatalogue>();
    LayoutDialog dialog(L"MainDialog.xml", nullptr);
    RunOnUiThread([&] {
        auto* nodes = dialog.GetChild<CNetNodeListView>(kNodeList);
        // The tip starts as the public-list text from the layout. After an empty private fill it
        // becomes IDS_USER_HOST_ISEMPTY. Any public fill restores the public text, even one for
        // group 0 of a catalogue without groups.
        EXPECT_EQ(nodes->GetAttribute(L"emptytips"), SkinUI::GetString(L"IDS_NOT_AVAILABLE_NODE"));
        nodes->FillPrivateNodes(catalogue);
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        EXPECT_EQ(nodes->GetItemCount(), 0);
        EXPECT_EQ(nodes->GetAttribute(L"emptytips"), SkinUI::GetString(L"IDS_USER_HOST_ISEMPTY"));
        nodes->FillPublicNodes(catalogue, 0);  // no such group: an empty list again
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        EXPECT_EQ(nodes->GetAttribute(L"emptytips"), SkinUI::GetString(L"IDS_NOT_AVAILABLE_NODE"));
        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

// A thousand nodes, a second fill over a running one, measurement results during a fill.
TEST(NodeListViews, LargeFillsSupersededFillsAndLateWorkers) {
    std::shared_ptr<NodeCatalogue> large = views_test::LargeCatalogue(1000);
    std::shared_ptr<NodeCatalogue> small = views_test::LargeCatalogue(3);
    LayoutDialog dialog(L"MainDialog.xml", nullptr);
    HWND window = nullptr;
    RunOnUiThread([&] {
        window = dialog.GetHWND();
        auto* nodes = dialog.GetChild<CNetNodeListView>(kNodeList);
        nodes->FillPublicNodes(large, 0);
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        ASSERT_EQ(nodes->GetItemCount(), 1000);
        // The last row being "Node 999" shows that all 1000 rows were added, in the catalogue's
        // order.
        EXPECT_EQ(ChildText(*Rows(*nodes).back(), kNodeName), L"Node 999");

        // While a fill is about to replace the rows, a measurement result waits for it; a
        // refresh of the service's own is shown at once.
        const std::wstring first = Rows(*nodes).front()->Ip();
        {
            // Holding the lock keeps the new fill from taking its first step: IsFilling is already
            // true while the old rows stay on screen.
            SkinUI::ViewTreeLock lock;  // holds the fill before its first step
            nodes->FillPublicNodes(large, 0);
            ASSERT_TRUE(nodes->IsFilling());
            large->nodes.at(first).delay = 120;
            // With true, the result waits for the pending fill, so the old row still shows "--".
            // With false, it is shown at once as 120 ms.
            nodes->UpdateNodeDelay(first, true);
            EXPECT_EQ(ChildText(*Rows(*nodes).front(), kNodeDelay), L"--");
            nodes->UpdateNodeDelay(first, false);
            EXPECT_EQ(ChildText(*Rows(*nodes).front(), kNodeDelay), L"120 ms");
        }

        // Clicked again while the big fill runs: only the last group's rows remain.
        nodes->FillPublicNodes(small, 0);
        ASSERT_TRUE(nodes->WaitForFill(kFillWaitMs));
        // Three rows means the thousand-row fill it superseded added none of its rows on top.
        EXPECT_EQ(nodes->GetItemCount(), 3);

        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // A probe result for the closed window is dropped.
    WindowDelayReceiver gone(window);
    gone.OnNodeDelay(L"127.1.0.1", &large->nodes.begin()->second);
}

TEST(NodeListViews, AFillWhoseListGoesEndsAtItsNextRow) {
    std::shared_ptr<NodeCatalogue> large = views_test::LargeCatalogue(1000);
    {
        // The dialog is destroyed at the end of this scope. EndDialog follows the start of a
        // 1000-node fill at once, so the worker most likely still runs then.
        LayoutDialog dialog(L"MainDialog.xml", nullptr);
        RunOnUiThread([&] {
            dialog.GetChild<CNetNodeListView>(kNodeList)->FillPublicNodes(large, 0);
            dialog.EndDialog(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }  // the list goes, most likely while its worker still fills it
    // The worker of the destroyed list must stop, so WaitForNodeListFills has to report true
    // within the bound.
    EXPECT_TRUE(WaitForNodeListFills(kFillWaitMs));
}

}  // namespace
