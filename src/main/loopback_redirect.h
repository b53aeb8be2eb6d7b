#pragma once
// Opening a link that carries the account's password in the system browser would put the
// password on the browser's command line, which every local user can read. Instead the browser
// is given a one-shot loopback address of this client with an unguessable path; its first
// request for that path is redirected to the real link, and the address then closes.

#include <cstdint>
#include <string>

inline constexpr uint32_t kLoopbackRedirectLifetimeMs = 120000;

// Starts serving the redirect to `target` and returns the loopback address to open; empty when
// no socket could be opened or `target` cannot be a header value.
std::wstring OfferLoopbackRedirect(const std::wstring& target,
                                   uint32_t lifetimeMs = kLoopbackRedirectLifetimeMs);

// Closes every offer still open and waits for their threads, at most `timeoutMs`; true when
// all have ended.
bool EndLoopbackRedirects(uint32_t timeoutMs);
