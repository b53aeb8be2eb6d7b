#pragma once
// Links to the service's web pages that carry the logged-in account, so that the pages know
// the user. Nothing is sent by the client itself: the browser or the embedded web view opens
// the link.

#include <string>

enum class RedirectPage { Home, Help, AutoLogin, Feedback, Package, Consult };

// The page's link on the first domain of the current domain list; empty when there is none.
std::wstring RedirectLink(RedirectPage page, const std::wstring& account,
                          const std::wstring& password);

// The same on a given base URL; `randomValue` is used only by the pages that carry one (Help,
// AutoLogin), the others carry 0.
std::wstring RedirectLink(const std::wstring& baseUrl, RedirectPage page,
                          const std::wstring& account, const std::wstring& password,
                          int randomValue);

// The script the embedded web view runs after loading the Feedback or Package page, which
// logs the user in on that page. Quotes and backslashes in the values are escaped so that a
// password cannot end the script's string early.
std::wstring LoginScript(const std::wstring& account, const std::wstring& password);
