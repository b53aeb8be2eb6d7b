/*
 * Builds the two-namespace OpenVPN test service when constructed and tears it down when destroyed.
 * The constructor runs fixed stages in order: it creates both namespaces, wires the veth pair and
 * addresses, makes certificates and the password script in the work folder, launches the servers
 * inside the server namespace, then polls their logs for readiness. Each stage stops at its first
 * failure and leaves a message in problem_. Later stages are then skipped, so Problem() reports
 * the first thing that went wrong. Server children are kept in two lists so the OpenVPN ones can
 * be ended on their own.
 */
#include "vpn_namespaces.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/child_process.h"

namespace engine_test {

namespace {

constexpr char kIp[] = "/usr/sbin/ip";
// Cap of 1,048,576 bytes on what RunToEnd collects from any one command.
constexpr size_t kOutputLimit = 1 << 20;
// This limit applies to each server, not to the total, so four servers that never get ready cost
// about 60 seconds.
constexpr int kServerStartLimitMs = 15000;

// A missing or unreadable file yields an empty string, so polling a log before its child has
// written it simply finds no marker.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

VpnNamespaces::VpnNamespaces() {
    // Both namespace names carry the process id, so test processes running at the same time get
    // distinct names; for example, pid 4242 gives "tvsrv4242" and "tvcli4242".
    std::string id = std::to_string(getpid());
    server_ = "tvsrv" + id;
    client_ = "tvcli" + id;
    if (!Run({kIp, "netns", "add", server_}, "network namespaces cannot be created here")) {
        return;
    }
    if (!Run({kIp, "netns", "add", client_}, "network namespaces cannot be created here")) {
        return;
    }
    // Certificates are made only once the network is up, and servers are started only once
    // certificates exist. The readiness wait runs only when all three succeed, and its result is
    // not checked here because it records any failure in problem_ itself.
    if (MakeNetwork() && MakeCertificates() && StartServers()) {
        WaitForServers();
    }
}

VpnNamespaces::~VpnNamespaces() {
    // The server children are destroyed before the namespaces they run in are deleted.
    tunnelServers_.clear();
    vpnServers_.clear();
    // Deleting a namespace removes the interfaces in it: the veth pair and the TUN devices.
    std::string ignored;
    // Deletion is tried for both names even when creating them failed, and any error is ignored.
    for (const std::string& name : {client_, server_}) {
        platform::RunToEnd({kIp, "netns", "delete", name}, "", kOutputLimit, ignored);
    }
}

std::vector<std::string> VpnNamespaces::Names() const {
    return {server_, client_};
}

// Success means exit status 0 and no output at all, with the command run in the work folder. On
// failure, problem_ becomes `what` followed by the exit code, or by the printed text when the code
// was 0.
bool VpnNamespaces::Run(const std::vector<std::string>& argv, const std::string& what) {
    std::string output;
    int error = platform::RunToEnd(argv, work_.Path().string(), kOutputLimit, output);
    // The tools print nothing when they succeed.
    if (error != 0 || !output.empty()) {
        problem_ = what + ": " + (error != 0 ? std::to_string(error) : output);
        return false;
    }
    return true;
}

bool VpnNamespaces::MakeNetwork() {
    // The interface names use shorter prefixes with the same pid, for example "tvs4242" and
    // "tvc4242".
    std::string veth = "tvs" + std::to_string(getpid());
    std::string peer = "tvc" + std::to_string(getpid());
    // Order matters here. The pair is made in the calling namespace and each end is moved before
    // it is addressed with -n. The client end must be up before the default route via the server
    // address can be added.
    const std::vector<std::vector<std::string>> steps = {
        {kIp, "link", "add", veth, "type", "veth", "peer", "name", peer},
        {kIp, "link", "set", veth, "netns", server_},
        {kIp, "link", "set", peer, "netns", client_},
        {kIp, "-n", server_, "addr", "add", std::string(kServerAddress) + "/24", "dev", veth},
        {kIp, "-n", server_, "addr", "add", std::string(kBridgeAddress) + "/24", "dev", veth},
        {kIp, "-n", server_, "link", "set", veth, "up"},
        {kIp, "-n", server_, "link", "set", "lo", "up"},
        {kIp, "-n", client_, "addr", "add", "10.77.0.2/24", "dev", peer},
        {kIp, "-n", client_, "link", "set", peer, "up"},
        {kIp, "-n", client_, "link", "set", "lo", "up"},
        {kIp, "-n", client_, "route", "add", "default", "via", kServerAddress},
    };
    // Stops at the first failing step, and steps already done are left in place; deleting the
    // namespaces in the destructor removes any end that was moved into them.
    for (const auto& step : steps) {
        if (!Run(step, "the test network cannot be set up")) {
            return false;
        }
    }
    return true;
}

bool VpnNamespaces::MakeCertificates() {
    const std::string ec = "ec_paramgen_curve:prime256v1";
    // Extension file for the signing step, which marks the server certificate as a non-CA
    // certificate for server authentication.
    std::ofstream(work_.Path() / "server.ext")
        << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\n"
           "extendedKeyUsage=serverAuth\n";
    // Password check for OpenVPN's via-file mode: the script reads the two lines of the file named
    // by its first argument and exits 0 only when both match the expected credentials.
    std::ofstream(work_.Path() / "verify.sh")
        << "#!/bin/sh\n# $1: a file holding the user name and the password, one a line.\n"
           "{ read -r user; read -r pass; } < \"$1\"\n"
           "[ \"$user\" = 'alice' ] && [ \"$pass\" = 's3cret \"pass\"' ]\n";
    // owner_all replaces the mode with read, write and execute for the owner only, which makes the
    // script runnable.
    std::filesystem::permissions(work_.Path() / "verify.sh", std::filesystem::perms::owner_all);
    struct Step {
        std::vector<std::string> argv;
        const char* makes;
    };
    // Three openssl runs in order: a self-signed CA valid two days, then a server key with its
    // signing request, then the CA signing that request with server.ext. Each later step reads
    // files that an earlier step made.
    const std::vector<Step> steps = {
        {{"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", "ca.key",
          "-out", "ca.crt", "-days", "2", "-subj", "/CN=tervane-test-ca"},
         "ca.crt"},
        {{"openssl", "req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", "server.key",
          "-out", "server.csr", "-subj", "/CN=server"},
         "server.csr"},
        {{"openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
          "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"},
         "server.crt"},
    };
    for (const Step& step : steps) {
        std::string output;
        // Unlike Run, printed output does not count as failure here. A step fails on a nonzero
        // exit or when the file it should make is absent, and problem_ then keeps that step's
        // output.
        if (platform::RunToEnd(step.argv, work_.Path().string(), kOutputLimit, output) != 0 ||
            !std::filesystem::exists(work_.Path() / step.makes)) {
            problem_ = "openssl cannot make the test certificates: " + output;
            return false;
        }
    }
    return true;
}

void VpnNamespaces::Start(const std::string& name, const std::vector<std::string>& argv) {
    // Every server runs as `ip netns exec <server namespace> ...`, with "<name>.log" in the work
    // folder as its log, the same file WaitForServers reads.
    std::vector<std::string> arguments = {"netns", "exec", server_};
    arguments.insert(arguments.end(), argv.begin(), argv.end());
    auto child = std::make_unique<test_support::ChildProcess>(
        kIp, arguments, (work_.Path() / (name + ".log")).string());
    (name.starts_with("openvpn") ? vpnServers_ : tunnelServers_).push_back(std::move(child));
}

bool VpnNamespaces::StartServers() {
    std::string work = work_.Path().string();
    auto vpnServer = [&](const std::string& proto, const std::string& subnet) {
        return std::vector<std::string>{"/usr/sbin/openvpn",
                                        "--cd",
                                        work,
                                        "--dev",
                                        "tun",
                                        "--proto",
                                        proto,
                                        "--port",
                                        std::to_string(kVpnPort),
                                        "--server",
                                        subnet,
                                        "255.255.255.0",
                                        "--topology",
                                        "subnet",
                                        "--ca",
                                        "ca.crt",
                                        "--cert",
                                        "server.crt",
                                        "--key",
                                        "server.key",
                                        "--dh",
                                        "none",
                                        "--verify-client-cert",
                                        "none",
                                        "--username-as-common-name",
                                        "--script-security",
                                        "2",
                                        "--auth-user-pass-verify",
                                        work + "/verify.sh",
                                        "via-file",
                                        "--push",
                                        "redirect-gateway def1",
                                        "--keepalive",
                                        "2",
                                        "10",
                                        "--verb",
                                        "3"};
    };
    Start("openvpn-udp", vpnServer("udp", "10.8.0.0"));
    Start("openvpn-tcp", vpnServer("tcp-server", "10.9.0.0"));
    Start("confuse", {"/usr/bin/ss-server", "-s", kServerAddress, "-p",
                      std::to_string(kConfusePort), "-k", kConfuseKey, "-m", kConfuseMethod});
    Start("bridge", {"/usr/bin/ss-server", "-s", kBridgeAddress, "-p", std::to_string(kBridgePort),
                     "-k", kBridgeKey, "-m", kBridgeMethod});
    // Always returns true: a server that fails to launch shows up only as a missing marker in
    // WaitForServers.
    return true;
}

bool VpnNamespaces::WaitForServers() {
    const std::vector<std::pair<std::string, std::string>> ready = {
        {"openvpn-udp", "Initialization Sequence Completed"},
        {"openvpn-tcp", "Initialization Sequence Completed"},
        {"confuse", "listening at"},
        {"bridge", "listening at"},
    };
    for (const auto& [name, marker] : ready) {
        bool seen = false;
        // Reads the log every 50 ms, so a marker written at 120 ms is found on the fourth read, at
        // about 150 ms.
        for (int waited = 0; !seen && waited < kServerStartLimitMs; waited += 50) {
            seen = ReadFile(work_.Path() / (name + ".log")).find(marker) != std::string::npos;
            if (!seen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (!seen) {
            // The whole log goes into problem_, so the server's own reason for failing is
            // reported.
            problem_ = name + " did not start: " + ReadFile(work_.Path() / (name + ".log"));
            return false;
        }
    }
    return true;
}

std::string VpnNamespaces::CaCertificate() const {
    return (work_.Path() / "ca.crt").string();
}

// No working folder is given and the exit status is dropped; the caller gets only the collected
// output, capped at kOutputLimit.
std::string VpnNamespaces::RunInClient(const std::vector<std::string>& argv) const {
    std::vector<std::string> command = {kIp, "netns", "exec", client_};
    command.insert(command.end(), argv.begin(), argv.end());
    std::string output;
    platform::RunToEnd(command, "", kOutputLimit, output);
    return output;
}

void VpnNamespaces::StopVpnServers() {
    // Only the OpenVPN children are released; the ss-server relays in tunnelServers_ stay until
    // destruction.
    vpnServers_.clear();
}

}  // namespace engine_test
