#pragma once
// Collects the connection stages an engine reports, for tests to wait on.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/connect_stage_receiver.h"

namespace engine_test {

class StageRecorder : public ConnectStageReceiver {
public:
    using Stage = std::pair<int32_t, int64_t>;

    void SendConnectStage(int32_t stage, int64_t detail) override { Add(stage, detail); }
    void PostConnectStage(int32_t stage, int64_t detail) override { Add(stage, detail); }

    std::vector<Stage> Stages() const {
        std::lock_guard lock(mutex_);
        return stages_;
    }
    // Waits at most limitMs until a stage equal to `wanted` has arrived.
    bool WaitFor(Stage wanted, int limitMs = 10000) const {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
            for (const Stage& stage : stages_) {
                if (stage == wanted) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    void Add(int32_t stage, int64_t detail) {
        std::lock_guard lock(mutex_);
        stages_.emplace_back(stage, detail);
        arrived_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Stage> stages_;
};

}  // namespace engine_test
