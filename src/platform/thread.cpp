/*
 * Runs a body on a detached thread that sets a shared event once the body returns; a handle
 * without that event counts as ended.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace platform {

Thread Thread::Start(std::function<void()> body) {
    Thread handle;
    auto ended = std::make_shared<Event>(true);
    try {
        std::thread([body = std::move(body), ended] {
            body();
            ended->Set();
        }).detach();
    } catch (const std::system_error&) {
        return handle;
    }
    // Attached only after creation succeeded, so a failure leaves an empty handle.
    handle.ended_ = std::move(ended);
    return handle;
}

bool Thread::HasEnded() const {
    return !ended_ || ended_->IsSet();
}

bool Thread::Wait(uint32_t timeoutMs) const {
    return !ended_ || ended_->Wait(timeoutMs);
}

}  // namespace platform
