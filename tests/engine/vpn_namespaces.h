#pragma once
// A real OpenVPN service for the safe-mode tests, in two network namespaces of the test's own
// joined by a veth pair, so that the machine's routes and interfaces are never touched:
// - "server" side: OpenVPN servers on 10.77.0.1 port 1194 (udp: tunnel 10.8.0.0/24, tcp:
//   tunnel 10.9.0.0/24) checking user name and password with a script, certificates made
//   with openssl for the run; a confuse server (ss-server) on 10.77.0.1:8388 and a bridge relay
//   (ss-server) on 10.77.0.3:9000;
// - "client" side: 10.77.0.2 with its default route via 10.77.0.1; the engine runs there,
//   in a runner program started with `ip netns exec`.
// Everything is removed again when the object goes.

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/temp_folder.h"

namespace engine_test {

class VpnNamespaces {
public:
    static constexpr char kServerAddress[] = "10.77.0.1";
    static constexpr char kBridgeAddress[] = "10.77.0.3";
    static constexpr char kUdpTunnelServer[] = "10.8.0.1";
    static constexpr char kTcpTunnelServer[] = "10.9.0.1";
    static constexpr int kVpnPort = 1194;
    static constexpr int kConfusePort = 8388;
    static constexpr int kBridgePort = 9000;
    static constexpr char kConfuseKey[] = "confuse key";
    static constexpr char kConfuseMethod[] = "aes-256-gcm";
    static constexpr char kBridgeKey[] = "bridge-key";
    static constexpr char kBridgeMethod[] = "chacha20-ietf-poly1305";
    static constexpr char kUser[] = "alice";
    static constexpr char kPassword[] = "s3cret \"pass\"";

    VpnNamespaces();
    ~VpnNamespaces();
    VpnNamespaces(const VpnNamespaces&) = delete;
    VpnNamespaces& operator=(const VpnNamespaces&) = delete;

    // "" when everything is up; otherwise what could not be set up.
    const std::string& Problem() const { return problem_; }
    // The certificate authority the client must trust, as "ovpn.dat" expects it beside itself.
    std::string CaCertificate() const;
    // Runs argv in the client namespace to its end and returns what it printed.
    std::string RunInClient(const std::vector<std::string>& argv) const;
    // Ends the OpenVPN servers (the service going away).
    void StopVpnServers();
    // Names of the namespaces and interfaces of this run, for checks that they are gone.
    std::vector<std::string> Names() const;

private:
    bool Run(const std::vector<std::string>& argv, const std::string& what);
    bool MakeCertificates();
    bool MakeNetwork();
    bool StartServers();
    bool WaitForServers();
    void Start(const std::string& name, const std::vector<std::string>& argv);

    test_support::TempFolder work_;
    std::string server_;
    std::string client_;
    std::string problem_;
    std::vector<std::unique_ptr<test_support::ChildProcess>> vpnServers_;
    std::vector<std::unique_ptr<test_support::ChildProcess>> tunnelServers_;
};

}  // namespace engine_test
