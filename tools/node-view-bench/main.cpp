// Usage: tervane-node-view-bench [nodes]   (run under xvfb-run -a, or offscreen)
// Prints "fill-<n> last-row-ms=<n> longest-ui-block-ms=<n> idle-block-ms=<n> ui-ticks=<n>". A timer
// on the UI thread asks to run every millisecond; the longest gap between two of its runs (less the
// millisecond asked for) is the longest time the UI thread was blocked in one go. The same
// figure for the idle window just before the fill ("idle-block-ms") is the machine's own
// noise: on a loaded machine the scheduler alone keeps the thread waiting that long.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/paths.h"
#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_view_registration.h"
#include "platform/clock.h"
#include "skin/skin_app.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/view_registration.h"

namespace {

constexpr UINT kPages = 100;
constexpr UINT kNodesPage = 102;
constexpr UINT kNodeList = 200002;
constexpr int kSettleMs = 300;  // the window idles before and after the fill

std::shared_ptr<const NodeCatalogue> Catalogue(int count) {
    auto catalogue = std::make_shared<NodeCatalogue>();
    NodeGroup group{L"Many", L"overseas", L"us", {}};
    for (int i = 0; i < count; ++i) {
        NodeRecord node;
        node.ip = L"10." + std::to_wstring(i / 65536) + L"." + std::to_wstring(i / 256 % 256) +
                  L"." + std::to_wstring(i % 256);
        node.name = L"Node " + std::to_wstring(i);
        node.comment = L"Comment";
        node.code = L"us";
        node.load = i % 100;
        node.index = i;
        node.delay = i % 400;
        group.nodes.insert(node.ip);
        catalogue->nodes[node.ip] = node;
    }
    catalogue->groups.push_back(std::move(group));
    return catalogue;
}

struct Run {
    uint32_t lastTick = 0;
    uint32_t longestGap = 0;
    uint32_t idleGap = 0;
    int ticks = 0;
    bool ticking = true;
    uint32_t fillStart = 0;
    long long lastRowMs = -1;
};

class BenchDialog : public CSkinDialog {
public:
    BenchDialog(Run& run, int count) : CSkinDialog(L"MainDialog.xml"), run_(run), count_(count) {}
    bool OnInitDialog() override {
        GetChild<CSkinPageView>(kPages)->SetCurrentPage(kNodesPage);
        SkinUI::Testing::NotifyOnFirstPaint(GetHWND(), [this] {
            run_.lastTick = platform::TickCount();
            Tick();
            SkinUI::Testing::RunOnUiThread([this] { StartFill(); }, kSettleMs);
        });
        return true;
    }

private:
    void Tick() {
        const uint32_t now = platform::TickCount();
        run_.longestGap = std::max(run_.longestGap, now - run_.lastTick);
        run_.lastTick = now;
        ++run_.ticks;
        if (run_.ticking) {
            SkinUI::Testing::RunOnUiThread([this] { Tick(); }, 1);
        }
    }
    void StartFill() {
        // The gaps before the fill are the idle window's.
        run_.idleGap = std::exchange(run_.longestGap, 0);
        run_.fillStart = platform::TickCount();
        GetChild<CNetNodeListView>(kNodeList)->FillPublicNodes(Catalogue(count_), 0);
        WaitForLastRow();
    }
    void WaitForLastRow() {
        auto* nodes = GetChild<CNetNodeListView>(kNodeList);
        if (nodes->IsFilling()) {
            SkinUI::Testing::RunOnUiThread([this] { WaitForLastRow(); }, 1);
            return;
        }
        SyncWidgets();
        run_.lastRowMs = platform::TickCount() - run_.fillStart;
        SkinUI::Testing::RunOnUiThread(
            [this] {
                run_.ticking = false;
                EndDialog(IDOK);
            },
            kSettleMs);
    }

    Run& run_;
    int count_;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    RegisterCustomViews();
    RegisterNodeListViews();
    SkinUI::ApplicationScope scope(argc, argv);
    InitProcessPaths();
    SkinUI::LoadMySkin(ModuleFolder(), L"Tervane");
    Run run;
    BenchDialog dialog(run, count);
    dialog.DoModal();
    // A gap is the millisecond asked for plus whatever kept the thread busy.
    auto block = [](uint32_t gap) { return gap > 0 ? gap - 1 : 0; };
    std::printf("fill-%d last-row-ms=%lld longest-ui-block-ms=%u idle-block-ms=%u ui-ticks=%d\n",
                count, run.lastRowMs, block(run.longestGap), block(run.idleGap), run.ticks);
    return 0;
}
