// Timing program for the tunnel mode with the real helpers from the module folder (the
// folder of this program) and a real ss-server on loopback:
//   1. connect overhead: Start until stage 5, and how much of it the helpers' own starts take
//      (each CRedirector::Open, timed alone with the same arguments), the rest being the
//      client's own work; and how long after Start the helpers accept connections;
//   2. the client's CPU time while the chain runs idle;
//   3. open descriptors, threads and child processes around many Start/Stop cycles.
// The desktop proxy settings go to a keyfile in a temporary folder, never the machine's own.
//
//   tervane-tunnel-bench [runs=20] [idle-seconds=30] [cycles=200]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/ports.h"
#include "engine/process_runner.h"
#include "engine/redirector.h"
#include "engine/tunnel_engine.h"
#include "platform/program_names.h"
#include "platform/tcp_server.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace names = platform::program_names;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

size_t CountEntries(const char* folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// Children of this process that still exist (running or not yet reaped).
int ChildCount() {
    const std::string self = std::filesystem::read_symlink("/proc/self").string();
    int children = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        std::string state, parent;
        std::istringstream(line.substr(line.rfind(')') + 2)) >> state >> parent;
        children += parent == self ? 1 : 0;
    }
    return children;
}

struct Resources {
    size_t descriptors = CountEntries("/proc/self/fd");
    size_t threads = CountEntries("/proc/self/task");
    int children = ChildCount();
};

class StageClock : public ConnectStageReceiver {
public:
    void SendConnectStage(int32_t stage, int64_t detail) override { Note(stage, detail); }
    void PostConnectStage(int32_t stage, int64_t detail) override { Note(stage, detail); }
    Clock::time_point At(int32_t stage) {
        std::lock_guard lock(mutex_);
        return at_[stage];
    }
    int Failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    void Note(int32_t stage, int64_t detail) {
        std::lock_guard lock(mutex_);
        at_[stage] = Clock::now();
        if (stage >= 6) {
            std::fprintf(stderr, "stage %d detail %lld\n", stage, static_cast<long long>(detail));
            ++failures_;
        }
    }
    std::mutex mutex_;
    Clock::time_point at_[9];
    int failures_ = 0;
};

bool Accepts(int32_t port) {
    return platform::TcpConnection::Connect("127.0.0.1", static_cast<uint16_t>(port)) != nullptr;
}

// How long one Open of the program with these arguments takes (start and exec), alone.
double OpenMs(const std::vector<std::string>& arguments) {
    CRedirector redirector;
    auto start = Clock::now();
    bool opened = redirector.Open(arguments);
    double took = Ms(Clock::now() - start);
    redirector.Close();
    return opened ? took : -1;
}

void ProcessCpu(double& seconds) {
    seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const int cycles = argc > 3 ? std::atoi(argv[3]) : 200;

    std::filesystem::path work =
        std::filesystem::temp_directory_path() /
        ("tervane-tunnel-bench-" + std::filesystem::read_symlink("/proc/self").string());
    std::filesystem::create_directories(work);
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    std::string module = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    SetProcessPaths(Utf8ToWide(module) + L"/", Utf8ToWide(work.string()) + L"/");
    if (!std::filesystem::exists(module + "/" + WideToUtf8(names::kSocksClient))) {
        std::fprintf(stderr, "helpers missing in %s: build the tervane_module_archives target\n",
                     module.c_str());
        return 1;
    }

    // The node: a real ss-server on loopback (ended with this program by the parent-death
    // signal every child of the client gets).
    uint16_t nodePort = FindFreePort(28388);
    CRedirector node;
    if (!node.Open(std::vector<std::string>{"ss-server", "-s", "127.0.0.1", "-p",
                                            std::to_string(nodePort), "-k", "bench", "-m",
                                            "aes-256-gcm"})) {
        std::fprintf(stderr, "cannot start ss-server\n");
        return 1;
    }
    ConnectAnswer params;
    params.host = L"127.0.0.1";
    ObfsSettings settings;
    settings.obfProt = nodePort;
    settings.obfSecret = L"bench";
    settings.method = L"aes-256-gcm";
    params.confuse.push_back(settings);

    StageClock stages;
    TunnelEngine engine(stages);

    // 1. Connect overhead.
    std::vector<double> toStage5, toReturn, helperOpens, untilAccepting, stops;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        engine.Start(&params, L"bench", L"bench", false);
        auto returned = Clock::now();
        toReturn.push_back(Ms(returned - start));
        while (!(Accepts(engine.SocksPort()) && Accepts(engine.HttpPort())) &&
               Clock::now() - returned < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        untilAccepting.push_back(Ms(Clock::now() - start));
        toStage5.push_back(Ms(stages.At(5) - start));
        auto stopStart = Clock::now();
        engine.Stop();
        stops.push_back(Ms(Clock::now() - stopStart));
        // The same two starts alone: what starting the helper programs costs.
        double socks = OpenMs(
            {module + "/" + WideToUtf8(names::kSocksClient), "-c", work.string() + "/config.json"});
        double proxy = OpenMs({module + "/" + WideToUtf8(names::kHttpProxy),
                               names::kHttpProxyForeground, work.string() + "/privoxy.cfg"});
        KillProcessesByName(names::kTunnelModeKillList);
        helperOpens.push_back(socks + proxy);
    }
    double total = Median(toStage5);
    double opens = Median(helperOpens);
    std::printf("connect: Start to stage 5 median %.1f ms (%d runs)\n", total, runs);
    std::printf("  helper starts (two Opens, timed alone) median %.1f ms\n", opens);
    std::printf("  client's own work (the rest) about %.1f ms\n", total - opens);
    std::printf("  Start returned (system proxy set and read back) median %.1f ms\n",
                Median(toReturn));
    std::printf("  Start until both helpers accept connections median %.1f ms\n",
                Median(untilAccepting));
    std::printf("  Stop median %.1f ms\n", Median(stops));

    // 2. Idle CPU while connected.
    engine.Start(&params, L"bench", L"bench", false);
    double before = 0, after = 0;
    ProcessCpu(before);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    ProcessCpu(after);
    engine.Stop();
    std::printf("idle: client CPU %.3f ms over %d s connected\n", (after - before) * 1000,
                idleSeconds);

    // 3. Start/Stop cycles. One cycle first, so that the threads made once per process (the
    // child spawner, the settings library's) are in the baseline.
    engine.Start(&params, L"bench", L"bench", false);
    engine.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Resources start;
    auto cyclesStart = Clock::now();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        engine.Start(&params, L"bench", L"bench", false);
        engine.Stop();
    }
    double cyclesMs = Ms(Clock::now() - cyclesStart);
    // Ended helpers are reaped in the background: give that a moment (bounded).
    Resources end;
    for (int wait = 0; wait < 200 && end.children != start.children; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        end = Resources();
    }
    std::printf(
        "cycles: %d Start/Stop in %.0f ms; descriptors %zu -> %zu, threads %zu -> %zu, "
        "child processes %d -> %d (the node server included)\n",
        cycles, cyclesMs, start.descriptors, end.descriptors, start.threads, end.threads,
        start.children, end.children);
    std::printf("failure stages seen: %d\n", stages.Failures());

    node.Close();
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return 0;
}
