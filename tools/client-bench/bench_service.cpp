/*
 * Builds the service side of the client benchmark in a fixed order. The constructor first opens
 * one probe listener per node address, all on the port the first listener reports. It then starts
 * the simulator with a state text that lists those nodes and that port. Last, it seeds the module
 * folder and the settings with the simulator's web port. Each stage runs only if the one before it
 * succeeded. Ready reports the first stage that fell short, so callers check it before using the
 * service.
 */
#include "bench_service.h"

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "platform/clock.h"
#include "platform/program_names.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/shared_server_list.h"

namespace fs = std::filesystem;
namespace names = platform::program_names;

namespace {

constexpr uint32_t kFirstNodeAddress = 0x7F000101;  // 127.0.1.1
// Nodes are grouped into one catalogue server entry per ten, so 25 nodes give G0 (nodes 0–9), G1
// (10–19) and G2 (20–24).
constexpr int kGroupSize = 10;

std::wstring NodeIp(int index) {
    const uint32_t address = kFirstNodeAddress + static_cast<uint32_t>(index);
    return std::to_wstring(address >> 24) + L"." + std::to_wstring((address >> 16) & 0xFF) + L"." +
           std::to_wstring((address >> 8) & 0xFF) + L"." + std::to_wstring(address & 0xFF);
}

}  // namespace

BenchService::BenchService(int nodes, const fs::path& folder) : nodes_(nodes) {
    // Every node answers its probe on the same port of its own address.
    for (int i = 0; i < nodes_; ++i) {
        auto listener = std::make_unique<platform::TcpListener>();
        // probePort_ is still 0 for the first listener. The port it then reports is stored and
        // passed to every later Listen, so all nodes share one probe port on their own addresses.
        if (!listener->Listen(probePort_, kFirstNodeAddress + static_cast<uint32_t>(i))) {
            // Stopping here leaves fewer listeners than nodes and no simulator, which Ready
            // reports as the first failure.
            return;
        }
        probePort_ = listener->Port();
        probeListeners_.push_back(std::move(listener));
    }
    sim_ = std::make_unique<test_support::ServiceSim>(test_support::ServiceSim::HttpListener("web"),
                                                      State());
    // Seeding needs the simulator's web port, so it is skipped when the simulator is not running.
    seeded_ = sim_->Running() && Seed(folder);
}

// Checks the stages in construction order and writes only the first failing one into error. It
// returns true only if error stays empty, so callers pass an empty string.
bool BenchService::Ready(std::string& error) const {
    if (static_cast<int>(probeListeners_.size()) != nodes_) {
        error = "no probe listener on every node address";
    } else if (!sim_ || !sim_->Running()) {
        error = sim_ ? sim_->Error() : "no simulator";
    } else if (!seeded_) {
        error = "the module folder could not be prepared";
    }
    return error.empty();
}

std::string BenchService::State() const {
    const std::string port = std::to_string(probePort_);
    // The account record, the node catalogue and the connection settings form one XML-like text.
    // The loop opens a server element at each group boundary and closes the previous one, and the
    // text after the loop closes the last group.
    std::string state =
        "<account name=\"bench@tervane.test\" password=\"bench1\" activated=\"1\" session=\"S-1\" "
        "version=\"2.9\" username=\"vpn-bench\" vpnPassword=\"vpn-pass\" managedWeb=\"0\" "
        "billingType=\"1\" traffic=\"5368709120\" duration=\"2592000\" billingResult=\"0\"/>"
        "<serverlist><list>";
    for (int i = 0; i < nodes_; ++i) {
        if (i % kGroupSize == 0) {
            state += (i == 0 ? "" : "</server>") +
                     std::string("<server type=\"overseas\" name=\"G") +
                     std::to_string(i / kGroupSize) + "\" code=\"de\">";
        }
        // Every node advertises the shared probe port as its pingPort, which is the port the
        // constructor's listeners answer on.
        state += "<node ip=\"" + WideToUtf8(NodeIp(i)) + "\" name=\"Node " + std::to_string(i) +
                 "\" load=\"10\" pingPort=\"" + port + "\"/>";
    }
    state += "</server></list></serverlist>";
    // The first node has a real server; the others connect to the answer's default settings,
    // which is enough to reach the connected stage.
    state += "<node-server host=\"" + WideToUtf8(NodeIp(0)) +
             "\" obfProt=\"0\" method=\"aes-256-cfb\" obfSecret=\"bench\"/>"
             "<connect><confuse obfProt=\"9\" method=\"aes-256-cfb\" obfSecret=\"bench\"/>"
             "</connect>";
    return state;
}

bool BenchService::Seed(const fs::path& folder) {
    // The folder is passed with a trailing slash as both process paths, and this is set before any
    // copy or settings write below.
    const std::wstring wide = Utf8ToWide(folder.string()) + L"/";
    SetProcessPaths(wide, wide);
    std::error_code error;
    for (const wchar_t* file :
         {names::kTunnel, names::kSocksClient, names::kHttpProxy, names::kPacTemplate}) {
        const fs::path target = folder / WideToUtf8(file);
        fs::create_directories(target.parent_path(), error);
        // Existing helpers are overwritten, so a reused folder gets the modules from
        // TERVANE_MODULE_DIR. A copy that reports an error ends seeding with false.
        fs::copy_file(fs::path(TERVANE_MODULE_DIR) / WideToUtf8(file), target,
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            return false;
        }
    }
    // The simulator's one HTTP port serves as every web server, domain and mail entry, so the
    // stored tables point only at the simulator.
    const int port = sim_->Port("web");
    ServerProfile profile;
    profile.webServers.push_back({L"127.0.0.1", false, port, port, L"", kNeverMeasured});
    profile.domains.push_back({L"http://127.0.0.1:" + std::to_wstring(port), kNeverMeasured});
    profile.mailServers.push_back({L"pop3", L"127.0.0.1", port, false, L"a", L"b"});
    // One timestamp is stored for the update, prompt and login times, and the stored account,
    // session and VPN credentials match the simulator's account record. The && chain stops at the
    // first write that fails.
    const int64_t now = platform::NowSeconds();
    return RewriteFromProfile(profile) && SettingsStore::WriteTime(L"UpdateWebServerTime", now) &&
           SettingsStore::WriteTime(L"PromptVersionTime", now) &&
           SettingsStore::WriteTime(L"LoginTime", now) &&
           SettingsStore::WriteText(L"Account", L"bench@tervane.test") &&
           SettingsStore::WriteText(L"Password", L"bench1") &&
           SettingsStore::WriteText(L"Session", L"S-1") &&
           SettingsStore::WriteText(L"VpnAccount", L"vpn-bench") &&
           SettingsStore::WriteText(L"VpnPassword", L"vpn-pass") &&
           SettingsStore::WriteInt(L"LoginResult", 0) &&
           SettingsStore::WriteBool(L"OnCloseExit", true);
}
