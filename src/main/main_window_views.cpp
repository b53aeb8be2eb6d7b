/*
 * Turns the connection controller's events, the billing answer and node measurements into changes
 * on the main window's views. Most views have a full-layout id and a compact-layout id, and the
 * private helpers change both together, skipping any id the dialog does not have. A connection
 * runs ShowConnecting, then ShowProgressStep for each stage while OnProgressTimer moves the bars
 * by what NextProgress gives for `session_.stage`, and ends in ShowConnected or ShowStatus. A
 * disconnect runs ShowDisconnecting, then ShowDisconnected. The radios and ShowBestNode read and
 * write the shared SessionValues, and the one-key state is kept in `oneKey_` as well as pushed to
 * the button.
 */
#include "main/main_window_views.h"

#include <algorithm>

#include "main/tray_menus.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "skin/skin_tray.h"
#include "views/one_key_button.h"
#include "views/progress_views.h"

namespace {

constexpr UINT kOneKeyButton = 100030;
// Each pair holds the full layout's id first and the compact layout's second; code reads them as
// [0] and [1] in that order, and BarPosition reads only the full bar.
constexpr UINT kIdlePanel[] = {100080, 200003};
constexpr UINT kProgressPanel[] = {100040, 200004};
constexpr UINT kProgressBar[] = {100060, 200044};
constexpr UINT kNoticeBar[] = {100090, 200005};
constexpr UINT kNoticeIcon = 100091;
constexpr UINT kNoticeMessage[] = {100094, 200055};
constexpr UINT kNoticeAction[] = {100093, 200045};
constexpr UINT kNoticeSecondary[] = {100092, 200035};
// Step views: 100043.. in the full layout, 200124.. in steps of 100 in the compact one.
constexpr UINT kFullStepBase = 100043;
// For step 2 the ids are 100043 + 2 = 100045 in the full layout and 200124 + 2 * 100 = 200324 in
// the compact one.
constexpr UINT kCompactStepBase = 200124;
constexpr UINT kCompactStepStride = 100;
// Steps run from 0 to 4, five step views per layout; the loops below use `<=` so that step 4 is
// included.
constexpr int kLastStep = 4;
// The routing radios, then the mode radios.
constexpr UINT kRadios[] = {100013, 100014, 200123, 200124, 100015, 100016, 200125, 200126};
constexpr UINT kNodeCaption = 100021;
constexpr UINT kNodeFlag = 100023;
constexpr UINT kNodeName = 100024;
constexpr UINT kNodePanel = 100020;
constexpr UINT kConnectButton = 200043;
constexpr UINT kDisconnectButton = 200042;
constexpr UINT kStatusLabel = 120603;
constexpr UINT kTitleLabel = 120211;
constexpr UINT kLoggedInPanel = 120101;
constexpr UINT kLoggedOutPanel = 120300;
constexpr UINT kLastLoginLabel = 120103;
constexpr UINT kPlanLabel = 120104;
constexpr UINT kTrafficLabel = 120105;
constexpr UINT kTimeLabel = 120106;
constexpr UINT kAccountArea = 120200;

// Looks up a skin string by its key; it is also handed to ComposeNotice and AccountAreaFor as
// their text lookup.
std::wstring Text(std::wstring_view key) {
    return SkinUI::GetString(std::wstring(key));
}

}  // namespace

// The dialog and session are held by reference, so both must outlive these views.
MainWindowViews::MainWindowViews(CSkinDialog& dialog, SessionValues& session,
                                 std::function<void(int32_t)> actAtOnce,
                                 std::function<std::wstring()> accountName)
    : dialog_(dialog),
      session_(session),
      actAtOnce_(std::move(actAtOnce)),
      accountName_(std::move(accountName)) {}

// A view that exists only once is passed as both ids, which just sets it twice.
void MainWindowViews::ShowPair(UINT full, UINT compact, bool visible) {
    for (UINT id : {full, compact}) {
        if (CSkinView* view = dialog_.GetChildById(id)) {
            view->SetVisible(visible);
        }
    }
}

void MainWindowViews::SetPairText(UINT full, UINT compact, const std::wstring& text) {
    for (UINT id : {full, compact}) {
        if (CSkinView* view = dialog_.GetChildById(id)) {
            view->SetText(text);
        }
    }
}

void MainWindowViews::SetBars(int position) {
    for (UINT id : kProgressBar) {
        if (auto* bar = dialog_.GetChild<CSkinProgress>(id)) {
            bar->SetPos(position);
        }
    }
}

