#pragma once
// The stage machine of a connection (the connection status message): what each stage does to
// the window and which worker it starts, and the progress animation of timer 1. The window's
// views sit behind ConnectionViews, so the machine runs the same in tests without a window.

#include <cstdint>
#include <functional>
#include <optional>

#include "main/session_values.h"
#include "main/worker_slot.h"

inline constexpr unsigned MSG_CONNECT_STATUS = 101028;
inline constexpr int32_t kStageIdle = 0;
inline constexpr int32_t kStageRequested = 1;
inline constexpr int32_t kStageConnected = 5;
inline constexpr int32_t kStageStopped = 6;
inline constexpr int32_t kStageNotice = 7;
inline constexpr int32_t kStageDisconnect = 8;

inline constexpr unsigned kProgressTimerId = 1;
inline constexpr unsigned kProgressTimerMs = 200;

// One-key button states.
enum class OneKeyState { Idle = 0, Connecting = 1, Disconnecting = 2, Connected = 3 };

// The main window's side of a connection. Both layouts are updated by each call.
class ConnectionViews {
public:
    virtual ~ConnectionViews() = default;
    // Stage 1: radios off, button connecting, progress shown from 0 with its first step.
    virtual void ShowConnecting() = 0;
    // Stages 2-4: bars raised to at least `floor`, `step` (1..3) animating.
    virtual void ShowProgressStep(int step, int floor) = 0;
    // Stage 5: the node as connected, the last step, the idle panels, the button's clock.
    virtual void ShowConnected(const std::optional<NodeRecord>& node) = 0;
    // Stages 6 and 8: the disconnect button hidden, the button disconnecting.
    virtual void ShowDisconnecting() = 0;
    // The notice bar (or only the balloon) for a code; stage 7 and the disconnect's end.
    virtual void ShowStatus(int32_t code) = 0;
    // The disconnect's end: the best pick in the node panel (when there is one), radios on,
    // the connect button back, the button idle.
    virtual void ShowDisconnected(const std::optional<NodeRecord>& bestNode) = 0;
    // A disconnect without a code: idle panels, no notice, the disconnected balloon.
    virtual void ShowStoppedQuietly() = 0;
    // The connected balloon for the mode.
    virtual void BalloonConnected(bool safeMode) = 0;
    virtual void StartProgressTimer() = 0;
};

// What the stage handler starts.
struct StageWorkers {
    std::function<void()> connect;                 // the connect worker
    std::function<void(int32_t code)> disconnect;  // the disconnect worker with its code
    std::function<void()> billing;                 // the billing worker
};

class ConnectStageMachine {
public:
    ConnectStageMachine(SessionValues& session, SessionWorkers& workers, ConnectionViews& views,
                        StageWorkers start)
        : session_(session), workers_(workers), views_(views), start_(std::move(start)) {}

    // The handler of the connection status message (UI thread). For stage 1, `detail` is the
    // address of the node to use during the call, or 0 for the best pick.
    void OnStage(int32_t stage, int64_t detail);

private:
    SessionValues& session_;
    SessionWorkers& workers_;
    ConnectionViews& views_;
    StageWorkers start_;
};

// Timer 1: the new bar position for stage and position, if it changes, and whether the timer
// ends.
struct ProgressTick {
    std::optional<int> position;
    bool stopTimer = false;
};
ProgressTick NextProgress(int32_t stage, int position);
