/*
 * Lets the user pick a bridge for node_ from a copied catalogue. OnInitDialog shows the progress
 * panel, makes a fresh Shared and starts the worker. The worker works out the candidates and the
 * service's delays, then fills both lists under the view-tree lock, but only while Shared::open is
 * set, and posts kMsgCandidatesReady. OnCandidatesReady swaps the progress panel for the lists. A
 * checked row sets chosen_, and OnConfirm ends the dialog only when chosen_ holds a node. The
 * destructor and WM_NCDESTROY both clear open, so a late worker leaves the views alone.
 */
#include "nodes/views/bridge_selector.h"

#include "nodes/node_selection.h"
#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_fill.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_rows.h"
#include "platform/thread.h"
#include "skin/skin_controls.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "webapi/answer_reader.h"
#include "webapi/service_operations.h"

namespace {

// The bar moves 2 every 100 ms and the timer stops once the position passes 97. That happens at
// 98, after 49 ticks or about 4.9 s, and the bar then stays there until the candidates arrive.
constexpr UINT kProgressTickMs = 100;
constexpr int kProgressStep = 2;
constexpr int kProgressLast = 97;

// The service's delays of the candidates; empty when it does not answer (every row "--").
std::map<std::wstring, int32_t> ServiceDelays(const NodeRecord& node,
                                              const std::vector<std::wstring>& hosts) {
    // The three steps short-circuit, so the ping request, the deciphering or the parse failing
    // each give an empty map.
    ApiResponse response;
    std::string plain;
    PingAnswer answer;
    if (!ServerPing(node.ip, hosts, response) || !DecipherResponse(response, plain) ||
        !ParsePingAnswer(std::move(plain), answer)) {
        return {};
    }
    return answer.delays;
}

}  // namespace

// What the worker shares with the dialog: it reaches the dialog's views only under the
// view-tree lock and only while `open` is set.
struct CBridgeSelector::Shared {
    bool open = true;  // under the view-tree lock
    CBridgeGroupListView* groups = nullptr;
    CBridgeNodeListView* nodes = nullptr;
};

// shared_ is made here as well, so the destructor always writes to a real object even if
// OnInitDialog never ran.
CBridgeSelector::CBridgeSelector(std::shared_ptr<const NodeCatalogue> catalogue, NodeRecord node)
    : CSkinDialog(L"BridgeSelector.xml"),
      catalogue_(std::move(catalogue)),
      node_(std::move(node)),
      shared_(std::make_shared<Shared>()) {}

CBridgeSelector::~CBridgeSelector() {
    // The worker reads open under this same lock, so once the lock is released it can no longer
    // reach the dialog's views.
    SkinUI::ViewTreeLock lock;
    shared_->open = false;
}

const CSkinMsgMap* CBridgeSelector::GetMessageMap() const {
    // The map is built once and shared by all instances.
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddHandle(WM_TIMER, &CBridgeSelector::OnTimer);
        m.AddHandle(kMsgCandidatesReady, &CBridgeSelector::OnCandidatesReady);
        m.AddHandle(MSG_NODE_DELAY, &CBridgeSelector::OnNodeDelay);
        m.AddHandle(WM_NCDESTROY, &CBridgeSelector::OnDestroy);
        m.AddCommandHandle(kBridgeRowId, &CBridgeSelector::OnBridgeChecked);
        m.AddCommandHandle(kConfirmButton, &CBridgeSelector::OnConfirm);
        m.AddCommandHandle(kCancelButton, &CBridgeSelector::OnCancel);
        return m;
    }();
    return &map;
}

bool CBridgeSelector::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    if (CSkinView* panel = GetChildById(kProgressPanel)) {
        panel->SetVisible(true);
    }
    if (CSkinView* panel = GetChildById(kListPanel)) {
        panel->SetVisible(false);
    }
    if (auto* bar = GetChild<CSkinProgress>(kProgressBar)) {
        bar->SetPos(0);
    }
    SetTimer(kProgressTimer, kProgressTickMs);
    if (CSkinView* flag = GetChildById(kNodeFlag)) {
        flag->SetImage(FlagImage(node_.code));
    }
    if (CSkinView* name = GetChildById(kNodeName)) {
        name->SetText(NodeCaption(node_));
    }
    {
        // Fresh for every run of the dialog: a worker of an earlier run keeps its own, closed.
        SkinUI::ViewTreeLock lock;
        shared_ = std::make_shared<Shared>();
        shared_->groups = GetChild<CBridgeGroupListView>(kGroupList);
        shared_->nodes = GetChild<CBridgeNodeListView>(kNodeList);
    }
    StartWorker();
    return true;
}

