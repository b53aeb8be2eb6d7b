/*
 * Builds the OpenVPN mode's three helper command lines as separate wide arguments and converts
 * each one to UTF-8 at the end. The bridge and confuse tunnels share one argument layout and
 * differ only in where they connect and what they forward to. Each builder reads the front record
 * of every list it uses, so those lists must not be empty.
 */
#include "engine/openvpn_commands.h"

#include "app/strings.h"
#include "platform/program_names.h"

namespace {

constexpr wchar_t kLoopback[] = L"127.0.0.1";

std::vector<std::string> Utf8Arguments(const std::vector<std::wstring>& arguments) {
    std::vector<std::string> converted;
    for (const std::wstring& argument : arguments) {
        converted.push_back(WideToUtf8(argument));
    }
    return converted;
}

// "<tunnel> -s %s -p %d -b %s -l %d -k %s -m %s -L %s -u"
std::vector<std::string> TunnelCommand(const std::wstring& moduleFolder, const std::wstring& server,
                                       int32_t serverPort, uint16_t localPort,
                                       const ObfsSettings& settings,
                                       const std::wstring& destination) {
    return Utf8Arguments({moduleFolder + platform::program_names::kTunnel, L"-s", server, L"-p",
                          std::to_wstring(serverPort), L"-b", kLoopback, L"-l",
                          std::to_wstring(localPort), L"-k", settings.obfSecret, L"-m",
                          settings.method, L"-L", destination, L"-u"});
}

}  // namespace

std::vector<std::string> BridgeTunnelArguments(const std::wstring& moduleFolder,
                                               const ConnectAnswer& params, uint16_t bridgePort) {
    int32_t destinationPort =
        params.confuse.empty() ? params.openvpn.front().port : params.confuse.front().obfProt;
    const ObfsSettings& bridge = params.bridge.front();
    return TunnelCommand(moduleFolder, params.bridgeHost, bridge.obfProt, bridgePort, bridge,
                         params.host + L":" + std::to_wstring(destinationPort));
}

std::vector<std::string> ConfuseTunnelArguments(const std::wstring& moduleFolder,
                                                const ConnectAnswer& params, uint16_t bridgePort,
                                                uint16_t confusePort) {
    const ObfsSettings& confuse = params.confuse.front();
    bool throughBridge = !params.bridge.empty();
    return TunnelCommand(moduleFolder, throughBridge ? kLoopback : params.host,
                         throughBridge ? bridgePort : confuse.obfProt, confusePort, confuse,
                         params.openvpn.front().forward);
}

// "<ovpn> --client --auth-user-pass --cipher %s --proto %s --remote %s %d
//  --route %s 255.255.255.255 net_gateway %s --config "ovpn.dat"", where the option before
// --config is "--explicit-exit-notify" over udp and nothing otherwise.
std::vector<std::string> VpnArguments(const std::wstring& moduleFolder, const ConnectAnswer& params,
                                      int32_t remotePort, const std::wstring& managementSocket) {
    const OpenVpnSettings& vpn = params.openvpn.front();
    // With any tunnel record OpenVPN connects to loopback. `remotePort` is used as given, so it
    // must be the listening port of the tunnel that OpenVPN should enter.
    bool tunnelled = !params.bridge.empty() || !params.confuse.empty();
    std::vector<std::wstring> arguments{moduleFolder + platform::program_names::kOpenVpn,
                                        L"--client",
                                        L"--auth-user-pass",
                                        L"--cipher",
                                        vpn.cipher,
                                        L"--proto",
                                        vpn.connect,
                                        L"--remote",
                                        tunnelled ? kLoopback : params.host,
                                        std::to_wstring(remotePort),
                                        L"--route",
                                        params.bridgeHost.empty() ? params.host : params.bridgeHost,
                                        L"255.255.255.255",
                                        L"net_gateway"};
    // The comparison is exact: only the lower-case "udp" adds the option.
    if (vpn.connect == L"udp") {
        arguments.push_back(L"--explicit-exit-notify");
    }
    // OpenVPN listens on the Unix socket at `managementSocket` and asks for credentials there. The
    // relative "ovpn.dat" is read from the working folder.
    arguments.insert(arguments.end(), {L"--config", L"ovpn.dat", L"--management", managementSocket,
                                       L"unix", L"--management-query-passwords"});
    return Utf8Arguments(arguments);
}
