/*
 * Checks ConnectStageMachine, which turns a stage number and code into session changes, view calls
 * and worker starts. StageRig connects it to fake views and to workers that only log, so most
 * tests compare the call log. The disconnect worker waits on releaseDisconnect, so a test can keep
 * one disconnect running while it sends more stages. WaitForWorkers waits on all three worker
 * slots before anything is checked. NextProgress, the timer's step function, is checked on its own
 * in a table.
 */
#include "main/connect_stages.h"

#include <gtest/gtest.h>

#include "platform/event.h"
#include "session_fakes.h"

namespace {

using session_test::CallLog;
using session_test::FakeViews;
using session_test::Node;

struct StageRig {
    CallLog log;
    SessionValues session;
    SessionWorkers workers;
    FakeViews views{log};
    // A test that needs a disconnect to stay running calls Reset, then Set later. The worker's
    // wait is bounded at 5000.
    platform::Event releaseDisconnect{true, true};
    ConnectStageMachine machine{
        session, workers, views,
        StageWorkers{[this] { log.Add(L"connect worker"); },
                     [this](int32_t code) {
                         releaseDisconnect.Wait(5000);
                         log.Add(L"disconnect worker " + std::to_wstring(code));
                     },
                     [this] { log.Add(L"billing worker"); }}};

    void WaitForWorkers() {
        // ASSERT_TRUE in this void helper returns only from the helper, so a test calling it goes
        // on to its own checks.
        for (WorkerSlot* slot : {&workers.connect, &workers.disconnect, &workers.billing}) {
            ASSERT_TRUE(slot->Wait(5000));
        }
    }
};

TEST(ConnectStages, AConnectionRunsFromRequestToConnected) {
    StageRig rig;
    const NodeRecord chosen = Node(L"10.0.0.7");
    // Stage 1 carries the address of the chosen node as its code. The machine keeps a copy as the
    // selected node.
    rig.machine.OnStage(1, reinterpret_cast<intptr_t>(&chosen));
    rig.WaitForWorkers();
    ASSERT_TRUE(rig.session.SelectedNode());
    EXPECT_EQ(rig.session.SelectedNode()->ip, L"10.0.0.7");
    rig.session.SetConnectionNode(chosen);
    for (int stage = 2; stage <= 5; ++stage) {
        rig.machine.OnStage(stage, 0);
    }
    rig.WaitForWorkers();
    EXPECT_TRUE(rig.session.connected);
    EXPECT_EQ(rig.session.stage, 5);
    // Stage 1 starts the progress timer and the connect worker. Stages 2 to 4 step the progress to
    // 20, 40 and 60. Stage 5 marks the session connected, shows the fast-mode balloon and starts
    // the billing worker.
    EXPECT_EQ(rig.log.Entries(),
              (std::vector<std::wstring>{L"views connecting", L"timer 1", L"connect worker",
                                         L"views step 1 20", L"views step 2 40", L"views step 3 60",
                                         L"views connected 10.0.0.7", L"balloon fast",
                                         L"billing worker"}));
}

TEST(ConnectStages, StageOneWithoutANodeLeavesTheBestPickToTheWorker) {
    StageRig rig;
    rig.session.SetSelectedNode(Node(L"10.0.0.1"));
    // Code 0 with stage 1 clears an earlier selection, leaving the worker to pick the best node.
    rig.machine.OnStage(1, 0);
    rig.WaitForWorkers();
    EXPECT_FALSE(rig.session.SelectedNode());
}

TEST(ConnectStages, SafeModeConnectsWithItsOwnBalloon) {
    StageRig rig;
    rig.session.safeMode = true;
    rig.session.fastMode = false;
    rig.machine.OnStage(5, 0);
    rig.WaitForWorkers();
    EXPECT_EQ(rig.log.Entries()[1], L"balloon safe");
}

TEST(ConnectStages, ASecondDisconnectWhileOneRunsIsIgnored) {
    StageRig rig;
    rig.releaseDisconnect.Reset();
    rig.session.SetSelectedBridge(Node(L"10.9.9.9"));
    // Code 1005 starts a disconnect that stays blocked, and the bridge is cleared at once. The
    // stage 6 and second stage 8 that follow add nothing to the log while it runs.
    rig.machine.OnStage(8, 1005);
    EXPECT_FALSE(rig.session.SelectedBridge());
    rig.machine.OnStage(6, 0);
    rig.machine.OnStage(8, 0);
    rig.releaseDisconnect.Set();
    rig.WaitForWorkers();
    EXPECT_EQ(rig.log.Entries(),
              (std::vector<std::wstring>{L"views disconnecting", L"disconnect worker 1005"}));
}

TEST(ConnectStages, StageSevenShowsTheNoticeAndKeepsTheConnection) {
    StageRig rig;
    rig.session.connected = true;
    // Code 1006 only becomes status text. The connection stays up.
    rig.machine.OnStage(7, 1006);
    EXPECT_TRUE(rig.session.connected);
    EXPECT_EQ(rig.log.Entries(), (std::vector<std::wstring>{L"views status 1006"}));
}

TEST(ConnectStages, StagesOutsideOneToEightAreIgnored) {
    StageRig rig;
    rig.session.stage = 3;
    for (int32_t stage : {0, 9, -1, 101028}) {
        rig.machine.OnStage(stage, 0);
    }
    EXPECT_EQ(rig.session.stage, 3);
    EXPECT_TRUE(rig.log.Entries().empty());
}

TEST(ConnectStages, ProgressCreepsToEachStagesCeilingAndStops) {
    struct Case {
        int32_t stage;
        int position;
        std::optional<int> next;
        bool stop;
    };
    // The ceilings are 40, 60, 80 and 96 for stages 1 to 4. Below a ceiling the position rises by
    // one, and at it nothing moves. Stage 5 jumps to 100 and stops the timer. Stage 6 stops it
    // without moving. Stages 7, 8 and 0 do neither.
    const Case cases[] = {
        {1, 0, 1, false},
        {1, 39, 40, false},
        {1, 40, std::nullopt, false},
        {2, 59, 60, false},
        {2, 60, std::nullopt, false},
        {3, 79, 80, false},
        {3, 80, std::nullopt, false},
        {4, 95, 96, false},
        {4, 96, std::nullopt, false},
        {5, 42, 100, true},
        {6, 42, std::nullopt, true},
        {7, 42, std::nullopt, false},
        {8, 42, std::nullopt, false},
        {0, 42, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const ProgressTick tick = NextProgress(c.stage, c.position);
        EXPECT_EQ(tick.position, c.next) << c.stage << " at " << c.position;
        EXPECT_EQ(tick.stopTimer, c.stop) << c.stage << " at " << c.position;
    }
}

}  // namespace
