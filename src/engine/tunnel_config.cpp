/*
 * Builds the arguments and settings texts that the tunnel mode hands its helpers. Values from the
 * service are escaped for JSON, or checked for control characters, before they are placed in a
 * format they could break.
 */
#include "engine/tunnel_config.h"

#include "app/strings.h"

std::wstring JsonEscape(std::wstring_view text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            escaped.push_back(L'\\');
            escaped.push_back(c);
        } else if (c < 0x20) {
            escaped += FormatText(L"\\u%04x", static_cast<unsigned>(c));
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

// Empty text counts as plain.
bool IsPlainValue(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c < 0x20) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> TunnelArguments(const ConnectAnswer& params, int32_t localPort) {
    // Both lists must hold an entry. Callers reach this only with a bridge present and confuse
    // checked non-empty.
    const ObfsSettings& bridge = params.bridge.front();
    // The node's port pairs with params.host in the -L value; for example, a port of 443 gives the
    // host followed by ":443".
    const ObfsSettings& node = params.confuse.front();
    // "-s %s -p %d -b %s -l %d -k %s -m %s -L %s -u", one argument per field
    return {"-s", WideToUtf8(params.bridgeHost),
            "-p", std::to_string(bridge.obfProt),
            "-b", WideToUtf8(kLocalAddress),
            "-l", std::to_string(localPort),
            "-k", WideToUtf8(bridge.obfSecret),
            "-m", WideToUtf8(bridge.method),
            "-L", WideToUtf8(params.host) + ":" + std::to_string(node.obfProt),
            "-u"};
}

std::wstring SocksClientSettings(const std::wstring& server, int32_t serverPort, int32_t localPort,
                                 const ObfsSettings& node) {
    // Every string from the service is JSON-escaped. The local address is a constant, and the
    // ports and timeout are formatted as integers.
    return FormatText(
        L"{\"server\": \"%s\",\"server_port\": %d,\"local_address\": \"%s\",\"local_port\": "
        L"%d,\"password\": \"%s\",\"timeout\": %d,\"method\": \"%s\",\"protocol\": "
        L"\"%s\",\"protocol_param\": \"%s\",\"obfs\": \"%s\",\"obfs_param\": \"%s\","
        L"\"redirect\": \"%s\",\"dns_ipv6\": false,\"fast_open\": false,\"workers\": 1}",
        JsonEscape(server).c_str(), serverPort, kLocalAddress, localPort,
        JsonEscape(node.obfSecret).c_str(), node.timeout, JsonEscape(node.method).c_str(),
        JsonEscape(node.protocol).c_str(), JsonEscape(node.proParam).c_str(),
        JsonEscape(node.obfs).c_str(), JsonEscape(node.obfsParam).c_str(),
        JsonEscape(node.redirect).c_str());
}

std::wstring HttpProxySettings(int32_t httpPort, int32_t socksPort) {
    return FormatText(
        L"listen-address %s:%d\r\nshow-on-task-bar 0\r\nactivity-animation 0\r\n"
        L"forward-socks5 / %s:%d .\r\nhide-console",
        kLocalAddress, httpPort, kLocalAddress, socksPort);
}
