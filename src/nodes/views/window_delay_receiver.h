#pragma once
// Hands probe results to a window as MSG_NODE_DELAY (wParam: the probed host text, lParam:
// the measured NodeRecord), sent from the probe's thread. A window that has gone gets nothing.

#include "engine/node_probe.h"
#include "skin/skin_types.h"

class WindowDelayReceiver : public NodeDelayReceiver {
public:
    explicit WindowDelayReceiver(HWND window) : window_(window) {}
    void OnNodeDelay(const std::wstring& host, ProbedNode* node) override;

private:
    const HWND window_;
};
