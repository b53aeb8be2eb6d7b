#pragma once
// Where the engines report the stages of a connection (the main window in the client; a
// recorder in tests). Stage numbers and details are those of the connection status message.

#include <cstdint>

class ConnectStageReceiver {
public:
    virtual ~ConnectStageReceiver() = default;
    // Returns once the stage has been handled (the window's handler has run).
    virtual void SendConnectStage(int32_t stage, int64_t detail) = 0;
    // Queues the stage and returns at once.
    virtual void PostConnectStage(int32_t stage, int64_t detail) = 0;
};
