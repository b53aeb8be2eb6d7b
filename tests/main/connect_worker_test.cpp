/*
 * Checks the connect and disconnect workers against the SessionRig fakes, which log their calls.
 * The log therefore shows the order in which the worker queried billing, prompted, asked for a
 * connection, started the PAC server and started a tunnel. An attempt that fails before any engine
 * starts ends with one "stage 8 code" entry. The disconnect tests check the log, the session
 * values that are reset, and which node the views name.
 */
#include "main/connect_worker.h"

#include <gtest/gtest.h>

#include "session_fakes.h"

namespace {

using session_test::Node;
using session_test::SessionRig;
using Outcome = ConnectionService::ConnectOutcome;
using Log = std::vector<std::wstring>;

TEST(ConnectWorker, FastModeConnectsToTheChosenNodeThroughThePacServer) {
    SessionRig rig;
    rig.session.SetSelectedNode(Node(L"10.0.0.7"));
    RunConnectWorker(rig.context);
    // Fast mode: a billing query for the chosen node, the billing prompt, the connection request,
    // the PAC server, and then the tunnel with the account's own name and password.
    EXPECT_EQ(rig.log.Entries(),
              (Log{L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7", L"pac",
                   L"tunnel 10.0.0.7 ann@example.com secret pac"}));
    // The worker records the node as the billing node and keeps the gateway the engine fake
    // reported.
    EXPECT_EQ(rig.session.BillingNodeAddress(), L"10.0.0.7");
    EXPECT_EQ(rig.session.DefaultGateway(), L"192.0.2.1");
    // Both reports carry the fast protocol, the session and client address from the fake answers,
    // and no bridge.
    ASSERT_EQ(rig.service.reports.size(), 2u);
    for (const ConnectionReport& report : rig.service.reports) {
        EXPECT_EQ(report.protocol, kProtocolFast);
        EXPECT_EQ(report.session, L"S1");
        EXPECT_EQ(report.clientIp, L"203.0.113.9");
        EXPECT_EQ(report.bridgeIp, L"");
    }
    EXPECT_EQ(rig.views.billingShown, 1);
}

TEST(ConnectWorker, SafeModeStartsOpenVpnWithTheTunnelCredentialsAndTheBridge) {
    SessionRig rig;
    rig.session.fastMode = false;
    rig.session.safeMode = true;
    rig.session.smartRouting = false;
    // A private node in safe mode. OpenVPN gets the tunnel credentials from the fake answer
    // instead of the account's.
    rig.session.SetSelectedNode(Node(L"10.0.0.7", L"private"));
    rig.session.SetSelectedBridge(Node(L"10.0.5.5"));
    RunConnectWorker(rig.context);
    // A private node skips the billing prompt.
    EXPECT_EQ(rig.log.Entries(), (Log{L"billing 10.0.0.7", L"make connect 10.0.0.7",
                                      L"openvpn 10.0.0.7 vpn-ann vpn-secret"}));
    EXPECT_EQ(rig.service.reports.back().protocol, kProtocolSafe);
    EXPECT_EQ(rig.service.reports.back().bridgeIp, L"10.0.5.5");
    // The bridge reaches both the service report and the connection record.
    EXPECT_EQ(rig.context.ConnectionRecord()->bridgeHost, L"10.0.5.5");
}

TEST(ConnectWorker, WithoutANodeItTakesTheBestMeasuredOne) {
    SessionRig rig;
    rig.bestNodes.Offer(Node(L"10.0.0.2", L"overseas", 80));
    rig.bestNodes.Offer(Node(L"10.0.0.3", L"overseas", 20));
    RunConnectWorker(rig.context);
    EXPECT_EQ(rig.log.Entries().front(), L"billing 10.0.0.3");
    EXPECT_EQ(rig.session.ConnectionNode()->ip, L"10.0.0.3");
    EXPECT_EQ(rig.bestNodes.Top()->ip, L"10.0.0.2");
}

// Each way the attempt ends before an engine starts, with the code the window gets.
TEST(ConnectWorker, EveryFailureEndsWithItsCode) {
    struct Case {
        const char* name;
        std::function<void(SessionRig&)> arrange;
        Log expected;
    };
    // A missing route or node fails before any billing query. A prompt answer of 6 opens the
    // package page and ends with code 0. A window that is ending logs no stage at all, because the
    // worker just stops after the connection request.
    const Case cases[] = {
        {"no default route", [](SessionRig& r) { r.engines.gateway.clear(); }, {L"stage 8 1008"}},
        {"no node",
         [](SessionRig& r) { r.session.SetSelectedNode(std::nullopt); },
         {L"stage 8 1007"}},
        {"billing request failed",
         [](SessionRig& r) { r.service.billingOk = false; },
         {L"billing 10.0.0.7", L"stage 8 17"}},
        {"arrears",
         [](SessionRig& r) { r.service.billing.result = 6; },
         {L"billing 10.0.0.7", L"stage 8 6"}},
        {"recharge chosen",
         [](SessionRig& r) { r.window.promptAnswer = 6; },
         {L"billing 10.0.0.7", L"billing prompt", L"package page", L"stage 8 0"}},
        {"make connect failed",
         [](SessionRig& r) { r.service.connectOutcome = Outcome::RequestFailed; },
         {L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7", L"stage 8 17"}},
        {"answer unreadable",
         [](SessionRig& r) { r.service.connectOutcome = Outcome::Unreadable; },
         {L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7", L"stage 8 1013"}},
        {"service refuses",
         [](SessionRig& r) { r.service.connectResult = 9; },
         {L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7", L"stage 8 9"}},
        {"no PAC port",
         [](SessionRig& r) { r.engines.pacOk = false; },
         {L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7", L"pac",
          L"stage 8 1009"}},
        {"window ending",
         [](SessionRig& r) { r.workers.stopping.Set(); },
         {L"billing 10.0.0.7", L"billing prompt", L"make connect 10.0.0.7"}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so no state carries from one case into the next.
        SessionRig rig;
        rig.session.SetSelectedNode(Node(L"10.0.0.7"));
        c.arrange(rig);
        RunConnectWorker(rig.context);
        EXPECT_EQ(rig.log.Entries(), c.expected) << c.name;
    }
}

TEST(ConnectWorker, TheBillingFailuresOfAnEarlierConnectionAreForgotten) {
    SessionRig rig;
    // Failures left over from an earlier connection are reset even when the attempt fails at its
    // first check, the missing route.
    rig.session.billingFailures = 4;
    rig.engines.gateway.clear();
    RunConnectWorker(rig.context);
    EXPECT_EQ(rig.session.billingFailures, 0);
}

TEST(DisconnectWorker, StopsBothEnginesTellsTheServiceAndShowsTheCode) {
    SessionRig rig;
    rig.session.connected = true;
    rig.session.stage = 8;
    rig.session.SetBillingNodeAddress(L"10.0.0.7");
    rig.session.SetSelectedBridge(Node(L"10.0.5.5"));
    rig.bestNodes.Offer(Node(L"10.0.0.3"));
    // Both engines stop whichever mode ran, and the service is told the connection is free. The
    // views name the best node on top, then show 1005 as status.
    RunDisconnectWorker(rig.context, 1005);
    EXPECT_EQ(rig.log.Entries(),
              (Log{L"tunnel stop", L"openvpn stop", L"free connect ann@example.com",
                   L"views disconnected 10.0.0.3", L"views status 1005"}));
    EXPECT_FALSE(rig.session.connected);
    EXPECT_EQ(rig.session.stage, 0);
    // The billing node and the bridge are cleared together with the connection state.
    EXPECT_EQ(rig.session.BillingNodeAddress(), L"");
    EXPECT_FALSE(rig.session.SelectedBridge());
}

TEST(DisconnectWorker, CodeZeroEndsQuietlyLikeTheUsersOwnDisconnect) {
    SessionRig rig;
    // Code 0 ends with a quiet stop instead of a status. With no best node, the disconnected entry
    // shows "-".
    RunDisconnectWorker(rig.context, 0);
    EXPECT_EQ(rig.log.Entries().back(), L"views stopped quietly");
    EXPECT_EQ(rig.log.Entries()[3], L"views disconnected -");
}

}  // namespace
