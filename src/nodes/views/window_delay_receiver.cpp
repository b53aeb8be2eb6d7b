/*
 * Passes each probe result to one window with SendMessageW, which returns only after the window
 * has handled the message.
 */
#include "nodes/views/window_delay_receiver.h"

#include "skin/skin_window.h"

void WindowDelayReceiver::OnNodeDelay(const std::wstring& host, ProbedNode* node) {
    SendMessageW(window_, MSG_NODE_DELAY, reinterpret_cast<WPARAM>(&host),
                 reinterpret_cast<LPARAM>(node));
}
