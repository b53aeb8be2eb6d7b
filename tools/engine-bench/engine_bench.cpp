// Timing program for the engine: MeasureNodes over many loopback nodes (half listening, half
// refusing) with its wall time and peak thread count, and the CPU time a redirector costs
// while its child sits idle.
//
//   tervane-engine-bench [nodes=500] [idle-seconds=10] [test-child-program (else sleep)]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/support/loopback_socket.h"
#include "app/strings.h"
#include "engine/measure_nodes.h"
#include "engine/redirector.h"

namespace {

// Reads the "Threads:" line of this process's status file. The number starts 8 characters in,
// after the label. Returns 0 if the line is missing.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::atoi(line.c_str() + 8);
        }
    }
    return 0;
}

double ProcessCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Counts delay reports only. The benchmark waits until the count reaches the number of nodes.
class CountingReceiver : public NodeDelayReceiver {
public:
    void OnNodeDelay(const std::wstring&, ProbedNode*) override { ++reports; }
    std::atomic<int> reports{0};
};

void BenchMeasureNodes(int count) {
    test_support::LoopbackSocket listener(true);
    test_support::LoopbackSocket refusing(false);
    std::vector<ProbedNode> nodes(static_cast<size_t>(count));
    std::vector<ProbedNode*> list;
    for (int i = 0; i < count; ++i) {
        nodes[i].ip = L"127.0.0.1";
        // Even indexes probe the listening port and odd ones the refusing port, so 5 nodes give 3
        // listening and 2 refusing.
        nodes[i].pingPort = i % 2 == 0 ? listener.Port() : refusing.Port();
        list.push_back(&nodes[i]);
    }
    CountingReceiver receiver;
    int baseline = ThreadCount();
    std::atomic<bool> sampling{true};
    std::atomic<int> peak{baseline};
    // A side thread samples the thread count every millisecond, so threads that start and end
    // between samples are missed. The sampler itself is among the threads counted.
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), ThreadCount());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto start = std::chrono::steady_clock::now();
    MeasureNodes(list, &receiver, true);
    while (receiver.reports < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The reported time stops at the last report. Sampling continues while WaitForNodeProbes
    // waits, up to 30000, for the remaining probe work.
    auto reported = std::chrono::steady_clock::now();
    WaitForNodeProbes(30000);
    sampling = false;
    sampler.join();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(reported - start).count();
    std::printf(
        "MeasureNodes: %d loopback nodes, all reported after %lld ms, peak threads %d "
        "(before: %d; sampled every 1 ms)\n",
        count, static_cast<long long>(ms), peak.load(), baseline);
}

void BenchIdleRedirector(int seconds, const char* childProgram) {
    CRedirector redirector;
    // The command is the quoted program followed by its arguments. Without a child program it is
    // "sleep" with seconds + 5, e.g. "sleep" 15 for 10 seconds, so the child outlives the measured
    // span. A test child also gets marker-sleep first.
    std::wstring arguments = childProgram ? L"\" marker-sleep " : L"\" ";
    std::wstring command = L"\"" + Utf8ToWide(childProgram ? childProgram : "sleep") + arguments +
                           std::to_wstring(seconds + 5);
    if (!redirector.Open(command)) {
        std::printf("idle redirector: could not start the child\n");
        return;
    }
    // The short pause keeps the child's start-up outside the measured CPU span.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double used = ProcessCpuSeconds() - before;
    std::printf("idle redirector: %d s with an idle child cost %.3f ms of CPU in this process\n",
                seconds, used * 1000);
    redirector.Close();
}

}  // namespace

int main(int argc, char** argv) {
    int nodes = argc > 1 ? std::atoi(argv[1]) : 500;
    int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    InitIcmp();
    BenchMeasureNodes(nodes);
    BenchIdleRedirector(idleSeconds, argc > 3 ? argv[3] : nullptr);
    return 0;
}
