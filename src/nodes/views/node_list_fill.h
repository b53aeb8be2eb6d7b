#pragma once
// Filling a node or bridge list on worker threads. Fills of one list run one at a time (the
// list's lock and its "idle" event); a newer fill makes a running one stop early, since its
// rows would be replaced anyway. A worker may outlive its list (the window closed): it then
// touches nothing, because the list marks itself gone under the view-tree lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nodes/node_catalogue.h"
#include "nodes/views/node_rows.h"
#include "platform/event.h"

class NodeListFill {
public:
    using RowMaker = std::function<std::unique_ptr<CNodeListRow>(const NodeRecord&)>;

    explicit NodeListFill(CSkinListView& list);
    ~NodeListFill();
    NodeListFill(const NodeListFill&) = delete;
    NodeListFill& operator=(const NodeListFill&) = delete;

    enum class Source { kPublicNodes, kPrivateNodes };

    // Replaces the rows by one row per record of `nodes` (copies, shown in this order) whose
    // address the catalogue holds in `source`; the row shows the catalogue's record. `prepare`
    // runs first, under the view-tree lock, while the list is empty.
    void Start(std::shared_ptr<const NodeCatalogue> catalogue, Source source,
               std::vector<NodeRecord> nodes, RowMaker makeRow, std::function<void()> prepare);

    bool Running() const;
    // True when no fill runs, or once the running ones have ended within timeoutMs.
    bool Wait(uint32_t timeoutMs) const;

    // Call with the view-tree lock held: the row of an address (null if none) and the
    // catalogue the rows were made from.
    CNodeListRow* RowOf(const std::wstring& ip) const;
    std::shared_ptr<const NodeCatalogue> Catalogue() const;

private:
    struct State {
        std::mutex fillLock;               // one fill at a time
        platform::Event idle{true, true};  // set while no fill is pending
        std::mutex countMutex;
        int pending = 0;
        std::atomic<uint64_t> generation{0};
        // Under the view-tree lock:
        CSkinListView* list = nullptr;  // null once the list has gone
        std::map<std::wstring, CNodeListRow*> rows;
        std::shared_ptr<const NodeCatalogue> catalogue;
    };
    static void Run(const std::shared_ptr<State>& state, uint64_t generation,
                    const std::shared_ptr<const NodeCatalogue>& catalogue, Source source,
                    const std::vector<NodeRecord>& nodes, const RowMaker& makeRow,
                    const std::function<void()>& prepare);
    static void Finished(State& state);

    std::shared_ptr<State> state_;
};

// True once every fill worker of every list has ended within timeoutMs (a worker whose list
// has gone ends at its next row). For the end of the program and for tests.
bool WaitForNodeListFills(uint32_t timeoutMs);

// The catalogue's record of an address, in its public map or its private list.
const NodeRecord* FindNode(const NodeCatalogue& catalogue, NodeListFill::Source source,
                           const std::wstring& ip);
