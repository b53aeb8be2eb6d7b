/*
 * Handles each connection stage on the UI thread and animates the progress bars. OnStage records
 * the stage in the session, updates the views and starts the connect, billing or disconnect worker
 * through their slots. NextProgress is the pure step of timer 1.
 */
#include "main/connect_stages.h"

namespace {

// Stages 2, 3 and 4 raise the bars to at least these.
constexpr int kStepFloors[] = {20, 40, 60};
constexpr uint32_t kPreviousConnectWaitMs = 5000;

}  // namespace

void ConnectStageMachine::OnStage(int32_t stage, int64_t detail) {
    if (stage < kStageRequested || stage > kStageDisconnect) {
        return;
    }
    session_.stage = stage;
    switch (stage) {
        case kStageRequested: {
            views_.ShowConnecting();
            views_.StartProgressTimer();
            // The detail carries a pointer that is valid only during the call, so the node is
            // copied at once; 0 clears the selection for the best pick.
            const auto* node = reinterpret_cast<const NodeRecord*>(static_cast<intptr_t>(detail));
            session_.SetSelectedNode(node == nullptr ? std::nullopt : std::optional(*node));
            // The last connect worker has sent its final stage already; it may still be returning.
            workers_.connect.StartAfterPrevious(start_.connect, kPreviousConnectWaitMs);
            return;
        }
        case 2:
        case 3:
        case 4:
            // Stage 2 shows step 1 with floor 20, and stage 4 shows step 3 with floor 60.
            views_.ShowProgressStep(stage - 1, kStepFloors[stage - 2]);
            return;
        case kStageConnected:
            views_.ShowConnected(session_.ConnectionNode());
            session_.connected = true;
            views_.BalloonConnected(session_.safeMode);
            workers_.billing.StartUnlessRunning(start_.billing);
            return;
        case kStageNotice:
            views_.ShowStatus(static_cast<int32_t>(detail));
            return;
        default: {  // 6 and 8
            session_.SetSelectedBridge(std::nullopt);
            // A second disconnect stage while one runs only clears the bridge.
            if (workers_.disconnect.IsRunning()) {
                return;
            }
            views_.ShowDisconnecting();
            const auto code = static_cast<int32_t>(detail);
            workers_.disconnect.StartUnlessRunning([run = start_.disconnect, code] { run(code); });
            return;
        }
    }
}

ProgressTick NextProgress(int32_t stage, int position) {
    // Each connecting stage creeps the bars on up to the ceiling of its own share.
    constexpr int kCeilings[] = {39, 59, 79, 95};
    if (stage >= 1 && stage <= 4) {
        // Bars advance one per tick up to one past the ceiling: in stage 1, position 39 becomes
        // 40, then 40 stays while the timer keeps running.
        if (position <= kCeilings[stage - 1]) {
            return {position + 1, false};
        }
        return {};
    }
    if (stage == kStageConnected) {
        return {100, true};
    }
    if (stage == kStageStopped) {
        return {std::nullopt, true};
    }
    return {};
}
