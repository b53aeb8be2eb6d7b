#pragma once
// The workers of the account dialogs. A worker never holds its dialog: it shares one attempt
// object with it and reaches the dialog only by posting a message to the window's handle. A
// dialog that has closed never gets that message, so a late result goes nowhere and nothing
// freed is touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "skin/skin_window.h"

// Runs `body` on a detached thread that WaitForAccountWorkers knows of. False when no thread
// could be started (body does not run).
bool StartAccountWorker(std::function<void()> body);

// True when every account worker has ended within timeoutMs (tests, and a clean exit).
bool WaitForAccountWorkers(uint32_t timeoutMs);

template <typename Result>
class WorkerAttempt {
public:
    using Work = std::function<Result(WorkerAttempt&)>;

    // Starts `work` on an account worker; its result is kept here and `message` is posted to
    // `window` once it is. When no thread starts, the default Result is delivered at once.
    static std::shared_ptr<WorkerAttempt> Start(HWND window, UINT message, Work work) {
        auto attempt = std::make_shared<WorkerAttempt>();
        auto deliver = [attempt, window, message](Result result) {
            {
                std::lock_guard lock(attempt->mutex_);
                attempt->result_ = std::move(result);
            }
            PostMessageW(window, message, 0, 0);
        };
        const bool started = StartAccountWorker(
            [attempt, deliver, work = std::move(work)] { deliver(work(*attempt)); });
        if (!started) {
            deliver(Result{});
        }
        return attempt;
    }

    // Worker side: runs `apply` (a change of process-wide state) unless the dialog has given
    // the attempt up; what `apply` returns is kept for Abandon. False when it did not run.
    bool Commit(const std::function<bool()>& apply) {
        std::lock_guard lock(mutex_);
        if (abandoned_) {
            return false;
        }
        committed_ = apply();
        return true;
    }

    // Dialog side, when it closes: later commits do nothing. Returns what an earlier commit's
    // `apply` returned (false when none ran).
    bool Abandon() {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        return committed_;
    }

    // Dialog side, after the message: the result, once.
    std::optional<Result> Take() {
        std::lock_guard lock(mutex_);
        std::optional<Result> taken = std::move(result_);
        result_.reset();
        return taken;
    }

private:
    std::mutex mutex_;
    std::optional<Result> result_;
    bool abandoned_ = false;
    bool committed_ = false;
};

// Dialog side, on the attempt's message: the result, with the attempt let go. Nothing when there
// is no attempt or its result was taken already.
template <typename Result>
std::optional<Result> TakeAnswer(std::shared_ptr<WorkerAttempt<Result>>& attempt) {
    std::optional<Result> answer = attempt ? attempt->Take() : std::nullopt;
    if (answer) {
        attempt.reset();
    }
    return answer;
}