// Only the full layout's bar is read; a missing bar counts as 0, so any floor given to
// ShowProgressStep then wins.
int MainWindowViews::BarPosition() const {
    auto* bar = dialog_.GetChild<CSkinProgress>(kProgressBar[0]);
    return bar == nullptr ? 0 : static_cast<int>(bar->GetPos());
}

// The step views' animation is theirs; the controller only says which step runs.
// A step not reached yet is hidden: a stopped step view shows its step as done.
void MainWindowViews::AnimateStep(int step, bool animate) {
    // AnimateStep(step - 1, false) from ShowProgressStep(0, …) asks for step -1, that is ids
    // 100042 and 200024, and changes them only if GetChild finds a CProgView there. Starting a
    // step also makes it visible; stopping one leaves its visibility alone, so it stays shown as
    // done.
    for (UINT id : {kFullStepBase + step, kCompactStepBase + step * kCompactStepStride}) {
        if (auto* view = dialog_.GetChild<CProgView>(id)) {
            if (animate) {
                view->SetVisible(true);
                view->StartAnimation();
            } else {
                view->StopAnimation();
            }
        }
    }
}

// ShowConnecting calls this with 1, so only step 0 is left showing; a later step left visible from
// an earlier run would otherwise show as done.
void MainWindowViews::HideStepsFrom(int first) {
    for (int step = first; step <= kLastStep; ++step) {
        for (UINT id : {kFullStepBase + step, kCompactStepBase + step * kCompactStepStride}) {
            if (auto* view = dialog_.GetChild<CProgView>(id)) {
                view->SetVisible(false);
            }
        }
    }
}

// No step spins once the connection is made or has ended: each timer of a hidden view would
// otherwise run on.
void MainWindowViews::StopAnimations() {
    // Every step view is stopped but none is hidden, so after ShowConnected all reached steps show
    // as done.
    for (int step = 0; step <= kLastStep; ++step) {
        AnimateStep(step, false);
    }
    for (UINT id : kProgressBar) {
        if (auto* bar = dialog_.GetChild<CSkinProgressEx>(id)) {
            bar->StopAnimation();
        }
    }
}

// ShowConnecting disables the radios, ShowConnected leaves them disabled, and only
// ShowDisconnected enables them again.
void MainWindowViews::EnableRadios(bool enable) {
    for (UINT id : kRadios) {
        if (auto* radio = dialog_.GetChild<CSkinRadioButton>(id)) {
            radio->SetViewState(enable ? VIEW_STATE_NORMAL : VIEW_STATE_DISABLED);
        }
    }
}

// The state is stored before the button is looked up, so OneKey() reports it even when the button
// is missing; the button gets the enum's integer value.
void MainWindowViews::SetOneKey(OneKeyState state) {
    oneKey_ = state;
    if (auto* button = dialog_.GetChild<COnyKeyButton>(kOneKeyButton)) {
        button->SetState(static_cast<int>(state));
    }
}

void MainWindowViews::OnClockTimer() {
    if (auto* button = dialog_.GetChild<COnyKeyButton>(kOneKeyButton)) {
        button->ClockTick();
    }
}

void MainWindowViews::ShowConnecting() {
    EnableRadios(false);
    SetOneKey(OneKeyState::Connecting);
    ShowPair(kIdlePanel[0], kIdlePanel[1], false);
    ShowPair(kProgressPanel[0], kProgressPanel[1], true);
    ShowPair(kNoticeBar[0], kNoticeBar[1], false);
    SetBars(0);
    // Stopping everything before the bars and step 0 start again makes a second attempt begin from
    // a clean state rather than from the views of the last run.
    StopAnimations();
    HideStepsFrom(1);
    for (UINT id : kProgressBar) {
        if (auto* bar = dialog_.GetChild<CSkinProgressEx>(id)) {
            bar->StartAnimation();
        }
    }
    AnimateStep(0, true);
    dialog_.Invalidate();
}

void MainWindowViews::StartProgressTimer() {
    dialog_.SetTimer(kProgressTimerId, kProgressTimerMs);
}

// The bar never moves back: at 37 with a floor of 30 it stays at 37, and with a floor of 50 it
// jumps to 50. The previous step stops, which shows it as done, and this step starts.
void MainWindowViews::ShowProgressStep(int step, int floor) {
    SetBars(std::max(BarPosition(), floor));
    AnimateStep(step - 1, false);
    AnimateStep(step, true);
    dialog_.Invalidate();
}

