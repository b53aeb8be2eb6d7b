#pragma once
// Keeps a crashed or killed client from leaving the system proxy pointing at its own local
// proxy or PAC URL, which would leave the user without a working network. Before the client
// points the system proxy at itself it notes what it sets in a small file in the module
// folder; the note is dropped once the settings are direct again.

#include <string>

enum class OwnedProxySetting { kAutoConfigUrl, kFixedProxy };

// Called before the setting is written, so that a crash right after it is still covered.
void NoteOwnedSystemProxy(OwnedProxySetting kind, const std::wstring& value);
void ForgetOwnedSystemProxy();

// Called first at start-up. When a note is left from a client that ended without restoring the
// system proxy, puts the settings back to direct if they still hold what the client set (a
// setting the user made since is left alone) and drops the note. True when it restored.
bool RestoreSystemProxyAfterCrash();
