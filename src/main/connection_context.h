#pragma once
// Everything the connect, disconnect and billing workers share. The main dialog owns it for
// the life of the window; workers hold a reference and are drained before it goes.

#include <cstdint>
#include <memory>
#include <mutex>

#include "main/account_session.h"
#include "main/connection_seams.h"
#include "main/session_values.h"
#include "main/worker_slot.h"
#include "nodes/best_node_queue.h"
#include "webapi/service_operations.h"

// The account area of the main window (plan, remaining traffic and time).
class AccountAreaView {
public:
    virtual ~AccountAreaView() = default;
    virtual void ShowBilling(const BillingAnswer& answer) = 0;
};

class ConnectionViews;

struct ConnectionContext {
    ConnectionContext(SessionValues& sessionValues, SessionWorkers& sessionWorkers,
                      BestNodeQueue& bestNodeQueue, AccountSession& accountSession,
                      ConnectionService& connectionService, ConnectionEngines& connectionEngines,
                      ControllerChannel& mainWindow, ConnectionViews& connectionViews,
                      AccountAreaView& accountAreaView)
        : session(sessionValues),
          workers(sessionWorkers),
          bestNodes(bestNodeQueue),
          account(accountSession),
          service(connectionService),
          engines(connectionEngines),
          window(mainWindow),
          views(connectionViews),
          accountArea(accountAreaView) {}

    SessionValues& session;
    SessionWorkers& workers;
    BestNodeQueue& bestNodes;
    AccountSession& account;
    ConnectionService& service;
    ConnectionEngines& engines;
    ControllerChannel& window;
    ConnectionViews& views;
    AccountAreaView& accountArea;
    uint32_t billingIntervalMs = 60000;

    // The parameters of the last connection, replaced on every connect. The engines keep
    // their own reference while they run.
    std::shared_ptr<const ConnectAnswer> ConnectionRecord() const {
        std::lock_guard lock(recordMutex);
        return connectionRecord;
    }
    void SetConnectionRecord(std::shared_ptr<const ConnectAnswer> record) {
        std::lock_guard lock(recordMutex);
        connectionRecord = std::move(record);
    }

private:
    mutable std::mutex recordMutex;
    std::shared_ptr<const ConnectAnswer> connectionRecord;
};

// The report that GetBilling and MakeConnect send for a node.
ConnectionReport MakeConnectionReport(const ConnectionContext& context, const std::wstring& nodeIp);
