#pragma once
// The whole client against tervane-sim: the client's own account record, web API, node lists,
// engines and PAC server; real node servers on loopback addresses and the real fast-mode
// helpers, copied into the test's module folder. Desktop settings live in a keyfile sandbox.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/strings.h"
#include "main/main_dialog.h"
#include "support/service_sim.h"
#include "support/temp_folder.h"

namespace e2e {

inline constexpr char kPageMarker[] = "tervane-page-through-the-client";

// The simulator's state: the demo account and two overseas nodes whose servers listen on
// `nodePort`, which is also the catalogue's probe port.
std::string SimState(int nodePort);

// Processes whose program file is `path`.
std::vector<int> ProcessesOf(const std::filesystem::path& path);

// A loopback page server; the marker page at /page.
class PageServer {
public:
    PageServer();
    ~PageServer();
    int Port() const { return port_; }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// The page at `pagePort` fetched through the HTTP proxy at `proxyPort`, in a few attempts (the
// chain may still be coming up); empty when it never arrived.
std::string FetchThroughProxy(int proxyPort, int pagePort);

// The HTTP proxy port that the system proxy setting names now: the fixed proxy, or the one
// the PAC file at the auto-config URL names; 0 when the setting is direct.
int SystemProxyPort();
bool SystemProxyIsDirect();

// Steps run on the UI thread while the window is modal: each waits (bounded) for its
// condition, then acts. A step that times out fails the test and ends the window.
class Script {
public:
    explicit Script(CMainDialog& dialog) : dialog_(dialog) {}
    Script& Then(std::string name, std::function<bool()> ready, std::function<void()> act);
    // Runs the steps and the window; the window's result.
    INT_PTR Run(int stepLimitMs = 30000);

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Poll(size_t index, int triesLeft);

    CMainDialog& dialog_;
    std::vector<Step> steps_;
    int tries_ = 0;
};

class ClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The module and data folder: helpers installed, the client's tables pointing at the
    // simulator, the demo account logged in.
    void Seed(const std::filesystem::path& folder, int webPort);
    std::filesystem::path Helper(const wchar_t* program) const;
    std::vector<int> RunningHelpers() const;
    // True once no helper of the module folder runs (waits a few seconds at most).
    bool HelpersGone() const;

    std::wstring StatusText(CMainDialog& dialog) const;
    // The delays have been measured and a best node is shown in the node panel.
    static bool BestNodeShown(CMainDialog& dialog);

    test_support::TempFolder folder_;
    int nodePort_ = 0;
    std::unique_ptr<test_support::ServiceSim> sim_;
    std::unique_ptr<PageServer> page_;
};

}  // namespace e2e
