/*
 * Starts delay probes over every node of a catalogue snapshot, sending each result synchronously
 * to the window with the measured record. A ProbeRun holds the snapshot and the window, so both
 * outlive the probes. Each run is kept in a process-wide list, which is emptied only when a
 * zero-timeout wait reports every earlier probe finished.
 */
#include "main/catalogue_probes.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/measure_nodes.h"
#include "skin/skin_window.h"

namespace {

class ProbeRun : public NodeDelayReceiver {
public:
    ProbeRun(CatalogueSnapshot catalogue, HWND window)
        : catalogue_(std::move(catalogue)), window_(window) {}

    std::vector<ProbedNode*> Nodes() const {
        std::vector<ProbedNode*> list;
        for (const auto& [ip, node] : catalogue_->nodes) {
            // The cast exposes the snapshot's const records to the probes as writable.
            list.push_back(const_cast<NodeRecord*>(&node));
        }
        return list;
    }

    void OnNodeDelay(const std::wstring&, ProbedNode* node) override {
        SendMessageW(window_, MSG_NODE_DELAY, 0,
                     reinterpret_cast<LPARAM>(static_cast<NodeRecord*>(node)));
    }

private:
    CatalogueSnapshot catalogue_;
    HWND window_;
};

std::mutex runsMutex;
// Runs whose probes may still be going. Kept for the life of the process when a probe never
// ends, since the probe threads write into them.
std::vector<std::shared_ptr<ProbeRun>>& Runs() {
    // Never freed, so the list stays valid through static destruction.
    static auto* runs = new std::vector<std::shared_ptr<ProbeRun>>();
    return *runs;
}

}  // namespace

void MeasureCatalogue(const CatalogueSnapshot& catalogue, HWND window) {
    if (catalogue == nullptr) {
        return;
    }
    auto run = std::make_shared<ProbeRun>(catalogue, window);
    {
        std::lock_guard lock(runsMutex);
        if (WaitForNodeProbes(0)) {
            Runs().clear();
        }
        Runs().push_back(run);
    }
    MeasureNodes(run->Nodes(), run.get(), true);
}

bool WaitForCatalogueProbes(uint32_t timeoutMs) {
    return WaitForNodeProbes(timeoutMs);
}
