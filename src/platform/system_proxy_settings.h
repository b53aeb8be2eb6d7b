#pragma once
// The desktop's system proxy settings. Connections are named as dial-up entries are named
// elsewhere; "" stands for the desktop's own (LAN) settings, the only connection this
// platform has. Setters return how many of the given connections accepted the setting.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Enabled: the proxy is configured automatically from `url`; disabled: direct access.
int32_t SetAutoConfigUrl(const std::wstring& url, const std::vector<std::wstring>& connections,
                         bool enable);

// Enabled: "host:port" serves HTTP and HTTPS, local addresses bypass it; disabled: direct
// access and no proxy server.
int32_t SetFixedProxy(const std::wstring& proxy, const std::vector<std::wstring>& connections,
                      bool enable);

// "host:port" while a fixed proxy is in use, else "".
std::wstring QueryProxyServer(const std::wstring& connection);
// The configuration URL while automatic configuration is in use, else "".
std::wstring QueryAutoConfigUrl(const std::wstring& connection);

// Dial-up entries and connected dial-up connections: none on this platform.
std::vector<std::wstring> ListPhonebookEntries();
std::vector<std::wstring> ListActiveConnections();

}  // namespace platform
