// What the OpenVPN mode starts its helpers with.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ports.h"
#include "openvpn_test_support.h"
#include "support/loopback_socket.h"

namespace {

using engine_test::OpenVpnEngineTest;
using engine_test::VpnOnly;
using engine_test::WaitUntil;
using engine_test::WithBridgeAndConfuse;
using engine_test::WithConfuse;

// Holds the expected command lines for one connect answer. Each argument is written wrapped in
// angle brackets, so an argument holding spaces or quotes, such as the confuse key, stays one
// argument.
struct CommandCase {
    const char* name;
    ConnectAnswer params;
    // {bridge} and {confuse} stand for the ports the engine picks, {socket} for the
    // management socket.
    std::vector<std::string> tunnelLines;
    std::string vpnLine;
};

// Matches `actual` against `expected`, where "{name}" stands for a number that must be the
// same wherever the name appears (across every line matched with the same `bound`).
bool MatchesWithPlaceholders(const std::string& expected, const std::string& actual,
                             std::map<std::string, std::string>& bound) {
    // Walks both strings together. Literal characters must match one for one. At a placeholder,
    // the run of digits in actual is taken; it must be non-empty and equal any value already bound
    // to that name. For example, "<-l><{confuse}>" against "<-l><8011>" binds confuse to 8011, and
    // after that "<{confuse}>" only matches "<8011>". The match succeeds only if actual is used up
    // too.
    size_t e = 0;
    size_t a = 0;
    while (e < expected.size()) {
        if (expected[e] != '{') {
            if (a >= actual.size() || actual[a] != expected[e]) {
                return false;
            }
            ++e;
            ++a;
            continue;
        }
        size_t close = expected.find('}', e);
        std::string name = expected.substr(e + 1, close - e - 1);
        size_t digits = actual.find_first_not_of("0123456789", a);
        std::string value = actual.substr(a, digits - a);
        if (value.empty() || (bound.count(name) != 0 && bound[name] != value)) {
            return false;
        }
        // Bindings are written as soon as they match, even if a later character then fails, so a
        // caller that may reject the line must pass a copy.
        bound[name] = value;
        e = close + 1;
        a = digits;
    }
    return a == actual.size();
}

TEST_F(OpenVpnEngineTest, StartsEachHelperWithItsArgumentsInTheModuleFolder) {
    const std::string tail =
        "<--config><ovpn.dat><--management><{socket}><unix>"
        "<--management-query-passwords>";
    const std::vector<CommandCase> cases = {
        {"openvpn over udp",
         VpnOnly(L"udp"),
         {},
         "<--client><--auth-user-pass><--cipher><AES-128-CBC><--proto><udp><--remote>"
         "<203.0.113.5><1194><--route><203.0.113.5><255.255.255.255><net_gateway>"
         "<--explicit-exit-notify>" +
             tail},
        // The template's empty option (two spaces) is no argument at all.
        {"openvpn over tcp",
         VpnOnly(L"tcp"),
         {},
         "<--client><--auth-user-pass><--cipher><AES-128-CBC><--proto><tcp><--remote>"
         "<203.0.113.5><1194><--route><203.0.113.5><255.255.255.255><net_gateway>" +
             tail},
        {"confuse tunnel",
         WithConfuse(L"udp"),
         {"<-s><203.0.113.5><-p><8388><-b><127.0.0.1><-l><{confuse}><-k><se cret \"q\">"
          "<-m><aes-256-cfb><-L><10.8.0.1:1194><-u>"},
         "<--client><--auth-user-pass><--cipher><AES-128-CBC><--proto><udp><--remote>"
         "<127.0.0.1><{confuse}><--route><203.0.113.5><255.255.255.255><net_gateway>"
         "<--explicit-exit-notify>" +
             tail},
        {"bridge and confuse tunnels",
         WithBridgeAndConfuse(),
         {"<-s><198.51.100.7><-p><9000><-b><127.0.0.1><-l><{bridge}><-k><bridgekey>"
          "<-m><chacha20-ietf><-L><203.0.113.5:8388><-u>",
          "<-s><127.0.0.1><-p><{bridge}><-b><127.0.0.1><-l><{confuse}><-k><se cret \"q\">"
          "<-m><aes-256-cfb><-L><10.8.0.1:1194><-u>"},
         "<--client><--auth-user-pass><--cipher><AES-128-CBC><--proto><tcp><--remote>"
         "<127.0.0.1><{confuse}><--route><198.51.100.7><255.255.255.255><net_gateway>" +
             tail},
    };
    PlaceFakes();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument files collect one line per helper run, so clearing them lets each case read
        // only its own starts.
        std::filesystem::remove(module.Path() / "ovpn-args.txt");
        std::filesystem::remove(module.Path() / "tunnel-args.txt");
        // The ports start at 8000 and 8010 and stay there while they are free.
        bool defaultPortsFree = IsPortInUse(8000) == 0 && IsPortInUse(8010) == 0;
        ASSERT_TRUE(engine.Start(&c.params, L"alice", L"secret"));
        ASSERT_TRUE(WaitForStarts("ovpn", 1));
        ASSERT_TRUE(WaitForStarts("tunnel", c.tunnelLines.size()));
        std::map<std::string, std::string> bound;
        std::string vpnLine = module.Lines("ovpn-args.txt").at(0);
        std::string expectedVpn = c.vpnLine;
        // The socket path is not a number, so it is put in literally before matching; 8 is the
        // length of "{socket}".
        expectedVpn.replace(expectedVpn.find("{socket}"), 8, ManagementSocket());
        EXPECT_TRUE(MatchesWithPlaceholders(expectedVpn, vpnLine, bound)) << vpnLine << "\n"
                                                                          << expectedVpn;
        // Each tunnel writes its arguments as it comes up, so two may land in either order.
        std::vector<std::string> tunnels = module.Lines("tunnel-args.txt");
        ASSERT_EQ(tunnels.size(), c.tunnelLines.size());
        for (const std::string& expected : c.tunnelLines) {
            auto found = std::find_if(tunnels.begin(), tunnels.end(), [&](const std::string& line) {
                // Trying each line on a copy keeps a failed attempt from leaving stray bindings.
                // Committing on success makes {bridge} and {confuse} in the tunnel lines agree
                // with each other and with OpenVPN's remote port.
                std::map<std::string, std::string> trial = bound;
                if (!MatchesWithPlaceholders(expected, line, trial)) {
                    return false;
                }
                bound = std::move(trial);
                return true;
            });
            EXPECT_NE(found, tunnels.end()) << expected;
            if (found != tunnels.end()) {
                // Removing the matched line keeps one line from satisfying two expectations.
                tunnels.erase(found);
            }
        }
        if (defaultPortsFree) {
            EXPECT_TRUE(bound.count("confuse") == 0 || bound["confuse"] == "8010");
            EXPECT_TRUE(bound.count("bridge") == 0 || bound["bridge"] == "8000");
        }
        EXPECT_TRUE(engine.Stop());
        // All helpers must be gone before the next case starts, so that case's argument files hold
        // only its own runs.
        EXPECT_TRUE(WaitUntil([&] { return module.RunningHelpers() == 0; }, 2000));
    }
    // None of the starts and stops above reported a stage to the fixture's recorder.
    EXPECT_TRUE(stages.Stages().empty());
}

