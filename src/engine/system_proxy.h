#pragma once
// Points the system proxy at the local HTTP proxy, through the PAC file (served by the local
// PAC server, else as a file) or as a fixed proxy, and takes it back to direct access.

#include <string>

#include "engine/proxy_target.h"

// Enabled: PAC routing when the engine asks for it and it can be set up (else the engine's
// PAC flag is cleared and the fixed proxy is used); disabled: direct access whatever the
// routing was. True when the final setting was accepted.
bool ApplySystemProxy(ProxyTarget& engine, bool enable);

// Reads the settings back: the auto-config URL under PAC routing, else the proxy server.
bool VerifySystemProxy(const ProxyTarget& engine);

// True when the URL answers 200 with a PAC text that routes through a local proxy.
bool VerifyPacServer(const std::wstring& url);