void MainWindowViews::ShowNodePanel(const wchar_t* captionKey, const NodeRecord& node) {
    if (CSkinView* caption = dialog_.GetChildById(kNodeCaption)) {
        caption->SetText(Text(captionKey));
    }
    if (CSkinView* flag = dialog_.GetChildById(kNodeFlag)) {
        // A node whose code is "xx" gets the image "flag/xx.png".
        flag->SetImage(L"flag/" + node.code + L".png");
    }
    if (CSkinView* name = dialog_.GetChildById(kNodeName)) {
        name->SetText(node.name);
    }
    if (CSkinView* panel = dialog_.GetChildById(kNodePanel)) {
        panel->Invalidate();
    }
}

// The bars go to at least 100, and the last step is started and then stopped at once by
// StopAnimations, so it is shown as done together with the earlier steps. The node panel changes
// only when a node is given.
void MainWindowViews::ShowConnected(const std::optional<NodeRecord>& node) {
    if (node) {
        ShowNodePanel(L"IDS_CURRENT_CONNECTED", *node);
    }
    ShowPair(kConnectButton, kConnectButton, false);
    ShowPair(kProgressPanel[0], kProgressPanel[1], false);
    ShowPair(kDisconnectButton, kDisconnectButton, true);
    SetBars(std::max(BarPosition(), 100));
    AnimateStep(kLastStep, true);
    StopAnimations();
    SetOneKey(OneKeyState::Connected);
    ShowPair(kIdlePanel[0], kIdlePanel[1], true);
    dialog_.Invalidate();
}

void MainWindowViews::BalloonConnected(bool safeMode) {
    Balloon(Text(L"IDS_CONNECTED"),
            Text(safeMode ? L"IDS_INFO_ENABLE_SAFE" : L"IDS_INFO_ENABLE_FAST"));
}

// The connect button stays hidden here; only ShowDisconnected shows it again.
void MainWindowViews::ShowDisconnecting() {
    ShowPair(kDisconnectButton, kDisconnectButton, false);
    SetOneKey(OneKeyState::Disconnecting);
    dialog_.Invalidate();
}

// Without a best node the panel keeps the caption and node of the connection that ended.
void MainWindowViews::ShowDisconnected(const std::optional<NodeRecord>& bestNode) {
    if (bestNode) {
        ShowNodePanel(L"IDS_CUR_BEST_CONNECT", *bestNode);
    }
    EnableRadios(true);
    ShowPair(kDisconnectButton, kDisconnectButton, false);
    ShowPair(kConnectButton, kConnectButton, true);
    StopAnimations();
    SetOneKey(OneKeyState::Idle);
    dialog_.Invalidate();
}

void MainWindowViews::ShowIdleOnly() {
    ShowPair(kNoticeBar[0], kNoticeBar[1], false);
    ShowPair(kIdlePanel[0], kIdlePanel[1], true);
    ShowPair(kProgressPanel[0], kProgressPanel[1], false);
    dialog_.Invalidate();
}

void MainWindowViews::ShowStoppedQuietly() {
    ShowIdleOnly();
    Balloon(Text(L"IDS_DISCONNECTED"), Text(L"IDS_INFO_STOPPED_SPEED"));
}

// The balloon is shown before the notice decision, so it appears whether or not the bar does. With
// no notice the idle panels return, and the code's action runs at once through `actAtOnce_` if
// ComposeNotice asks for it.
void MainWindowViews::ShowStatus(int32_t code) {
    ShowPair(kIdlePanel[0], kIdlePanel[1], false);
    ShowPair(kProgressPanel[0], kProgressPanel[1], false);
    const NoticeContent notice = ComposeNotice(code, accountName_(), Text);
    if (notice.balloon) {
        Balloon(notice.balloonTitle, notice.balloonText);
    }
    if (!notice.showNotice) {
        ShowIdleOnly();
        if (notice.actAtOnce) {
            actAtOnce_(code);
        }
        return;
    }
    if (CSkinView* icon = dialog_.GetChildById(kNoticeIcon)) {
        icon->SetImage(L"info.png");
    }
    SetPairText(kNoticeMessage[0], kNoticeMessage[1], notice.text);
    for (UINT id : kNoticeAction) {
        if (CSkinView* link = dialog_.GetChildById(id)) {
            link->SetText(notice.actionText);
            // Each link carries the status code as its "Code" attribute, so a click on it can tell
            // which status it answers. The action link is hidden when its text is empty, while the
            // secondary link is always shown.
            link->SetAttribute(L"Code", static_cast<long>(code));
            link->SetVisible(!notice.actionText.empty());
        }
    }
    for (UINT id : kNoticeSecondary) {
        if (CSkinView* link = dialog_.GetChildById(id)) {
            link->SetText(notice.secondaryText);
            link->SetAttribute(L"Code", static_cast<long>(code));
            link->SetVisible(true);
        }
    }
    ShowPair(kNoticeBar[0], kNoticeBar[1], true);
    dialog_.Invalidate();
}

