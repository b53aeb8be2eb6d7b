#pragma once
// The start-up worker: from a fresh process to the login state and the catalogue load, in
// order. Everything it touches outside the controller sits behind StartupSteps.

#include <cstdint>
#include <string>

#include "main/account_session.h"
#include "main/session_values.h"
#include "platform/event.h"
#include "webapi/profile_upgrade.h"

inline constexpr unsigned MSG_VERSION_CHECK = 101026;
inline constexpr unsigned MSG_CONFIG_FAILED = 101029;
inline constexpr unsigned MSG_LOGIN_STATE = 101030;

inline constexpr int64_t kSecondsPerDay = 86400;

// Whole days from `then` to `now`, rounded toward zero.
int64_t WholeDaysSince(int64_t now, int64_t then);
// The version check and the silent re-login are due once two whole days have passed.
bool TwoDaysPassed(int64_t now, int64_t then);

class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void EndStaleClientProcesses() = 0;
    virtual std::wstring DefaultGateway() = 0;
    virtual int32_t DefaultRouteInterface() = 0;
    // The status label, by string key.
    virtual void SetStatus(const wchar_t* key) = 0;
    virtual bool UpdateWebServers(bool useStored) = 0;
    virtual bool ProbeWebServers(UpgradeAnswer* upgrade) = 0;
    virtual int64_t Now() = 0;
    virtual int64_t PromptVersionTime() = 0;
    virtual void SetPromptVersionTime(int64_t seconds) = 0;
    // The three handshakes with the main window; each returns once the window has dealt with
    // the message or dropped it.
    virtual void ReportConfigFailed() = 0;
    virtual void ReportVersionCheck(const UpgradeAnswer& upgrade) = 0;
    virtual void ReportLoginState(bool loggedIn) = 0;
    virtual void StartServerListWorker() = 0;
};

// True when the worker ran to its end (false: the configuration could not be loaded, or the
// window ended on the way, and the window is closing).
bool RunStartupSequence(StartupSteps& steps, AccountSession& account, SessionValues& session,
                        const platform::Event& stopping);
