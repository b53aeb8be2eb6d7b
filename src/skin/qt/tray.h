#pragma once
// Internal: the tray icons go before the Qt application does.

namespace skin {

// Removes every tray icon (UI thread).
void ForgetTrayIcons();

}  // namespace skin
