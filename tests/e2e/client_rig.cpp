/*
 * Runs the whole client end to end against a simulated service: each test gets a fresh temporary
 * folder with the helper programs copied in, a simulator serving account and node data, and a
 * loopback page server. A Script drives the modal main dialog by scheduling checks on the UI
 * thread; each step waits for its ready condition before acting, and a step that times out fails
 * the test and reports the connection stage. The proxy helpers read the desktop proxy setting,
 * follow an auto-config URL to its PAC file, and fetch the page through whatever port that setting
 * names. Teardown checks that every helper from the folder has ended, then kills any that are
 * left.
 */
#include "client_rig.h"

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "app/paths.h"
#include "app/settings_store.h"
#include "platform/program_names.h"
#include "platform/system_proxy_settings.h"
#include "platform/tcp_server.h"
#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "support/demo_account_seed.h"
#include "webapi/shared_server_list.h"

namespace e2e {

namespace fs = std::filesystem;
namespace names = platform::program_names;

namespace {

// The helper programs each test works with: SetUp skips without them, Seed copies them, and
// RunningHelpers scans for exactly these three.
constexpr const wchar_t* kHelpers[] = {names::kTunnel, names::kSocksClient, names::kHttpProxy};
// The polling interval shared by WaitUntil and Script::Poll; Run divides its step limit by it, so
// the default 30000 ms gives 1500 tries.
constexpr int kPollMs = 20;
// How long HelpersGone keeps polling for the helpers to exit once a test is done.
constexpr int kHelpersGoneMs = 5000;
// The per-call send and receive limit when fetching the PAC file; the receive loop ends at the
// first call that gets nothing within it.
constexpr uint32_t kPacWaitMs = 2000;

// Arguments for SkinUI::ApplicationScope in SetUpTestSuite, kept in static storage so they outlive
// that call.
int argc = 1;
char programName[] = "client_e2e_tests";
char* argv[] = {programName, nullptr};
// Created once per suite and deleted in TearDownTestSuite.
SkinUI::ApplicationScope* scope = nullptr;

// Checks `done` every kPollMs until it holds or limitMs has passed, then checks once more so a
// condition met during the last sleep still counts; a limit of 0 gives a single check.
bool WaitUntil(const std::function<bool()>& done, int limitMs) {
    for (int waited = 0; waited < limitMs; waited += kPollMs) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return done();
}

}  // namespace

// The port string goes into four places, both nodes' pingPort and both node servers' obfProt, so
// probing and connecting reach the one port that SetUp reserved.
std::string SimState(int nodePort) {
    const std::string port = std::to_string(nodePort);
    return "<account name=\"demo@tervane.test\" password=\"demo123\" activated=\"1\" "
           "session=\"S-9\" version=\"2.9\" username=\"vpn-demo\" vpnPassword=\"vpn-pass\" "
           "lastLogin=\"2026-12-01\" managedWeb=\"0\" billingType=\"1\" traffic=\"5368709120\" "
           "duration=\"2592000\" billingResult=\"0\"/>"
           "<serverlist><list><server type=\"overseas\" name=\"Deutschland\" code=\"de\">"
           "<node ip=\"127.0.0.11\" name=\"Berlin\" load=\"12\" pingPort=\"" +
           port +
           "\"/>"
           "<node ip=\"127.0.0.12\" name=\"Frankfurt\" load=\"48\" pingPort=\"" +
           port +
           "\"/>"
           "</server></list></serverlist>"
           "<node-server host=\"127.0.0.11\" obfProt=\"" +
           port +
           "\" method=\"aes-256-cfb\" obfSecret=\"berlin\"/>"
           "<node-server host=\"127.0.0.12\" obfProt=\"" +
           port + "\" method=\"chacha20-ietf-poly1305\" obfSecret=\"frankfurt\"/>";
}

std::vector<int> ProcessesOf(const fs::path& path) {
    std::vector<int> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries are process directories.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;  // "self" and the like
        }
        std::error_code error;
        // The error_code overload makes unreadable exe links, such as those of processes that have
        // already ended, get skipped instead of throwing.
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        // Exact path comparison, so only the copies in this test's folder match, not the same
        // program installed elsewhere.
        if (!error && exe == path) {
            pids.push_back(std::stoi(name));
        }
    }
    return pids;
}

PageServer::PageServer() {
    // The content carries kPageMarker so a test can tell this page apart from any error page a
    // proxy returns.
    server_.Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("<html><body>") + kPageMarker + "</body></html>",
                             "text/html");
    });
    // The system picks a free loopback port; on failure port_ stays non-positive and no thread
    // starts, which SetUp catches through Port().
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        // listen_after_bind blocks while serving requests until stop() is called in the
        // destructor.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
}

