#pragma once
// COnyKeyButton: the big connect button of the main window. Its title, description and image
// follow the connection's state; while connected a clock shows how long the connection runs.
//
// Children (from the layout): 100031 title, 100032 clock, 100033 description, 100034 image.
// A click sends WM_COMMAND with the button's id, as any skin button.

#include <atomic>
#include <string>

#include "skin/skin_controls.h"

// "hh:mm:ss" of a number of seconds (hours are not wrapped).
std::wstring OneKeyClockText(int seconds);

class COnyKeyButton : public CSkinButton {
public:
    enum State { kIdle = 0, kConnecting = 1, kDisconnecting = 2, kConnected = 3 };
    // The main window's timer that drives the clock; its handler calls ClockTick.
    static constexpr UINT kClockTimerId = 2;
    static constexpr UINT kClockIntervalMs = 1000;

    ~COnyKeyButton() override;
    const wchar_t* GetClassName() const override { return L"COnyKeyButton"; }

    // Shows a state (0 idle, 1 connecting, 2 disconnecting, 3 connected; others change only
    // the clock and image): resets the clock, stops the main window's timer 2 and starts it
    // again only in state 3. Any thread may call it.
    void SetState(int state);
    int GetState() const { return state_; }

    // Timer 2 of the main window: shows the clock, then counts one second on.
    void ClockTick();

private:
    void SetChildText(UINT id, const std::wstring& text);

    std::atomic<int> state_{kIdle};
    std::atomic<int> clockSeconds_{0};
};
