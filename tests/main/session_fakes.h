/*
 * Each fake takes a reference to one CallLog and appends an entry per call, so a test can compare
 * the order across fakes as a single list of strings. The public fields are the answers a test
 * sets before a run. SessionRig builds the session state, the workers and the queue beside one of
 * each fake, then hands them all to a ConnectionContext. FakeViews is passed twice because it
 * implements both view interfaces. Node makes records with a fixed name pattern and code, so a
 * test names only the address and, if needed, the type and delay.
 */
#pragma once
// Recorders for the parts around the session classes: the web API, the engines, the main
// window and the account. Each records what it was asked, in order, and answers as told.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "main/account_session.h"
#include "main/connect_stages.h"
#include "main/connection_context.h"

namespace session_test {

// A log shared by every fake of a test, so the order across them shows.
class CallLog {
public:
    // The entry is taken by value and moved into the list under the lock, so fakes called from
    // worker threads can add entries at the same time.
    void Add(std::wstring entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    // Returns a copy made under the lock, so a test can read the log while workers still write to
    // it.
    std::vector<std::wstring> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> entries_;
};

class FakeAccount : public AccountSession {
public:
    explicit FakeAccount(CallLog& log) : log_(log) {}
    // Returns a copy of values taken under this fake's own mutex.
    AccountRecord Snapshot() const override {
        std::lock_guard lock(mutex_);
        return values;
    }
    void LoadFromSettings() override { log_.Add(L"load account"); }
    // Always reports success after logging the call.
    bool SilentRelogin() override {
        log_.Add(L"relogin");
        return true;
    }
    void LogOut() override { log_.Add(L"log out"); }

    // A record with every credential field filled, used as the default for values. Tests change
    // single fields such as LoginTime or LoginResult.
    static AccountRecord Complete() {
        AccountRecord v;
        v.Account = L"ann@example.com";
        v.Password = L"secret";
        v.Session = L"S1";
        v.VpnAccount = L"vpn-ann";
        v.VpnPassword = L"vpn-secret";
        v.LastLoginIP = L"203.0.113.9";
        return v;
    }

    AccountRecord values = Complete();

private:
    mutable std::mutex mutex_;
    CallLog& log_;
};

class FakeService : public ConnectionService {
public:
    explicit FakeService(CallLog& log) : log_(log) {}

    bool QueryBilling(const ConnectionReport& report, BillingAnswer& answer) override {
        std::lock_guard lock(mutex_);
        log_.Add(L"billing " + report.remoteIp);
        reports.push_back(report);
        bool ok = billingOk;
        // A non-empty billingScript answers calls in order, one entry each, and billingOk decides
        // only once the script is used up. For example, a script of {false} with billingOk true
        // fails the first call and passes the rest.
        if (!billingScript.empty()) {
            ok = billingScript.front();
            billingScript.pop_front();
        }
        // On failure the caller's answer is left untouched.
        if (ok) {
            answer = billing;
        }
        return ok;
    }
    ConnectOutcome RequestConnect(const ConnectionReport& report, ConnectAnswer& answer) override {
        std::lock_guard lock(mutex_);
        log_.Add(L"make connect " + report.remoteIp);
        reports.push_back(report);
        // connectResult is written into the answer only for the Parsed outcome; any other outcome
        // leaves the answer as the caller passed it.
        if (connectOutcome == ConnectOutcome::Parsed) {
            answer.result = connectResult;
        }
        return connectOutcome;
    }
    void FreeConnect(const std::wstring& account, const std::wstring&) override {
        log_.Add(L"free connect " + account);
    }
    bool LoadServerList(const std::wstring&, std::string& answer) override {
        log_.Add(L"server list");
        answer = serverList;
        return serverListOk;
    }