PageServer::~PageServer() {
    // stop() makes listen_after_bind return, so the join below does not hang.
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string FetchThroughProxy(int proxyPort, int pagePort) {
    std::string body;
    // Retries for up to 10 s because the proxy chain may still be starting; each try builds a
    // fresh client, so no failed connection carries over to the next.
    WaitUntil(
        [&] {
            httplib::Client client("127.0.0.1", pagePort);
            client.set_proxy("127.0.0.1", proxyPort);
            client.set_connection_timeout(2);
            client.set_read_timeout(5);
            auto result = client.Get("/page");
            // A failure or a non-200 status leaves body empty, which keeps WaitUntil retrying;
            // after the limit, the last attempt's body is returned, possibly empty.
            body = result && result->status == 200 ? result->body : "";
            return !body.empty();
        },
        10000);
    return body;
}

int SystemProxyPort() {
    // Static, so each pattern is compiled once across calls.
    static const std::regex fixed(R"(127\.0\.0\.1:(\d+))");
    static const std::regex pacUrl(R"(http://127\.0\.0\.1:(\d+)(/.*))");
    static const std::regex pacEntry(R"(PROXY 127\.0\.0\.1:(\d+))");
    std::smatch parts;
    const std::string server = WideToUtf8(platform::QueryProxyServer(L""));
    if (std::regex_match(server, parts, fixed)) {
        return std::stoi(parts[1]);
    }
    const std::string url = WideToUtf8(platform::QueryAutoConfigUrl(L""));
    // The URL must be a loopback http URL with a path: group 1 is the port to connect to and group
    // 2 is the path requested below.
    if (!std::regex_match(url, parts, pacUrl)) {
        return 0;
    }
    // The PAC file as a browser asks for it.
    auto connection =
        platform::TcpConnection::Connect("127.0.0.1", static_cast<uint16_t>(std::stoi(parts[1])));
    const std::string request = "GET " + parts[2].str() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string pac;
    if (connection && connection->SendAll(request.data(), request.size(), kPacWaitMs)) {
        char buffer[4096];
        // Keeps reading until Receive returns 0 or less, so the body is collected until the server
        // closes the connection or kPacWaitMs passes with no data.
        for (int got; (got = connection->Receive(buffer, sizeof buffer, kPacWaitMs)) > 0;) {
            pac.append(buffer, static_cast<size_t>(got));
        }
    }
    std::smatch entry;
    // Takes the first loopback PROXY entry anywhere in the response, headers included; when there
    // is no match, including when the PAC server is unreachable, the result is 0.
    if (!std::regex_search(pac, entry, pacEntry)) {
        return 0;
    }
    return std::stoi(entry[1]);
}

bool SystemProxyIsDirect() {
    // Direct means that neither a fixed proxy nor an auto-config URL is set.
    return platform::QueryProxyServer(L"").empty() && platform::QueryAutoConfigUrl(L"").empty();
}

// Returns *this so steps can be chained; they run in the order they were added.
Script& Script::Then(std::string name, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    return *this;
}

INT_PTR Script::Run(int stepLimitMs) {
    // tries_ is the per-step budget, and each new step starts with the full amount; for example
    // 30000 / 20 gives 1500.
    tries_ = stepLimitMs / kPollMs;
    // The first check is scheduled before DoModal, which blocks until the window ends; the steps
    // run while the window is modal.
    Poll(0, tries_);
    return dialog_.DoModal();
}

void Script::Poll(size_t index, int triesLeft) {
    // After the last step nothing more is scheduled, so ending the window is left to the steps'
    // actions.
    if (index == steps_.size()) {
        return;
    }
    // Each check is scheduled kPollMs later on the UI thread, so ready() and act() may touch the
    // dialog.
    SkinUI::Testing::RunOnUiThread(
        [this, index, triesLeft] {
            const Step& step = steps_[index];
            if (step.ready()) {
                step.act();
                Poll(index + 1, tries_);
            } else if (triesLeft == 0) {
                // Where the connection stood tells a slow chain from a failed one.
                CSkinView* notice = dialog_.GetChildById(100094);
                // Records the step name, the session stage and the notice text (empty when that
                // child is absent), then ends the window with IDCANCEL so that Run returns.
                ADD_FAILURE() << "timed out waiting for: " << step.name << " (stage "
                              << dialog_.Session().stage.load() << ", notice \""
                              << (notice != nullptr ? WideToUtf8(notice->GetText()) : "") << "\")";
                dialog_.EndDialog(IDCANCEL);
            } else {
                // Counts down from tries_, so a step gets tries_ + 1 checks before it fails.
                Poll(index, triesLeft - 1);
            }
        },
        kPollMs);
}

void ClientTest::SetUpTestSuite() {
    // One application scope serves the whole suite; the skin load is asserted, so the suite stops
    // here if it fails.
    scope = new SkinUI::ApplicationScope(argc, argv);
    SkinUI::Testing::UseFakeWebBackend();
    ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
}

void ClientTest::TearDownTestSuite() {
    delete scope;
    scope = nullptr;
}

void ClientTest::SetUp() {
    // Skips the test, rather than failing it, when the built helpers are missing from the module
    // directory.
    for (const wchar_t* helper : kHelpers) {
        if (!fs::exists(fs::path(TERVANE_MODULE_DIR) / WideToUtf8(helper))) {
            GTEST_SKIP() << "build the tervane_modules target first";
        }
    }
    {
        // Port 0 lets the system pick a free port; the listener closes at the end of this block so
        // the node servers can bind nodePort_ later.
        platform::TcpListener listener;
        ASSERT_TRUE(listener.Listen(0));
        nodePort_ = listener.Port();
    }
    // The order matters: the simulator needs nodePort_, and Seed below needs the simulator's web
    // port.
    sim_ = std::make_unique<test_support::ServiceSim>(test_support::ServiceSim::HttpListener("web"),
                                                      SimState(nodePort_));
    ASSERT_TRUE(sim_->Running()) << sim_->Error();
    page_ = std::make_unique<PageServer>();
    ASSERT_GT(page_->Port(), 0);
    Seed(folder_.Path(), sim_->Port("web"));
    // Asserted after seeding, so a proxy setting left behind from before fails the test before the
    // client starts.
    ASSERT_TRUE(SystemProxyIsDirect());
}

void ClientTest::TearDown() {
    // Checked first, with waiting, so a lingering helper gets reported; the kill loop then removes
    // any that are left.
    EXPECT_TRUE(HelpersGone()) << "a helper was left running";
    for (int pid : RunningHelpers()) {
        kill(pid, SIGKILL);
    }
    // Empties the current web server and domain lists before the next test seeds them again.
    CurrentWebServers().Assign({});
    CurrentDomains().Assign({});
}

void ClientTest::Seed(const fs::path& folder, int webPort) {
    // Both process paths are the folder with a trailing slash, so file names appended to them land
    // inside it.
    const std::wstring wide = Utf8ToWide(folder.string()) + L"/";
    SetProcessPaths(wide, wide);
    for (const wchar_t* helper : kHelpers) {
        const fs::path target = Helper(helper);
        // Copies only when the file is absent, so seeding the same folder twice leaves the
        // existing copies in place.
        if (!fs::exists(target)) {
            fs::create_directories(target.parent_path());
            fs::copy_file(fs::path(TERVANE_MODULE_DIR) / WideToUtf8(helper), target);
        }
    }
    const fs::path pac = folder / WideToUtf8(names::kPacTemplate);
    if (!fs::exists(pac)) {
        fs::copy_file(fs::path(TERVANE_MODULE_DIR) / WideToUtf8(names::kPacTemplate), pac);
    }
    test_support::SeedLoggedInDemoAccount(webPort);
    SettingsStore::WriteBool(L"OnCloseExit", true);
}

fs::path ClientTest::Helper(const wchar_t* program) const {
    // The same path that Seed copies to and that ProcessesOf compares against.
    return folder_.Path() / WideToUtf8(program);
}

std::vector<int> ClientTest::RunningHelpers() const {
    std::vector<int> pids;
    for (const wchar_t* helper : kHelpers) {
        for (int pid : ProcessesOf(Helper(helper))) {
            pids.push_back(pid);
        }
    }
    return pids;
}

bool ClientTest::HelpersGone() const {
    // True at once when no helper runs; otherwise polls for up to kHelpersGoneMs.
    return WaitUntil([this] { return RunningHelpers().empty(); }, kHelpersGoneMs);
}

std::wstring ClientTest::StatusText(CMainDialog& dialog) const {
    // Assumes the child with this id exists; unlike BestNodeShown, there is no null check.
    return dialog.GetChildById(120603)->GetText();
}

bool ClientTest::BestNodeShown(CMainDialog& dialog) {
    CSkinView* name = dialog.GetChildById(100024);
    const CatalogueSnapshot catalogue = dialog.Session().Catalogue();
    // False until both the name child and a catalogue snapshot exist; after that, true only when
    // the shown text equals some catalogue node's name.
    if (name == nullptr || catalogue == nullptr) {
        return false;
    }
    for (const auto& [ip, node] : catalogue->nodes) {
        if (node.name == name->GetText()) {
            return true;
        }
    }
    return false;
}

}  // namespace e2e
