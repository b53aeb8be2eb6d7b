#pragma once
// What the tunnel mode hands its three helpers: the tunnel's arguments, the SOCKS client's
// settings file and the HTTP proxy's settings file, built from the connection parameters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "webapi/connect_answer.h"

// The address every helper listens on.
inline constexpr wchar_t kLocalAddress[] = L"127.0.0.1";

// The text as the inside of a JSON string: quote, backslash and control characters escaped;
// any other text comes out unchanged.
std::wstring JsonEscape(std::wstring_view text);

// A value from the service that may stand as a host or in a helper's arguments: no control
// characters (a line break would start a new directive in a settings file, a zero byte would
// cut an argument short).
bool IsPlainValue(std::wstring_view text);

// The tunnel's arguments after the program: through the bridge relay to the node's
// obfuscation server, listening on `localPort`. Each value is exactly one argument.
std::vector<std::string> TunnelArguments(const ConnectAnswer& params, int32_t localPort);

// The SOCKS client's settings: its upstream `server`:`serverPort`, the local SOCKS port and
// the node's obfuscation settings. One line without a line end.
std::wstring SocksClientSettings(const std::wstring& server, int32_t serverPort, int32_t localPort,
                                 const ObfsSettings& node);

// The HTTP proxy's settings: listen on the local port, forward everything to the SOCKS port.
std::wstring HttpProxySettings(int32_t httpPort, int32_t socksPort);
