// probe_bench: wall time of one ProbeWebServers pass over 40 entries on loopback, half of
// which answer only after 1.5 s, in HEAD mode and in upgrade mode. The probes run in
// parallel, so the pass should take about as long as the slowest entry, not the sum.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/strings.h"
#include "support/service_sim.h"
#include "webapi/shared_server_list.h"
#include "webapi/web_server_selection.h"

namespace {

constexpr int kEntriesPerKind = 20;  // web servers and domains
constexpr int kSlowDelayMs = 1500;
// The simulator's listen backlog is small (5), so the entries are spread over several
// listeners; otherwise refused SYNs and their 1 s retransmission would be measured instead.
constexpr int kListenersPerSpeed = 4;

std::string ListenerOf(int entry) {
    return (entry % 2 == 0 ? "fast" : "slow") + std::to_string(entry / 2 % kListenersPerSpeed);
}

void FillLists(const test_support::ServiceSim& sim) {
    std::vector<WebServerEntry> servers;
    std::vector<DomainEntry> domains;
    for (int i = 0; i < kEntriesPerKind; ++i) {
        const std::string listener = ListenerOf(i);
        const std::wstring context = L"p" + std::to_wstring(i);
        servers.push_back({L"127.0.0.1", false, sim.Port(listener), 0, context, kNeverMeasured});
        domains.push_back(
            {Utf8ToWide(sim.BaseUrl(listener)) + L"/d" + std::to_wstring(i), kNeverMeasured});
    }
    CurrentWebServers().Assign(servers);
    CurrentDomains().Assign(domains);
}

double TimedProbe(UpgradeAnswer* upgrade, bool& answered) {
    const auto start = std::chrono::steady_clock::now();
    answered = ProbeWebServers(upgrade);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    using test_support::ServiceSim;
    std::string listeners;
    for (int i = 0; i < kListenersPerSpeed; ++i) {
        listeners += ServiceSim::HttpListener("fast" + std::to_string(i));
        listeners += ServiceSim::HttpListener("slow" + std::to_string(i));
    }
    ServiceSim sim(listeners,
                   "<upgrade version=\"3.000000\" url=\"http://u/setup.zip\" force=\"0\"/>");
    if (!sim.Running()) {
        std::fprintf(stderr, "tervane-sim did not start: %s\n", sim.Error().c_str());
        return 1;
    }
    for (int i = 0; i < kListenersPerSpeed; ++i) {
        for (const char* operation : {"Probe", "Upgrade"}) {
            sim.Inject(
                {operation, "slow" + std::to_string(i), 200, "", kSlowDelayMs, false, "", false});
        }
    }
    std::printf("%d entries (%d web servers, %d domains), half delayed %d ms\n",
                2 * kEntriesPerKind, kEntriesPerKind, kEntriesPerKind, kSlowDelayMs);
    for (int round = 0; round < 3; ++round) {
        bool answered = false;
        FillLists(sim);
        const double head = TimedProbe(nullptr, answered);
        std::printf("HEAD mode:    %.3f s (answered: %s)\n", head, answered ? "yes" : "no");
        FillLists(sim);
        UpgradeAnswer upgrade;
        const double withUpgrade = TimedProbe(&upgrade, answered);
        std::printf("upgrade mode: %.3f s (answered: %s, version %.1f)\n", withUpgrade,
                    answered ? "yes" : "no", upgrade.version);
    }
    std::printf("sum of the slow entries alone: %.1f s\n", kEntriesPerKind * kSlowDelayMs / 1000.0);
    return 0;
}
