// The main window with the client's own account record and web API against tervane-sim, and
// a recording engine that reports the stages a fast-mode chain reports.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/paths.h"
#include "platform/tcp_server.h"
#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_window.h"
#include "skin_app_test.h"
#include "support/demo_account_seed.h"
#include "support/service_sim.h"
#include "window_rig.h"

namespace {

using session_test::CallLog;
using session_test::FakeDialogs;
using session_test::FakeEngines;
using test_support::ServiceSim;

// The simulator's starting state: the logged-in demo account with its billing values, one group
// with two loopback nodes, and the connect parameters. The tunnel entry checked later is built
// from this account's name and password.
constexpr char kState[] =
    "<account name=\"demo@tervane.test\" password=\"demo123\" activated=\"1\" session=\"S-9\" "
    "version=\"2.9\" username=\"vpn-demo\" vpnPassword=\"vpn-pass\" lastLogin=\"2026-12-01\" "
    "managedWeb=\"0\" billingType=\"1\" traffic=\"5368709120\" duration=\"2592000\" "
    "billingResult=\"0\"/>"
    "<serverlist><list><server type=\"overseas\" name=\"Deutschland\" code=\"de\">"
    "<node ip=\"127.0.0.11\" name=\"Berlin\" load=\"12\" pingPort=\"1\"/>"
    "<node ip=\"127.0.0.12\" name=\"Frankfurt\" load=\"48\" pingPort=\"1\"/>"
    "</server></list></serverlist>"
    "<connect><confuse obfProt=\"8389\" method=\"aes-256-cfb\" obfSecret=\"demo\"/></connect>";

// Reports the stages of a chain that comes up at once.
class StagingEngines : public FakeEngines {
public:
    // Made through makeEngines with the window's own stage receiver, so the stages it sends reach
    // the window's stage machine.
    StagingEngines(CallLog& log, ConnectStageReceiver& stages)
        : FakeEngines(log), stages_(stages) {}
    bool StartTunnel(std::shared_ptr<const ConnectAnswer> params, const std::wstring& account,
                     const std::wstring& password, bool usePac) override {
        FakeEngines::StartTunnel(params, account, password, usePac);
        // After logging the start as the base fake does, it sends stages 2 to 5 with code 0 in
        // order, which takes the session to connected.
        for (int32_t stage = 2; stage <= 5; ++stage) {
            stages_.SendConnectStage(stage, 0);
        }
        return true;
    }

private:
    ConnectStageReceiver& stages_;
};

class ClientSessionTest : public session_test::SkinAppTest {
protected:
    // The client's database points at `port` only (web server, domain and mailbox), marked
    // fresh, with the demo account logged in and the version check done.
    void Seed(int port) {
        // Both process paths point at the temporary folder, so the database seeded next is the one
        // the window reads.
        SetProcessPaths(folder_.WideFolder(), folder_.WideFolder());
        test_support::SeedLoggedInDemoAccount(port);
    }

    // The client's real parts, except that dialogs and engines are fakes writing to log_.
    MainDialogParts Parts() {
        MainDialogParts parts = ClientParts();
        auto dialogs = std::make_unique<FakeDialogs>(log_);
        parts.dialogs = std::move(dialogs);
        parts.makeEngines = [this](ConnectStageReceiver& stages) {
            return std::make_unique<StagingEngines>(log_, stages);
        };
        return parts;
    }

    // Runs `then` once `condition` holds, or after 750 failed retries, so a stuck step ends the
    // modal loop through the test's own checks instead of hanging. The dialog is captured by
    // reference and must outlive every pending retry.
    static void WhenTrue(CMainDialog& dialog, std::function<bool()> condition,
                         std::function<void()> then, int triesLeft = 750) {
        SkinUI::Testing::RunOnUiThread(
            [&dialog, condition, then, triesLeft] {
                if (condition() || triesLeft == 0) {
                    then();
                } else {
                    WhenTrue(dialog, condition, then, triesLeft - 1);
                }
            },
            20);
    }

    static std::vector<std::string> Paths(ServiceSim& sim) {
        std::vector<std::string> paths;
        for (const auto& request : sim.Requests()) {
            paths.push_back(request.path);
        }
        return paths;
    }