void MainWindowViews::CloseNotice() {
    ShowIdleOnly();
}

// The bar changes only when NextProgress gives a position, and the timer stops only when it says
// so.
void MainWindowViews::OnProgressTimer() {
    const ProgressTick tick = NextProgress(session_.stage, BarPosition());
    if (tick.position) {
        SetBars(*tick.position);
        dialog_.Invalidate();
    }
    if (tick.stopTimer) {
        dialog_.KillTimer(kProgressTimerId);
    }
}

void MainWindowViews::ShowBilling(const BillingAnswer& answer) {
    const AccountAreaTexts texts = AccountAreaFor(answer, Text);
    // These labels exist in one layout only, so the same id is passed twice.
    SetPairText(kTrafficLabel, kTrafficLabel, texts.traffic);
    SetPairText(kTimeLabel, kTimeLabel, texts.time);
    SetPairText(kPlanLabel, kPlanLabel, texts.plan);
    if (CSkinView* area = dialog_.GetChildById(kAccountArea)) {
        area->Invalidate();
    }
}

void MainWindowViews::UpdateNodeRow(const NodeRecord& node) {
    // Does nothing until SetNodeRowUpdater has been called.
    if (updateRow_) {
        updateRow_(node);
    }
}

void MainWindowViews::ShowBestNode(const NodeRecord& node) {
    // The best pick is shown only while disconnected and at the idle stage, so it never replaces
    // the node of a connection being made or running.
    if (!session_.connected && session_.stage == kStageIdle) {
        ShowNodePanel(L"IDS_CUR_BEST_CONNECT", node);
    }
}

void MainWindowViews::SetStatusLabel(const std::wstring& key) {
    if (CSkinView* label = dialog_.GetChildById(kStatusLabel)) {
        label->SetText(Text(key));
        label->Invalidate();
    }
}

void MainWindowViews::ShowLoginState(bool loggedIn, const std::wstring& lastLoginTime) {
    dialog_.SetMenu(WindowMenuFile(loggedIn));
    if (CSkinView* title = dialog_.GetChildById(kTitleLabel)) {
        title->SetText(Text(loggedIn ? L"IDS_LOGINED_TITLE" : L"IDS_UNLOGIN_TITLE"));
    }
    // The last-login text is set only when logged in; logging out closes any open notice instead.
    if (loggedIn) {
        if (CSkinView* label = dialog_.GetChildById(kLastLoginLabel)) {
            label->SetText(lastLoginTime);
        }
    } else {
        CloseNotice();
    }
    ShowPair(kLoggedInPanel, kLoggedInPanel, loggedIn);
    ShowPair(kLoggedOutPanel, kLoggedOutPanel, !loggedIn);
    if (CSkinView* area = dialog_.GetChildById(kAccountArea)) {
        area->Invalidate();
    }
}

void MainWindowViews::Balloon(const std::wstring& title, const std::wstring& text) {
    // An empty title is replaced by the application's name string.
    SkinUI::TrayBalloon(dialog_.GetHWND(), kTrayIconId,
                        title.empty() ? Text(L"IDS_APP_LOCAL") : title, text);
}

void MainWindowViews::OnRadioChanged(UINT radioId) {
    // Each radio, its twin in the other layout, and the flags it sets.
    struct RadioRow {
        UINT full;
        UINT compact;
        bool smartRouting;
        bool fastMode;
        bool routing;  // a routing radio (else a mode radio)
    };
    constexpr RadioRow kRows[] = {
        {100013, 200123, true, false, true},
        {100014, 200124, false, false, true},
        {100015, 200125, false, true, false},
        {100016, 200126, false, false, false},
    };
    // Either twin's id selects a row. For 200125, row 3 checks 100015 and 200125 and sets fastMode
    // true and safeMode false. A routing row sets smartRouting and globalProxy to opposite values.
    // An id found in no row changes nothing.
    for (const RadioRow& row : kRows) {
        if (radioId != row.full && radioId != row.compact) {
            continue;
        }
        for (UINT id : {row.full, row.compact}) {
            if (auto* radio = dialog_.GetChild<CSkinRadioButton>(id)) {
                radio->SetCheck(true);
            }
        }
        if (row.routing) {
            session_.smartRouting = row.smartRouting;
            session_.globalProxy = !row.smartRouting;
        } else {
            session_.fastMode = row.fastMode;
            session_.safeMode = !row.fastMode;
        }
        dialog_.Invalidate();
        return;
    }
}
