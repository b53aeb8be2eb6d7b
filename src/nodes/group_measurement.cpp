#include "nodes/group_measurement.h"

#include <mutex>

#include "engine/measure_nodes.h"
#include "platform/thread.h"

namespace {

// Probes end within their own time-out; the worker waits this long at most for the last batch
// before it lets go of the records.
constexpr uint32_t kProbesEndWaitMs = 4 * kProbeTimeoutMs;

std::mutex slotMutex;
platform::Thread worker;  // the running measurement, if any

}  // namespace

bool StartGroupMeasurement(std::shared_ptr<const NodeCatalogue> catalogue,
                           const std::vector<std::wstring>& ips,
                           std::shared_ptr<NodeDelayReceiver> receiver) {
    if (catalogue == nullptr) {
        return false;
    }
    // Probes write only the records' delay, which is atomic: a shared catalogue stays
    // otherwise untouched while it is measured.
    std::vector<ProbedNode*> nodes;
    for (const std::wstring& ip : ips) {
        if (auto found = catalogue->nodes.find(ip); found != catalogue->nodes.end()) {
            nodes.push_back(const_cast<NodeRecord*>(&found->second));
        }
    }
    std::lock_guard lock(slotMutex);
    if (!worker.HasEnded()) {
        return false;
    }
    worker = platform::Thread::Start([catalogue, receiver, nodes] {
        MeasureNodes(nodes, receiver.get(), false);
        WaitForNodeProbes(kProbesEndWaitMs);
    });
    return worker.IsValid();
}

bool GroupMeasurementRunning() {
    std::lock_guard lock(slotMutex);
    return !worker.HasEnded();
}
