#pragma once
// The parameters of a new connection as MakeConnect answers them.

#include <cstdint>
#include <string>
#include <vector>

// One <bridge> or <confuse> element: the obfuscating tunnel's settings.
struct ObfsSettings {
    int32_t obfProt = 0;  // the obfuscation server's port
    int32_t timeout = 120;
    std::wstring method = L"aes-256-cfb";
    std::wstring obfSecret;
    std::wstring protocol = L"origin";
    std::wstring proParam;
    std::wstring obfs = L"plain";
    std::wstring obfsParam;
    std::wstring redirect;
    bool dnsIpV6 = false;
    bool direct = false;
};

struct OpenVpnSettings {
    int32_t port = 0;
    std::wstring cipher;
    std::wstring compact;
    std::wstring connect;  // transport protocol, "udp" or "tcp"
    std::wstring forward;  // the confuse tunnel's -L destination
};

struct ShadowVpnSettings {
    int32_t port = 0;
    std::wstring secret;
    std::wstring forward;
};

struct ConnectAnswer {
    std::vector<ObfsSettings> bridge;
    std::vector<ObfsSettings> confuse;
    std::vector<OpenVpnSettings> openvpn;
    std::vector<ShadowVpnSettings> shadowvpn;
    int32_t result = 0;
    // Filled by the connection controller, not by the answer.
    std::wstring host;        // the chosen node's address
    std::wstring bridgeHost;  // the chosen bridge's address, "" without a bridge
};

// Reads `result` and the first element of each of the four kinds (later ones are ignored);
// an element's missing attributes keep their defaults.
bool ParseConnectAnswer(std::string text, ConnectAnswer& answer);
