// Pictures of the client's windows as they are drawn, in both languages, for a person to look
// at: the main window with filled group and node lists (and its private list), the bridge
// selector, the close and about dialogs. Written to <build>/shots/. Run under Xvfb
// (xvfb-run -a env QT_QPA_PLATFORM=xcb build/tests/views_tests --gtest_filter='Screenshots.*')
// to see them as on a desktop; offscreen works too.

#include <gtest/gtest.h>

#include <filesystem>

#include "nodes/views/bridge_selector.h"
#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_text.h"
#include "views/about_dialog.h"
#include "views/close_dialog.h"
#include "views/node_views_fixture.h"
#include "views/one_key_button.h"
#include "views/views_environment.h"

namespace {

namespace fs = std::filesystem;
using SkinUI::Testing::GrabWindow;
using SkinUI::Testing::RunOnUiThread;
using views_test::LayoutDialog;
using views_test::WhenReady;

// The pictures go into a directory under the build tree.
const fs::path kShots = fs::path(TERVANE_BINARY_DIR) / "shots";

// A catalogue like the service's: countries with several nodes each, measured.
std::shared_ptr<NodeCatalogue> ShowcaseCatalogue() {
    // Six groups of eight nodes each, 48 public nodes in all, plus three private nodes.
    auto catalogue = std::make_shared<NodeCatalogue>();
    const struct {
        const wchar_t* name;
        const wchar_t* type;
        const wchar_t* code;
    } groups[] = {{L"全部节点", L"all", L""},          {L"Deutschland", L"overseas", L"de"},
                  {L"日本 Japan", L"overseas", L"jp"}, {L"United States", L"overseas", L"us"},
                  {L"Singapore", L"overseas", L"sg"},  {L"Atlantis", L"overseas", L"qq"}};
    const wchar_t* cities[] = {L"Frankfurt 1", L"东京 Tokyo", L"Los Angeles", L"Singapore 2", L"",
                               L"Berlin",      L"大阪 Osaka", L"New York"};
    // The same eight delays repeat in every group by position. -1 is left as an unmeasured value
    // among the measured ones.
    const int32_t delays[] = {42, 180, 301, 1000, -1, 95, 650, 12};
    int index = 0;
    for (const auto& g : groups) {
        NodeGroup group{g.name, g.type, g.code, {}};
        for (int i = 0; i < 8; ++i, ++index) {
            NodeRecord node;
            node.ip = L"10.0." + std::to_wstring(index / 8) + L"." + std::to_wstring(i + 1);
            node.name = cities[i];
            node.comment = i % 3 == 0 ? L"Streaming · 游戏" : L"";
            node.code = g.code;
            node.type = g.type;
            // Multiplying by 37 spreads the loads: index 1 gives 37, index 2 gives 74, index 3
            // gives 11.
            node.load = (index * 37) % 100;
            node.index = index;
            node.bridgeable = i % 2 == 0;
            node.delay = delays[i];
            group.nodes.insert(node.ip);
            catalogue->nodes[node.ip] = node;
        }
        catalogue->groups.push_back(std::move(group));
    }
    for (int32_t expire : {7200, 3888000, -1}) {
        NodeRecord node;
        node.ip = L"10.9.0." + std::to_wstring(catalogue->privateNodes.size() + 1);
        node.name = L"私有 Private " + std::to_wstring(catalogue->privateNodes.size() + 1);
        node.comment = L"Hong Kong";
        node.expire = expire;
        node.type = L"private";
        catalogue->privateNodes.push_back(node);
    }
    return catalogue;
}

// For example, Shot("close", L"en") names close-en.png in the shots directory.
std::wstring Shot(const std::string& name, const std::wstring& language) {
    return (kShots / (name + "-" + SkinUI::UnicodeToUTF8(language) + ".png")).wstring();
}

void MainWindow(const std::wstring& language,
                const std::shared_ptr<const NodeCatalogue>& catalogue) {
    LayoutDialog dialog(L"MainDialog.xml", [&](LayoutDialog& d) {
        auto* groups = d.GetChild<CNetGroupListView>(200001);
        groups->FillGroups(catalogue);
        groups->AddPrivateGroup();
        d.GetChild<COnyKeyButton>(100030)->SetState(COnyKeyButton::kConnected);
        d.GetChild<COnyKeyButton>(100030)->ClockTick();
    });
    // `nodes` is set inside the first UI callback, 100 ms ahead. The WhenReady poll starts with no
    // delay, so its condition may run before that and must test for null.
    auto* nodes = static_cast<CNetNodeListView*>(nullptr);
    RunOnUiThread(
        [&] {
            EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot("main-home", language)));
            dialog.GetChild<CSkinPageView>(100)->SetCurrentPage(102);
            auto* groups = dialog.GetChild<CNetGroupListView>(200001);
            nodes = dialog.GetChild<CNetNodeListView>(200002);
            // Row 1 is the second group of the catalogue, Deutschland, since the group rows follow
            // the catalogue's order.
            views_test::ClickRow(*groups, *views_test::Rows(*groups).at(1));
        },
        100);
    WhenReady([&] { return nodes != nullptr && !nodes->IsFilling(); },
              [&] {
                  dialog.SyncWidgets();
                  EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot("main-nodes", language)));
                  auto* groups = dialog.GetChild<CNetGroupListView>(200001);
                  // The last row is the private group added by AddPrivateGroup.
                  views_test::ClickRow(*groups, *views_test::Rows(*groups).back());
                  // The inner WhenReady only queues a new poll, so the outer continuation returns
                  // at once. The dialog stays open until the inner continuation ends it.
                  WhenReady(
                      [&] { return !nodes->IsFilling(); },
                      [&] {
                          dialog.SyncWidgets();
                          EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot("main-private", language)));
                          dialog.EndDialog(IDOK);
                      });
              });
    // DoModal runs the message loop in which every queued step above executes.
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

