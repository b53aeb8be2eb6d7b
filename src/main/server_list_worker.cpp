/*
 * Decides when the node catalogue is loaded and carries out a load: fetch the list, parse it into
 * a new catalogue, publish it to the session, then have ServerListSteps show it and measure its
 * nodes. OnNodeMeasured is where each measurement arrives, keeping the delay and updating the row
 * and the best pick.
 */
#include "main/server_list_worker.h"

#include "nodes/server_list_parser.h"

bool CatalogueLoadDue(bool connected, const CatalogueSnapshot& catalogue, uint32_t nowTick,
                      uint32_t lastLoadTick) {
    if (connected) {
        return false;
    }
    const bool loaded = catalogue != nullptr && !catalogue->nodes.empty();
    // Unsigned subtraction keeps this right across a tick wrap: a last load at 0xFFFFFF00 and a
    // current tick of 0x100 give 0x200, that is 512 ms. A missing or empty catalogue always loads.
    return !loaded || nowTick - lastLoadTick >= kCatalogueFreshMs;
}

bool RunServerListWorker(ServerListSteps& steps, ConnectionService& service,
                         const AccountSession& account, SessionValues& session,
                         BestNodeQueue& bestNodes) {
    if (!CatalogueLoadDue(session.connected, session.Catalogue(), steps.TickCount(),
                          session.serverListTick)) {
        return false;
    }
    steps.SetStatus(L"IDS_LOAD_SERVER");
    steps.WaitForEarlierProbes();
    std::string answer;
    if (!service.LoadServerList(account.Snapshot().Account, answer)) {
        steps.SetStatus(L"IDS_LOAD_SERVER_FAILED");
        return false;
    }
    // The choices are cleared before parsing, so even a failed load leaves no node or bridge
    // picked from the old catalogue.
    session.SetSelectedNode(std::nullopt);
    session.SetSelectedBridge(std::nullopt);
    auto catalogue = std::make_shared<NodeCatalogue>();
    const bool parsed = ParseServerList(std::move(answer), *catalogue);
    if (!parsed || catalogue->nodes.empty()) {
        // On a failed parse an empty catalogue is published, which also clears the delays, and the
        // tick is not updated, so the next run loads again.
        session.PublishCatalogue(std::make_shared<const NodeCatalogue>());
        steps.SetStatus(L"IDS_PARSE_SERVER_ERROR");
        return false;
    }
    CatalogueSnapshot snapshot = std::move(catalogue);
    session.PublishCatalogue(snapshot);
    session.serverListTick = steps.TickCount();
    steps.SetStatus(L"IDS_PING_SERVER");
    steps.ShowCatalogue(snapshot);
    // The queue is emptied after the lists are filled and before measuring, so every best pick
    // after this comes from the new catalogue.
    bestNodes.Clear();
    steps.MeasureCatalogue(snapshot);
    steps.SetStatus(L"IDS_LOAD_FINISH");
    return true;
}

void OnNodeMeasured(const NodeRecord& node, SessionValues& session, BestNodeQueue& bestNodes,
                    MeasuredNodeViews& views) {
    session.RecordDelay(node.ip, node.delay);
    views.UpdateNodeRow(node);
    if (std::optional<NodeRecord> best = OfferMeasuredNode(bestNodes, node)) {
        views.ShowBestNode(*best);
    }
}
