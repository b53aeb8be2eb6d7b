/*
 * Carries a connection from the request to a running engine, and tears it down again.
 * RunConnectWorker checks the default gateway, picks the node, checks billing, asks for connection
 * parameters and starts the tunnel or the OpenVPN engine by session mode. Each failure ends the
 * attempt by sending the disconnect stage with its status code. RunDisconnectWorker stops both
 * engines, frees the connection at the service, shows the result and resets the session's
 * connection state.
 */
#include "main/connect_worker.h"

#include "main/billing.h"
#include "main/connect_stages.h"
#include "main/status_messages.h"

namespace {

constexpr int kRechargeChosen = 6;

// The chosen node, else the best measured one once start-up has ended.
std::optional<NodeRecord> NodeToConnect(ConnectionContext& context) {
    if (auto chosen = context.session.SelectedNode()) {
        return chosen;
    }
    // The wait's result is ignored: after at most 30 seconds the queue is read as it stands.
    context.workers.startup.Wait(kWaitForStartupMs);
    NodeCatalogue noCatalogue;
    NodeRecord taken;
    // TakeBest is given an empty catalogue; a null result means no node was taken.
    if (context.bestNodes.TakeBest(noCatalogue, taken) == nullptr) {
        return std::nullopt;
    }
    // The catalogue's own record is preferred over the queue's copy when the address matches.
    if (auto inCatalogue = context.session.FindNode(taken.ip)) {
        return inCatalogue;
    }
    return taken;
}

// False after reporting the failure that ends the attempt.
bool CheckBilling(ConnectionContext& context, const NodeRecord& node) {
    BillingAnswer billing;
    billing.result = -1;
    // A failed query reports kStatusRequestFailed, and a non-zero result is itself the code sent.
    if (!RunBillingQuery(context, node.ip, billing)) {
        context.window.SendStage(kStageDisconnect, kStatusRequestFailed);
        return false;
    }
    if (billing.result != 0) {
        context.window.SendStage(kStageDisconnect, billing.result);
        return false;
    }
    // Private nodes skip the reminder; for other nodes, choosing recharge opens the package page
    // and ends the attempt with code 0.
    if (node.type != kGroupTypePrivate &&
        context.window.SendBillingPrompt(billing) == kRechargeChosen) {
        context.window.ShowPackagePage();
        context.window.SendStage(kStageDisconnect, 0);
        return false;
    }
    return true;
}

// The connection's parameters; null after reporting the failure.
std::shared_ptr<const ConnectAnswer> RequestParameters(ConnectionContext& context,
                                                       const NodeRecord& node) {
    const ConnectionReport report = MakeConnectionReport(context, node.ip);
    auto record = std::make_shared<ConnectAnswer>();
    const auto outcome = context.service.RequestConnect(report, *record);
    if (outcome == ConnectionService::ConnectOutcome::RequestFailed) {
        context.window.SendStage(kStageDisconnect, kStatusRequestFailed);
        return nullptr;
    }
    if (outcome == ConnectionService::ConnectOutcome::Unreadable) {
        context.window.SendStage(kStageDisconnect, kStatusConnectUnreadable);
        return nullptr;
    }
    // Host and bridge are filled before the record is published, so readers of the connection
    // record see them even when its result then ends the attempt.
    record->host = node.ip;
    record->bridgeHost = report.bridgeIp;
    context.SetConnectionRecord(record);
    if (record->result != 0) {
        context.window.SendStage(kStageDisconnect, record->result);
        return nullptr;
    }
    return record;
}

}  // namespace

void RunConnectWorker(ConnectionContext& context) {
    SessionValues& session = context.session;
    session.billingFailures = 0;
    // Waits up to 30 seconds for a previous disconnect worker, so that its engine stops and
    // session resets do not land on this connection.
    context.workers.disconnect.Wait(kWaitForDisconnectMs);

    session.SetDefaultGateway(context.engines.DefaultGateway());
    if (session.DefaultGateway().empty()) {
        context.window.SendStage(kStageDisconnect, kStatusNoGateway);
        return;
    }
    const std::optional<NodeRecord> node = NodeToConnect(context);
    if (!node) {
        context.window.SendStage(kStageDisconnect, kStatusNoNode);
        return;
    }
    session.SetConnectionNode(node);
    if (!CheckBilling(context, *node)) {
        return;
    }
    session.SetBillingNodeAddress(node->ip);
    std::shared_ptr<const ConnectAnswer> record = RequestParameters(context, *node);
    // A window that is ending starts no helper: its shutdown may already have stopped them.
    if (record == nullptr || context.workers.stopping.IsSet()) {
        return;
    }
    const AccountRecord account = context.account.Snapshot();
    // Fast mode needs the PAC server for the tunnel; the engines' start results are not checked
    // here.
    if (session.fastMode) {
        if (!context.engines.EnsurePacServer()) {
            context.window.SendStage(kStageDisconnect, kStatusNoPacPort);
            return;
        }
        context.engines.StartTunnel(record, account.Account, account.Password,
                                    session.smartRouting);
    } else {
        context.engines.StartOpenVpn(record, account.VpnAccount, account.VpnPassword);
    }
}

void RunDisconnectWorker(ConnectionContext& context, int32_t code) {
    context.engines.StopTunnel();
    context.engines.StopOpenVpn();
    const AccountRecord account = context.account.Snapshot();
    context.service.FreeConnect(account.Account, account.Session);
    context.views.ShowDisconnected(context.bestNodes.Top());
    if (code != 0) {
        context.views.ShowStatus(code);
    } else {
        context.views.ShowStoppedQuietly();
    }
    SessionValues& session = context.session;
    session.connected = false;
    session.SetBillingNodeAddress(L"");
    session.SetSelectedBridge(std::nullopt);
    session.stage = kStageIdle;
}
