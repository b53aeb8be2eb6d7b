/*
 * Fills a list view with node rows on a worker thread, allowing a newer fill to supersede an older
 * one. Each NodeListFill owns a State shared with its workers. Start raises the generation and the
 * pending count, then runs Run on a thread. Run gives up as soon as the generation changes, and
 * adds rows and an ip-to-row map under the view-tree lock. Finished lowers pending and sets idle
 * at zero. A process-wide counter lets WaitForNodeListFills wait on the workers of all lists
 * together.
 */
#include "nodes/views/node_list_fill.h"

#include <condition_variable>

#include "platform/thread.h"

namespace {

// Fill workers of every list that have not ended yet.
std::mutex workersMutex;
std::condition_variable workersEnded;
// This counts workers counted in by WorkerStarted and not yet counted out by WorkerEnded.
int workers = 0;

void WorkerStarted() {
    std::lock_guard lock(workersMutex);
    ++workers;
}

void WorkerEnded() {
    std::lock_guard lock(workersMutex);
    if (--workers == 0) {
        workersEnded.notify_all();
    }
}

}  // namespace

bool WaitForNodeListFills(uint32_t timeoutMs) {
    std::unique_lock lock(workersMutex);
    // The predicate guards against spurious wake-ups. With no workers the call returns true at
    // once, and on time-out with workers left it returns false.
    return workersEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [] { return workers == 0; });
}

NodeListFill::NodeListFill(CSkinListView& list) : state_(std::make_shared<State>()) {
    state_->list = &list;
}

NodeListFill::~NodeListFill() {
    // The generation is raised before the lock is taken, so a fill between rows stops; detaching
    // the list under the lock keeps a fill holding the lock from adding rows.
    ++state_->generation;  // a running fill stops at its next row
    SkinUI::ViewTreeLock lock;
    state_->list = nullptr;
    state_->rows.clear();
}

void NodeListFill::Start(std::shared_ptr<const NodeCatalogue> catalogue, Source source,
                         std::vector<NodeRecord> nodes, RowMaker makeRow,
                         std::function<void()> prepare) {
    // For example, moving from 4 to 5 makes a fill that captured 4 stop at its next check.
    const uint64_t generation = ++state_->generation;
    {
        std::lock_guard count(state_->countMutex);
        // Pending counts Starts without a Finished. With two overlapping fills, idle is set again
        // only after both end.
        if (state_->pending++ == 0) {
            state_->idle.Reset();
        }
    }
    auto body = [state = state_, generation, catalogue = std::move(catalogue), source,
                 nodes = std::move(nodes), makeRow = std::move(makeRow),
                 prepare = std::move(prepare)] {
        Run(state, generation, catalogue, source, nodes, makeRow, prepare);
        Finished(*state);
        WorkerEnded();
    };
    // The worker is counted before the thread starts, so the count cannot read zero while one is
    // starting. The inline body calls WorkerEnded too, keeping the count balanced.
    WorkerStarted();
    if (!platform::Thread::Start(body).IsValid()) {
        body();  // no thread to be had: fill here rather than not at all
    }
}

void NodeListFill::Run(const std::shared_ptr<State>& state, uint64_t generation,
                       const std::shared_ptr<const NodeCatalogue>& catalogue, Source source,
                       const std::vector<NodeRecord>& nodes, const RowMaker& makeRow,
                       const std::function<void()>& prepare) {
    // fillLock lets only one fill of a list run at a time. A newer fill waits here until the older
    // one sees the changed generation and returns.
    std::lock_guard fill(state->fillLock);
    auto superseded = [&] { return state->generation != generation; };
    if (superseded()) {
        return;
    }
    {
        SkinUI::ViewTreeLock lock;
        if (state->list == nullptr) {
            return;
        }
        state->list->RemoveAllItems();
        state->rows.clear();
        state->catalogue = catalogue;
        // prepare runs under the lock, after the list is emptied and before any row is added.
        if (prepare) {
            prepare();
        }
    }
    for (const NodeRecord& copy : nodes) {
        if (superseded()) {
            return;  // a newer fill, or the list has gone
        }
        // Rows are made from the catalogue's own record, found by address, not from the copies
        // passed to Start.
        const NodeRecord* node = catalogue ? FindNode(*catalogue, source, copy.ip) : nullptr;
        if (node == nullptr) {
            continue;  // a group's node the catalogue does not hold gets no row
        }
        // Made outside the lock: reading the row's layout is the slow part.
        std::unique_ptr<CNodeListRow> row = makeRow(*node);
        SkinUI::ViewTreeLock lock;
        if (state->list == nullptr) {
            return;
        }
        const std::wstring ip = row->Ip();
        // A repeated address overwrites its map entry. The list owns the row, and the map entry
        // lasts only until the next fill or the destructor clears rows.
        state->rows[ip] = static_cast<CNodeListRow*>(state->list->AddItem(std::move(row)));
    }
    SkinUI::ViewTreeLock lock;
    if (state->list != nullptr) {
        state->list->Invalidate();
    }
}

void NodeListFill::Finished(State& state) {
    std::lock_guard count(state.countMutex);
    if (--state.pending == 0) {
        state.idle.Set();
    }
}

bool NodeListFill::Running() const {
    return !state_->idle.IsSet();
}

bool NodeListFill::Wait(uint32_t timeoutMs) const {
    return state_->idle.Wait(timeoutMs);
}

CNodeListRow* NodeListFill::RowOf(const std::wstring& ip) const {
    auto found = state_->rows.find(ip);
    return found == state_->rows.end() ? nullptr : found->second;
}

std::shared_ptr<const NodeCatalogue> NodeListFill::Catalogue() const {
    return state_->catalogue;
}

const NodeRecord* FindNode(const NodeCatalogue& catalogue, NodeListFill::Source source,
                           const std::wstring& ip) {
    // Public nodes are found by key. Private nodes are searched in order, and the first one with a
    // matching address wins.
    if (source == NodeListFill::Source::kPublicNodes) {
        auto found = catalogue.nodes.find(ip);
        return found == catalogue.nodes.end() ? nullptr : &found->second;
    }
    for (const NodeRecord& node : catalogue.privateNodes) {
        if (node.ip == ip) {
            return &node;
        }
    }
    return nullptr;
}
