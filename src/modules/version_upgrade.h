#pragma once
// The offer of a new client version: when to ask the service, and what the main dialog does
// with the answer (MSG_VERSION_CHECK, 101026, posted by the start-up worker).

#include <cstdint>

#include "platform/event.h"
#include "webapi/profile_upgrade.h"

class CSkinDialog;

// Whole days since `promptVersionTime` (seconds since 1970; 0 when never stored) are 2 or
// more: the start-up probe then asks for the newest version.
bool IsVersionCheckDue(int64_t now, int64_t promptVersionTime);
// The same for the stored PromptVersionTime and the current time.
bool VersionCheckDue();

// The handler of MSG_VERSION_CHECK, on the user-interface thread. wParam is `done` (the
// worker's manual-reset event), lParam the `answer` (may be null). Shows IDS_CKECK_VERSION in
// the main dialog's status view; for an offered upgrade asks (Yes/No), or for a forced one
// informs (OK), then downloads the installer to the desktop as "Tervane" plus the installer
// extension and hands it to the desktop's installer. When that succeeded the main dialog is
// ended (so the installer can replace the client) and `done` stays unsignalled; every other
// path signals `done`, after IDS_DOWN_VERSION_FAILED when the download or start failed.
// Returns true when the main dialog was ended.
bool HandleVersionCheck(CSkinDialog& mainDialog, platform::Event* done,
                        const UpgradeAnswer* answer);