void BridgeSelector(const std::wstring& language,
                    const std::shared_ptr<const NodeCatalogue>& catalogue) {
    // The selector is opened for the first node of the second group.
    const NodeRecord& node = *catalogue->NodesOf(catalogue->groups[1]).front();
    CBridgeSelector dialog(catalogue, node);
    RunOnUiThread(
        [&] {
            dialog.SyncWidgets();
            EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot("bridge-progress", language)));
        },
        0);
    WhenReady([&] { return dialog.CandidatesShown(); },
              [&] {
                  auto* nodes = dialog.GetChild<CBridgeNodeListView>(CBridgeSelector::kNodeList);
                  nodes->WaitForFill(10000);
                  std::map<std::wstring, int32_t> delays;
                  // Each next delay is delay * 3 % 1100 + 7: 30, 97, 298, 901, then 2703 % 1100 +
                  // 7 = 510. Every value stays below 1107.
                  int32_t delay = 30;
                  for (const auto& [ip, record] : catalogue->nodes) {
                      delays[ip] = delay;
                      delay = delay * 3 % 1100 + 7;
                  }
                  nodes->SetServiceDelays(delays);
                  for (const CNodeListRow* row : views_test::Rows(*nodes)) {
                      // Each row is refreshed so the delays just set show in the picture.
                      nodes->UpdateNodeDelay(row->Ip(), true);
                  }
                  auto* groups = dialog.GetChild<CBridgeGroupListView>(CBridgeSelector::kGroupList);
                  SkinUI::Testing::ClickView(dialog.GetHWND(), kBridgeRowId);
                  {
                      SkinUI::ViewTreeLock lock;
                      // SetChecked on a group row is done under the view-tree lock.
                      groups->SetChecked(views_test::Rows(*groups).at(1));
                  }
                  RunOnUiThread(
                      [&] {
                          dialog.SyncWidgets();
                          EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot("bridge-lists", language)));
                          // The selector ends with IDCANCEL, and its DoModal result is not
                          // checked.
                          dialog.EndDialog(IDCANCEL);
                      },
                      200);
              });
    dialog.DoModal();
}

// Works for any dialog that is default-constructible and has GetHWND, EndDialog and DoModal.
template <class Dialog>
void SmallDialog(const std::string& name, const std::wstring& language) {
    Dialog dialog;
    RunOnUiThread(
        [&] {
            EXPECT_TRUE(GrabWindow(dialog.GetHWND(), Shot(name, language)));
            dialog.EndDialog(IDOK);
        },
        100);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(Screenshots, MainWindowListsAndDialogsInBothLanguages) {
    // create_directories is no error when the directory already exists.
    fs::create_directories(kShots);
    const std::shared_ptr<const NodeCatalogue> catalogue = ShowcaseCatalogue();
    // Chinese is drawn first, then English, and English stays set at the end, so later tests see
    // English strings.
    for (const wchar_t* language : {L"zh_CN", L"en"}) {
        SkinUI::SetSkinLanguage(language);
        MainWindow(language, catalogue);
        BridgeSelector(language, catalogue);
        SmallDialog<CCloseDialog>("close", language);
        SmallDialog<CAboutDialog>("about", language);
    }
    SkinUI::SetSkinLanguage(L"en");
    // Seven names in two languages: all 14 files must exist after both passes.
    for (const char* name : {"main-home", "main-nodes", "main-private", "bridge-progress",
                             "bridge-lists", "close", "about"}) {
        for (const wchar_t* language : {L"zh_CN", L"en"}) {
            EXPECT_TRUE(fs::exists(Shot(name, language))) << name;
        }
    }
}

}  // namespace
