/*
 * Builds node catalogues for the view tests, either from the service simulator's ServerList answer
 * or as one generated group of any size. It also offers helpers that read list rows and click
 * them. WhenReady polls a condition on the UI thread every 20 ms and then runs its continuation,
 * also after a timeout.
 */
#include "views/node_views_fixture.h"

#include <gtest/gtest.h>

#include "nodes/server_list_parser.h"
#include "platform/clock.h"
#include "skin/skin_testing.h"
#include "webapi/answer_reader.h"
#include "webapi/service_operations.h"
#include "webapi/shared_server_list.h"

namespace views_test {

std::shared_ptr<NodeCatalogue> LoadCatalogue(const test_support::ServiceSim& sim) {
    WebServerEntry server;
    server.server = L"127.0.0.1";
    server.http_port = sim.Port("web");
    // Assign leaves the simulator as the only web server, so ServerList can reach nothing else.
    CurrentWebServers().Assign({server});
    ApiResponse response;
    std::string plain;
    auto catalogue = std::make_shared<NodeCatalogue>();
    // Request, decipher and parse run in this order, and the first failure stops the chain. For
    // example, a good reply that fails to parse still yields null.
    if (!ServerList(L"alice", response) || !DecipherResponse(response, plain) ||
        !ParseServerList(plain, *catalogue)) {
        return nullptr;
    }
    return catalogue;
}

std::shared_ptr<NodeCatalogue> LargeCatalogue(int count) {
    auto catalogue = std::make_shared<NodeCatalogue>();
    NodeGroup group;
    group.name = L"Many";
    group.type = L"overseas";
    group.code = L"us";
    for (int i = 0; i < count; ++i) {
        NodeRecord node;
        node.ip = L"127.1." + std::to_wstring(i / 250) + L"." + std::to_wstring(i % 250 + 1);
        node.name = L"Node " + std::to_wstring(i);
        node.code = L"us";
        node.type = L"overseas";
        node.index = i;
        node.load = i % 100;
        group.nodes.insert(node.ip);
        catalogue->nodes[node.ip] = node;
    }
    catalogue->groups.push_back(std::move(group));
    return catalogue;
}

std::vector<CNodeListRow*> Rows(const CSkinListView& list) {
    SkinUI::ViewTreeLock lock;
    std::vector<CNodeListRow*> rows;
    for (CSkinView* child : list.GetChildren()) {
        // The dynamic_cast skips children of the list that are not node rows.
        if (auto* row = dynamic_cast<CNodeListRow*>(child)) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::wstring ChildText(const CSkinView& row, UINT id) {
    const CSkinView* child = row.GetChildById(id);
    return child == nullptr ? L"<none>" : child->GetText();
}

std::wstring ChildColour(const CSkinView& row, UINT id) {
    const CSkinView* child = row.GetChildById(id);
    return child == nullptr ? L"<none>" : child->GetColorKey();
}

void ClickRow(CSkinListView& list, CNodeListRow& row) {
    std::vector<CSkinView::Notice> notices;
    SkinUI::ViewTreeLock lock;
    list.OnItemClick(row, notices);
}

namespace {
void Poll(std::function<bool()> ready, std::function<void()> then, uint32_t start,
          uint32_t timeoutMs) {
    if (ready()) {
        then();
    } else if (platform::TickCount() - start > timeoutMs) {
        ADD_FAILURE() << "condition not reached in " << timeoutMs << " ms";
        // `then` still runs after a timeout, so a continuation that ends the dialog lets DoModal
        // return and the test does not hang.
        then();
    } else {
        // Each new check is queued 20 ms later on the UI thread, so events keep being processed
        // between checks.
        SkinUI::Testing::RunOnUiThread([=] { Poll(ready, then, start, timeoutMs); }, 20);
    }
}
}  // namespace

void WhenReady(std::function<bool()> ready, std::function<void()> then, int timeoutMs) {
    // The start is taken on the caller's thread, so time spent before the first poll counts
    // towards the timeout.
    const uint32_t start = platform::TickCount();
    SkinUI::Testing::RunOnUiThread(
        [=] { Poll(ready, then, start, static_cast<uint32_t>(timeoutMs)); }, 0);
}

}  // namespace views_test
