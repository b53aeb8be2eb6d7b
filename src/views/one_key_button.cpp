/*
 * Sets the connect button's look from a state number. SetState picks the title and description
 * from a table indexed by state, picks the image, and stops the main window's clock timer,
 * restarting it only when connected. ClockTick, called by that timer's handler, writes the elapsed
 * time into the clock label.
 */
#include "views/one_key_button.h"

#include "skin/skin_dialog.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

namespace {

constexpr UINT kTitle = 100031;
constexpr UINT kClock = 100032;
constexpr UINT kDescription = 100033;
constexpr UINT kImage = 100034;

struct StateLook {
    const wchar_t* title;
    const wchar_t* description;
};

// Indexed by the state value, so the rows must follow the order of State: idle, connecting,
// disconnecting, connected.
constexpr StateLook kLooks[] = {
    {L"IDS_ONE_KEY_MAKE_CONNECT", L"IDS_ONE_KEY_MAKE_CONNECT_DESC"},
    {L"IDS_ONE_KEY_CONNECTING", L"IDS_ONE_KEY_CONNECTING_DESC"},
    {L"IDS_ONE_KEY_DISCONNECTING", L"IDS_ONE_KEY_DISCONNECTING_DESC"},
    {L"IDS_ONE_KEY_CONNECTED", L"IDS_ONE_KEY_CONNECTED_DESC"},
};

}  // namespace

std::wstring OneKeyClockText(int seconds) {
    // Each field has at least two digits, and hours are not wrapped at 24. For 3725 seconds the
    // fields are 1, 2 and 5, giving "01:02:05".
    return SkinUI::StringFormat(L"%.2d:%2.2d:%2.2d", seconds / 3600, (seconds / 60) % 60,
                                seconds % 60);
}

COnyKeyButton::~COnyKeyButton() = default;

void COnyKeyButton::SetChildText(UINT id, const std::wstring& text) {
    if (CSkinView* child = GetChildById(id)) {
        child->SetText(text);
    }
}

void COnyKeyButton::SetState(int state) {
    clockSeconds_ = 0;
    CSkinDialog* window = GetDialog();
    if (window != nullptr) {
        window->KillTimer(kClockTimerId);
    }
    state_ = state;
    CSkinView* clock = GetChildById(kClock);
    CSkinView* image = GetChildById(kImage);
    if (clock != nullptr) {
        clock->SetVisible(false);
    }
    std::wstring imageName = L"route_bt.png";
    // Out-of-range states keep the previous title and description, hide the clock and show the
    // default image.
    if (state >= kIdle && state <= kConnected) {
        SetChildText(kTitle, SkinUI::GetString(kLooks[state].title));
        SetChildText(kDescription, SkinUI::GetString(kLooks[state].description));
    }
    if (state == kIdle) {
        SetChildText(kClock, OneKeyClockText(0));
    } else if (state == kDisconnecting) {
        imageName = L"route_bt2.png";
    } else if (state == kConnected) {
        if (window != nullptr) {
            window->SetTimer(kClockTimerId, kClockIntervalMs);
        }
        if (clock != nullptr) {
            clock->SetVisible(true);
        }
        imageName = L"route_bt1.png";
    }
    if (image != nullptr) {
        image->SetImage(imageName);
    }
    Invalidate();
}

void COnyKeyButton::ClockTick() {
    // Shows the count before advancing it, so the first tick after connecting shows 00:00:00 and
    // the second shows 00:00:01.
    SetChildText(kClock, OneKeyClockText(clockSeconds_++));
}
