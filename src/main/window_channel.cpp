/*
 * Sends worker and engine messages to the main window whose handle is stored atomically. The Send
 * variants block until the window has handled the message. PostConnectStage only queues it and
 * returns at once.
 */
#include "main/window_channel.h"

#include "main/billing.h"
#include "main/connect_stages.h"
#include "skin/skin_window.h"

void WindowChannel::SendStage(int32_t stage, int64_t detail) {
    SendMessageW(window_, MSG_CONNECT_STATUS, static_cast<WPARAM>(stage),
                 static_cast<LPARAM>(detail));
}

// Passing the answer's address in wParam works because SendMessageW blocks until the window
// returns. The window's return value becomes the prompt result.
int WindowChannel::SendBillingPrompt(const BillingAnswer& answer) {
    return static_cast<int>(
        SendMessageW(window_, MSG_BILLING_PROMPT, reinterpret_cast<WPARAM>(&answer), 0));
}

void WindowChannel::ShowPackagePage() {
    SendMessageW(window_, MSG_SHOW_PACKAGE_PAGE, 0, 0);
}

// Both interfaces share one message, so this forwards to SendStage.
void WindowChannel::SendConnectStage(int32_t stage, int64_t detail) {
    SendStage(stage, detail);
}

void WindowChannel::PostConnectStage(int32_t stage, int64_t detail) {
    PostMessageW(window_, MSG_CONNECT_STATUS, static_cast<WPARAM>(stage),
                 static_cast<LPARAM>(detail));
}
