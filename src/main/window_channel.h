#pragma once
// Messages from workers and engines to the main window. Each send returns once the window has
// handled it, or at once when the window has gone (a late worker then changes nothing).

#include <atomic>

#include "engine/connect_stage_receiver.h"
#include "main/connection_seams.h"
#include "skin/skin_types.h"

// A private message of the main window: open the package page and show it (from a worker).
inline constexpr UINT MSG_SHOW_PACKAGE_PAGE = WM_USER + 40;
// A private message: run the action of a status code that needs no click (code in wParam).
inline constexpr UINT MSG_RUN_NOTICE_ACTION = WM_USER + 41;

class WindowChannel : public ControllerChannel, public ConnectStageReceiver {
public:
    void SetWindow(HWND window) { window_ = window; }
    HWND Window() const { return window_; }

    void SendStage(int32_t stage, int64_t detail) override;
    int SendBillingPrompt(const BillingAnswer& answer) override;
    void ShowPackagePage() override;
    void SendConnectStage(int32_t stage, int64_t detail) override;
    void PostConnectStage(int32_t stage, int64_t detail) override;

private:
    std::atomic<HWND> window_{nullptr};
};