    static bool Has(const std::vector<std::string>& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    // The status view compared against IDS_LOAD_FINISH.
    std::wstring StatusText(CMainDialog& dialog) { return dialog.GetChildById(120603)->GetText(); }

    CallLog log_;
    test_support::TempFolder folder_;
};

TEST_F(ClientSessionTest, StartsUpConnectsToTheBestNodeAndDisconnects) {
    // Only a web listener is needed: the seeded database points the web server, domain and mailbox
    // at its port.
    ServiceSim sim(ServiceSim::HttpListener("web"), kState);
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Seed(sim.Port("web"));

    CMainDialog dialog(Parts());
    const std::wstring finished = SkinUI::GetString(L"IDS_LOAD_FINISH");
    bool ready = false;
    bool connected = false;
    // The callbacks chain the whole session inside DoModal's loop. They wait for loading to
    // finish, click to connect, wait for connected, click again, wait for disconnected, and then
    // end the dialog with IDOK.
    WhenTrue(
        dialog, [&] { return StatusText(dialog) == finished; },
        [&] {
            ready = StatusText(dialog) == finished;
            EXPECT_EQ(dialog.GetMenu(), L"LoginedMainMenu.xml");
            // Nothing listens on the nodes' probe port here, so no node is measured: the test
            // reports one measurement itself.
            std::optional<NodeRecord> node = dialog.Session().FindNode(L"127.0.0.11");
            ASSERT_TRUE(node);
            // The delay lets the window count this node as measured. SendMessageW is synchronous,
            // so the pointer to the local node stays valid while the window handles it.
            node->delay = 7;
            SendMessageW(dialog.GetHWND(), MSG_NODE_DELAY, 0, reinterpret_cast<LPARAM>(&*node));
            // View 100030 is clicked once to connect and again below to disconnect.
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
            WhenTrue(
                dialog, [&] { return dialog.Session().connected.load(); },
                [&] {
                    connected = dialog.Session().connected;
                    EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
                    WhenTrue(
                        dialog, [&] { return !dialog.Session().connected; },
                        [&] { dialog.EndDialog(IDOK); });
                });
        });
    // IDOK comes only from the end of the callback chain. The window ending any other way gives a
    // different result.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ready) << WideToUtf8(StatusText(dialog));
    EXPECT_TRUE(connected);
    ASSERT_TRUE(dialog.Session().Catalogue());
    EXPECT_EQ(dialog.Session().Catalogue()->nodes.size(), 2u);
    const auto entries = log_.Entries();
    // The tunnel gets the node that was given a delay, the seeded account name and password, and
    // the PAC flag.
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        L"tunnel 127.0.0.11 demo@tervane.test demo123 pac"),
              entries.end());
    const auto paths = Paths(sim);
    // Each of these paths must have reached the simulator at least once during the session.
    for (const char* path : {"/Win/1.1/ServerList", "/Win/1.0/GetBilling", "/Win/1.0/MakeConnect",
                             "/Win/1.1/FreeConnect"}) {
        EXPECT_TRUE(Has(paths, path)) << path;
    }
}

TEST_F(ClientSessionTest, NoServiceAtStartShowsTheFailureAndEnds) {
    // The listener takes a free port and closes at the end of the block, leaving a port that
    // nothing listens on when the window starts.
    uint16_t closedPort = 0;
    {
        platform::TcpListener listener;
        ASSERT_TRUE(listener.Listen(0));
        closedPort = listener.Port();
    }
    Seed(closedPort);
    SkinUI::Testing::MessageBoxSeen seen;
    // Every message box is answered at once with IDOK, and its text and caption are kept for the
    // checks below.
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        seen = box;
        return IDOK;
    });
    CMainDialog dialog(Parts());
    const INT_PTR result = dialog.DoModal();
    // Cleared before the checks, because the answering lambda refers to the local `seen`.
    SkinUI::Testing::AnswerMessageBoxes({});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(seen.text, SkinUI::GetString(L"IDS_LOAD_CONFIG_FAILED"));
    EXPECT_EQ(seen.caption, SkinUI::GetString(L"IDS_NET_EXCETPION"));
}

}  // namespace