// A port another program holds sends the confuse tunnel elsewhere, and OpenVPN follows it.
TEST_F(OpenVpnEngineTest, ConfusePortMovesWhenTaken) {
    // The engine starts from 8010: taken by this socket, or already by another program.
    test_support::LoopbackSocket holder(true, false, 8010);
    // This is checked either way, since the holder may fail to bind when another program already
    // has the port.
    ASSERT_NE(IsPortInUse(8010), 0u);
    PlaceFakes();
    ConnectAnswer params = WithConfuse(L"tcp");
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    ASSERT_TRUE(WaitForStarts("ovpn", 1));
    std::string tunnel = module.Lines("tunnel-args.txt").at(0);
    // 5 is the length of "<-l><", so the port begins right after it.
    size_t at = tunnel.find("<-l><") + 5;
    std::string port = tunnel.substr(at, tunnel.find('>', at) - at);
    EXPECT_NE(port, "8010");
    EXPECT_GE(std::stoi(port), 1025);
    EXPECT_LE(std::stoi(port), 33792);
    // OpenVPN must connect to the local end of the confuse tunnel on the port it moved to.
    EXPECT_NE(module.Lines("ovpn-args.txt").at(0).find("<--remote><127.0.0.1><" + port + ">"),
              std::string::npos);
    engine.Stop();
}

}  // namespace