void CBridgeSelector::StartWorker() {
    // Everything is captured by value (the shared pointers, a copy of the node and the window
    // handle), so the worker never touches this object.
    auto work = [shared = shared_, catalogue = catalogue_, node = node_, window = GetHWND()] {
        std::vector<std::wstring> bridges;
        std::vector<std::wstring> hosts;
        // With no catalogue, both lists are filled from nothing and ServiceDelays still runs, with
        // no hosts.
        if (catalogue != nullptr) {
            for (const NodeRecord* bridge : BridgeNodes(*catalogue, node)) {
                bridges.push_back(bridge->ip);
            }
            hosts = BridgePingHosts(*catalogue, node);
        }
        std::map<std::wstring, int32_t> delays = ServiceDelays(node, hosts);
        {
            SkinUI::ViewTreeLock lock;
            if (!shared->open) {
                return;  // the dialog has gone: the answer is of no use any more
            }
            if (shared->groups != nullptr) {
                shared->groups->FillGroups(catalogue, node);
            }
            // The node list fills itself on its own worker; its rows follow the panel.
            if (shared->nodes != nullptr) {
                // The delays are handed over before the fill starts, so the node list's rows can
                // show them.
                shared->nodes->SetServiceDelays(std::move(delays));
                shared->nodes->FillBridgeNodes(catalogue, bridges);
            }
        }
        // This is reached only when open was still set while the lists were filled, and it is sent
        // after the lock is released.
        PostMessageW(window, kMsgCandidatesReady, 0, 0);
    };
    // If no thread can be started, the message is posted anyway, so the progress panel still gives
    // way to the (empty) lists.
    if (!platform::Thread::Start(work).IsValid()) {
        PostMessageW(GetHWND(), kMsgCandidatesReady, 0, 0);
    }
}

LRESULT CBridgeSelector::OnTimer(WPARAM id, LPARAM) {
    if (id != kProgressTimer) {
        return 0;
    }
    if (auto* bar = GetChild<CSkinProgress>(kProgressBar)) {
        bar->SetPos(bar->GetPos() + kProgressStep);
        if (bar->GetPos() > kProgressLast) {
            KillTimer(kProgressTimer);
        }
    }
    return 0;
}

LRESULT CBridgeSelector::OnCandidatesReady(WPARAM, LPARAM) {
    // The timer may still be running if the candidates came before the bar reached 98.
    KillTimer(kProgressTimer);
    if (CSkinView* panel = GetChildById(kProgressPanel)) {
        panel->SetVisible(false);
    }
    if (CSkinView* panel = GetChildById(kListPanel)) {
        panel->SetVisible(true);
    }
    candidatesShown_ = true;
    return 0;
}

LRESULT CBridgeSelector::OnNodeDelay(WPARAM, LPARAM node) {
    // LPARAM carries a pointer to the measured node; a null pointer is ignored.
    if (const auto* measured = reinterpret_cast<const ProbedNode*>(node)) {
        if (auto* nodes = GetChild<CBridgeNodeListView>(kNodeList)) {
            nodes->UpdateNodeDelay(measured->ip, true);
        }
    }
    return 0;
}

LRESULT CBridgeSelector::OnBridgeChecked(WPARAM, LPARAM) {
    auto* nodes = GetChild<CBridgeNodeListView>(kNodeList);
    const std::wstring ip = nodes == nullptr ? std::wstring() : nodes->CheckedNodeIp();
    // Only public nodes are searched. If the checked address is not found, chosen_ keeps its
    // earlier value and the labels stay unchanged.
    const NodeRecord* bridge = catalogue_ == nullptr
                                   ? nullptr
                                   : FindNode(*catalogue_, NodeListFill::Source::kPublicNodes, ip);
    if (bridge == nullptr) {
        return 0;
    }
    // A copy is kept, so ChosenBridge still holds it after the dialog and its lists are gone.
    chosen_ = *bridge;
    if (CSkinView* flag = GetChildById(kBridgeFlag)) {
        flag->SetImage(FlagImage(bridge->code));
    }
    if (CSkinView* name = GetChildById(kBridgeName)) {
        name->SetText(NodeCaption(*bridge));
    }
    return 0;
}

LRESULT CBridgeSelector::OnConfirm(WPARAM, LPARAM) {
    if (chosen_) {
        EndDialog(IDOK);
        return 0;
    }
    // The dialog is hidden while the message box shows and is then shown again, so it stays open
    // for another choice.
    ShowWindow(SW_HIDE);
    SkinUI::MsgBox(SkinUI::GetString(L"IDS_NOT_SELECT_BRIDGE_TEXT"), GetHWND(),
                   SkinUI::GetString(L"IDS_NOT_SELECT_BRIDGE_TITLE"), MB_ICONERROR);
    ShowWindow(SW_SHOW);
    return 0;
}

LRESULT CBridgeSelector::OnCancel(WPARAM, LPARAM) {
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CBridgeSelector::OnDestroy(WPARAM, LPARAM) {
    // WM_NCDESTROY is the window's last message, so closing here stops a worker from filling views
    // that are about to go.
    SkinUI::ViewTreeLock lock;
    shared_->open = false;
    return 0;
}

std::optional<NodeRecord> CBridgeSelector::ChosenBridge() const {
    return chosen_;
}

bool CBridgeSelector::CandidatesShown() const {
    return candidatesShown_;
}
