#pragma once
// The main window's views as the session changes them. Most views exist twice (the full and
// the compact layout) and are always changed together. Workers call these directly; the skin
// applies each change on the UI thread.

#include <atomic>
#include <functional>
#include <string>

#include "main/billing.h"
#include "main/connect_stages.h"
#include "main/server_list_worker.h"
#include "skin/skin_dialog.h"

class MainWindowViews : public ConnectionViews, public AccountAreaView, public MeasuredNodeViews {
public:
    // `actAtOnce` runs a status code's action that needs no click (a modal prompt, so it is
    // handed to the UI thread); `account` gives the account name for the balloons.
    MainWindowViews(CSkinDialog& dialog, SessionValues& session,
                    std::function<void(int32_t code)> actAtOnce,
                    std::function<std::wstring()> accountName);

    // ConnectionViews
    void ShowConnecting() override;
    void ShowProgressStep(int step, int floor) override;
    void ShowConnected(const std::optional<NodeRecord>& node) override;
    void ShowDisconnecting() override;
    void ShowStatus(int32_t code) override;
    void ShowDisconnected(const std::optional<NodeRecord>& bestNode) override;
    void ShowStoppedQuietly() override;
    void BalloonConnected(bool safeMode) override;
    void StartProgressTimer() override;
    // AccountAreaView
    void ShowBilling(const BillingAnswer& answer) override;
    // MeasuredNodeViews
    void UpdateNodeRow(const NodeRecord& node) override;
    void ShowBestNode(const NodeRecord& node) override;

    // The node list's row update for a measured node (the list view's own).
    void SetNodeRowUpdater(std::function<void(const NodeRecord&)> updateRow) {
        updateRow_ = std::move(updateRow);
    }

    OneKeyState OneKey() const { return oneKey_; }
    // Timer 1.
    void OnProgressTimer();
    // Timer 2: the one-key button's clock.
    void OnClockTimer();
    // Hides the notice bars and shows the idle panels (the secondary link's end).
    void CloseNotice();
    void SetStatusLabel(const std::wstring& key);
    void ShowLoginState(bool loggedIn, const std::wstring& lastLoginTime);
    void Balloon(const std::wstring& title, const std::wstring& text);
    // The routing and mode radios: each one mirrored to its twin, the flags set.
    void OnRadioChanged(UINT radioId);

private:
    void SetOneKey(OneKeyState state);
    void ShowPair(UINT full, UINT compact, bool visible);
    void SetPairText(UINT full, UINT compact, const std::wstring& text);
    void SetBars(int position);
    int BarPosition() const;
    void AnimateStep(int step, bool animate);
    void StopAnimations();
    void HideStepsFrom(int first);
    void EnableRadios(bool enable);
    void ShowNodePanel(const wchar_t* captionKey, const NodeRecord& node);
    void ShowIdleOnly();

    CSkinDialog& dialog_;
    SessionValues& session_;
    std::function<void(int32_t)> actAtOnce_;
    std::function<std::wstring()> accountName_;
    std::function<void(const NodeRecord&)> updateRow_;
    std::atomic<OneKeyState> oneKey_{OneKeyState::Idle};
};
