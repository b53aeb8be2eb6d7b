// The whole client connects in fast mode with the real helpers, carries a page through the
// system proxy setting it made, and disconnects; and a helper that dies while connected ends
// the connection with 1005 and the system proxy back to direct.

#include <csignal>

#include "client_rig.h"
#include "main/status_messages.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_rows.h"
#include "platform/program_names.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_window.h"
#include "views/one_key_button.h"

namespace e2e {
namespace {

namespace names = platform::program_names;

// Polled every 100 ms, so the fetch waits about five seconds for the system proxy setting to
// appear.
constexpr int kProxyAttempts = 50;

// The proxy that the system setting names, and the page fetched through it. Runs off the UI
// thread, which the chain's stage messages need.
class Fetch {
public:
    void Start(int pagePort) {
        // [=] copies pagePort into the task, which outlives this call.
        result_ = std::async(std::launch::async, [=] {
            int proxyPort = 0;
            for (int attempt = 0; attempt < kProxyAttempts && proxyPort == 0; ++attempt) {
                proxyPort = SystemProxyPort();
                if (proxyPort == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            // A port of 0 means the setting never appeared; no fetch is tried and the page stays
            // empty.
            return std::make_pair(proxyPort,
                                  proxyPort == 0 ? "" : FetchThroughProxy(proxyPort, pagePort));
        });
    }
    bool Done() const {
        // valid() guards a Fetch that was never started, and wait_for with zero checks readiness
        // without blocking the script's polling.
        return result_.valid() &&
               result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The proxy port and the page.
    std::pair<int, std::string> Result() { return result_.get(); }

private:
    std::future<std::pair<int, std::string>> result_;
};

// The window as a person sees it, for looking at (build/client-*.png).
void Snapshot(CMainDialog& dialog, const std::string& name) {
    SkinUI::Testing::GrabWindow(dialog.GetHWND(),
                                Utf8ToWide(TERVANE_BINARY_DIR "client-" + name + ".png"));
}

int OneKeyState(CMainDialog& dialog) {
    // -1 when the button is not found, a value none of the state checks accepts.
    auto* button = dialog.GetChild<COnyKeyButton>(100030);
    return button == nullptr ? -1 : button->GetState();
}

class ClientConnect : public ClientTest {};

TEST_F(ClientConnect, StartsUpConnectsToTheBestNodeCarriesAPageAndDisconnects) {
    CMainDialog dialog;
    const std::wstring finished = SkinUI::GetString(L"IDS_LOAD_FINISH");
    Fetch fetch;
    int proxyPort = 0;
    std::string page;
    std::optional<NodeRecord> connectedTo;
    Script(dialog)
        .Then(
            "catalogue loaded and a best node measured",
            [&] { return StatusText(dialog) == finished && BestNodeShown(dialog); },
            [&] {
                Snapshot(dialog, "ready");
                // The page view may be missing. Switching pages serves only the snapshot of the
                // node page, and the view is switched back before connecting.
                if (auto* pages = dialog.GetChild<CSkinPageView>(100)) {
                    pages->SetCurrentPage(102);
                    Snapshot(dialog, "nodes");
                    pages->SetCurrentPage(101);
                }
                EXPECT_EQ(dialog.GetMenu(), L"LoginedMainMenu.xml");
                EXPECT_EQ(OneKeyState(dialog), COnyKeyButton::kIdle);
                EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
                // The click changes the button's state at once, before any connection exists.
                EXPECT_EQ(OneKeyState(dialog), COnyKeyButton::kConnecting);
            })
        .Then(
            "connected", [&] { return dialog.Session().connected.load(); },
            [&] {
                EXPECT_EQ(OneKeyState(dialog), COnyKeyButton::kConnected);
                connectedTo = dialog.Session().ConnectionNode();
                Snapshot(dialog, "connected");
                // The page server's port; the fetch then runs beside the script while the UI keeps
                // processing.
                fetch.Start(page_->Port());
            })
        .Then(
            "the page fetched through the system proxy", [&] { return fetch.Done(); },
            [&] {
                std::tie(proxyPort, page) = fetch.Result();
                // A second click on the same button ends the connection.
                EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
            })
        .Then(
            "disconnected", [&] { return !dialog.Session().connected && OneKeyState(dialog) == 0; },
            [&] { dialog.EndDialog(IDOK); })
        .Run();
    // Results are checked after Run, outside the step actions.
    EXPECT_GT(proxyPort, 0);
    EXPECT_NE(page.find(kPageMarker), std::string::npos) << "through port " << proxyPort;
    ASSERT_TRUE(connectedTo);
    // Either catalogue node may be measured best, so both addresses are accepted.
    EXPECT_TRUE(connectedTo->ip == L"127.0.0.11" || connectedTo->ip == L"127.0.0.12");
    // Disconnecting must also have put the system proxy back to direct.
    EXPECT_TRUE(SystemProxyIsDirect());
}

TEST_F(ClientConnect, ConnectsToTheNodeChosenInTheList) {
    CMainDialog dialog;
    std::optional<NodeRecord> connectedTo;
    Script(dialog)
        .Then(
            "the node list shows the catalogue",
            [&] {
                auto* list = dialog.GetChild<CNetNodeListView>(200002);
                // The list must have finished filling with both catalogue nodes before a row is
                // picked.
                return list != nullptr && !list->IsFilling() && list->GetChildren().size() == 2 &&
                       BestNodeShown(dialog);
            },
            [&] {
                auto* list = dialog.GetChild<CNetNodeListView>(200002);
                CSkinView* frankfurt = nullptr;
                // Rows are matched by address, and the last match wins.
                for (CSkinView* row : list->GetChildren()) {
                    auto* nodeRow = dynamic_cast<CNodeListRow*>(row);
                    if (nodeRow != nullptr && nodeRow->Ip() == L"127.0.0.12") {
                        frankfurt = row;
                    }
                }
                ASSERT_NE(frankfurt, nullptr);
                // The dialog is sent the item-activated message directly, with the row cast to its
                // list-item base, so the connection follows the chosen row instead of the one-key
                // button.
                SendMessageW(dialog.GetHWND(), MSG_SKIN_ITEM_ACTIVATED, kNodeRowId,
                             reinterpret_cast<LPARAM>(dynamic_cast<CSkinListItem*>(frankfurt)));
            })
        .Then(
            "connected", [&] { return dialog.Session().connected.load(); },
            [&] {
                connectedTo = dialog.Session().ConnectionNode();
                SendMessageW(dialog.GetHWND(), WM_COMMAND, 100070, 0);
            })
        .Then(
            "disconnected", [&] { return !dialog.Session().connected && OneKeyState(dialog) == 0; },
            [&] { dialog.EndDialog(IDOK); })
        .Run();
    ASSERT_TRUE(connectedTo);
    EXPECT_EQ(connectedTo->ip, L"127.0.0.12");
    EXPECT_TRUE(SystemProxyIsDirect());
}

// "Connected but nothing passes" never stays silent: each helper of the chain, killed while
// connected, ends the connection with 1005 and the system proxy goes back to direct.
TEST_F(ClientConnect, AHelperKilledWhileConnectedEndsTheConnectionWith1005) {
    // Each helper gets its own fresh dialog and a full connect.
    for (const wchar_t* helper : {names::kSocksClient, names::kHttpProxy}) {
        SCOPED_TRACE(WideToUtf8(helper));
        CMainDialog dialog;
        Script(dialog)
            .Then(
                "a best node measured", [&] { return BestNodeShown(dialog); },
                [&] { SkinUI::Testing::ClickView(dialog.GetHWND(), 100030); })
            .Then(
                "connected and the system proxy set",
                [&] { return dialog.Session().connected && !SystemProxyIsDirect(); },
                [&] {
                    // Every process of the helper's binary is killed with SIGKILL, so none of them
                    // can clean up.
                    for (int pid : ProcessesOf(Helper(helper))) {
                        kill(pid, SIGKILL);
                    }
                })
            .Then(
                "the notice of 1005",
                [&] {
                    // The step ends only when the session is down and the notice view carries
                    // kStatusHelperKilled as its Code attribute.
                    CSkinView* action = dialog.GetChildById(100093);
                    return !dialog.Session().connected && action != nullptr &&
                           action->GetAttributeLong(L"Code") == kStatusHelperKilled;
                },
                [&] { dialog.EndDialog(IDOK); })
            .Run();
        EXPECT_TRUE(SystemProxyIsDirect());
        // Besides the proxy being direct, no helper process may be left running.
        EXPECT_TRUE(HelpersGone());
    }
}

}  // namespace
}  // namespace e2e