    std::mutex mutex_;
    bool billingOk = true;
    std::deque<bool> billingScript;  // per call, before billingOk
    BillingAnswer billing{0, 500.0 * 1048576, 86400 * 3, 1};
    ConnectOutcome connectOutcome = ConnectOutcome::Parsed;
    int32_t connectResult = 0;
    bool serverListOk = true;
    std::string serverList;
    std::vector<ConnectionReport> reports;

private:
    CallLog& log_;
};

class FakeEngines : public ConnectionEngines {
public:
    explicit FakeEngines(CallLog& log) : log_(log) {}
    // A test clears gateway to make this return an empty string.
    std::wstring DefaultGateway() override { return gateway; }
    bool EnsurePacServer() override {
        log_.Add(L"pac");
        return pacOk;
    }
    bool RestartPacServer() override {
        log_.Add(L"pac restart");
        return pacOk;
    }
    void StopPacServer() override { log_.Add(L"pac stop"); }
    // The entry joins host, account, password and "pac" or "fixed", and the window tests match
    // that whole string.
    bool StartTunnel(std::shared_ptr<const ConnectAnswer> params, const std::wstring& account,
                     const std::wstring& password, bool usePac) override {
        log_.Add(L"tunnel " + params->host + L" " + account + L" " + password +
                 (usePac ? L" pac" : L" fixed"));
        return true;
    }
    void StopTunnel() override { log_.Add(L"tunnel stop"); }
    bool StartOpenVpn(std::shared_ptr<const ConnectAnswer> params, const std::wstring& user,
                      const std::wstring& password) override {
        log_.Add(L"openvpn " + params->host + L" " + user + L" " + password);
        return true;
    }
    void StopOpenVpn() override { log_.Add(L"openvpn stop"); }
    bool ReapplySystemProxy() override { return reapplyOk; }
    // The proxy port is fixed at 1080 for every call.
    int32_t ProxyHttpPort() override { return 1080; }

    std::wstring gateway = L"192.0.2.1";
    bool pacOk = true;
    bool reapplyOk = true;

private:
    CallLog& log_;
};

// The main window as the workers see it: stages go to a handler the test gives (by default
// only recorded).
class FakeWindow : public ControllerChannel {
public:
    explicit FakeWindow(CallLog& log) : log_(log) {}
    // The detail is logged as a number after the stage, giving entries such as "stage 7 1006".
    void SendStage(int32_t stage, int64_t detail) override {
        log_.Add(L"stage " + std::to_wstring(stage) + L" " + std::to_wstring(detail));
    }
    int SendBillingPrompt(const BillingAnswer&) override {
        log_.Add(L"billing prompt");
        return promptAnswer;
    }
    void ShowPackagePage() override { log_.Add(L"package page"); }

    // Every billing prompt returns this value; a test may change it before the run.
    int promptAnswer = 7;

private:
    CallLog& log_;
};

class FakeViews : public ConnectionViews, public AccountAreaView {
public:
    explicit FakeViews(CallLog& log) : log_(log) {}
    void ShowConnecting() override { log_.Add(L"views connecting"); }
    void ShowProgressStep(int step, int floor) override {
        log_.Add(L"views step " + std::to_wstring(step) + L" " + std::to_wstring(floor));
    }
    // A missing node is logged as "-"; ShowDisconnected below does the same.
    void ShowConnected(const std::optional<NodeRecord>& node) override {
        log_.Add(L"views connected " + (node ? node->ip : L"-"));
    }
    void ShowDisconnecting() override { log_.Add(L"views disconnecting"); }
    void ShowStatus(int32_t code) override { log_.Add(L"views status " + std::to_wstring(code)); }
    void ShowDisconnected(const std::optional<NodeRecord>& best) override {
        log_.Add(L"views disconnected " + (best ? best->ip : L"-"));
    }
    void ShowStoppedQuietly() override { log_.Add(L"views stopped quietly"); }
    void BalloonConnected(bool safeMode) override {
        log_.Add(safeMode ? L"balloon safe" : L"balloon fast");
    }
    // Starting the progress timer is logged as "timer 1".
    void StartProgressTimer() override { log_.Add(L"timer 1"); }
    void ShowBilling(const BillingAnswer&) override { ++billingShown; }

    std::atomic<int> billingShown{0};

private:
    CallLog& log_;
};

// Unless given, the type is "overseas" and the delay 40; the name is always "node " followed by
// the address.
inline NodeRecord Node(const std::wstring& ip, const std::wstring& type = L"overseas",
                       int32_t delay = 40) {
    NodeRecord node;
    node.ip = ip;
    node.type = type;
    node.name = L"node " + ip;
    node.code = L"jp";
    node.delay = delay;
    return node;
}

// Everything a worker needs, wired to the fakes.
struct SessionRig {
    // Members are built in declaration order, so the log exists before the fakes below take a
    // reference to it.
    CallLog log;
    SessionValues session;
    SessionWorkers workers;
    BestNodeQueue bestNodes;
    FakeAccount account{log};
    FakeService service{log};
    FakeEngines engines{log};
    FakeWindow window{log};
    FakeViews views{log};
    // The last two arguments are the same FakeViews object, serving as the ConnectionViews and as
    // the AccountAreaView.
    ConnectionContext context{session, workers, bestNodes, account, service,
                              engines, window,  views,     views};
};

}  // namespace session_test
