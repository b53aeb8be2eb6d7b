// What the OpenVPN mode starts its helpers with.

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

struct CommandCase {
    const char* name;
    ConnectAnswer params;
    // {bridge} and {confuse} stand for the ports the engine picks, {socket} for the
    // management socket.
    std::vector<std::string> tunnelLines;
    std::string vpnLine;
};

std::string Fill(std::string text, const std::string& key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) {
        text.replace(at, key.size(), value);
    }
    return text;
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
        std::filesystem::remove(module.Path() / "ovpn-args.txt");
        std::filesystem::remove(module.Path() / "tunnel-args.txt");
        std::string bridgePort = std::to_string(FindFreePort(8000));
        std::string confusePort = std::to_string(FindFreePort(8010));
        ASSERT_TRUE(engine.Start(&c.params, L"alice", L"secret"));
        ASSERT_TRUE(WaitForStarts("ovpn", 1));
        ASSERT_TRUE(WaitForStarts("tunnel", c.tunnelLines.size()));
        auto fill = [&](std::string line) {
            line = Fill(line, "{bridge}", bridgePort);
            line = Fill(line, "{confuse}", confusePort);
            return Fill(line, "{socket}", ManagementSocket());
        };
        EXPECT_EQ(module.Lines("ovpn-args.txt"), std::vector<std::string>{fill(c.vpnLine)});
        std::vector<std::string> tunnels;
        for (const std::string& line : c.tunnelLines) {
            tunnels.push_back(fill(line));
        }
        EXPECT_EQ(module.Lines("tunnel-args.txt"), tunnels);
        EXPECT_TRUE(engine.Stop());
        EXPECT_TRUE(WaitUntil([&] { return module.RunningHelpers() == 0; }, 2000));
    }
    EXPECT_TRUE(stages.Stages().empty());
}

// A port another program holds sends the confuse tunnel elsewhere, and OpenVPN follows it.
TEST_F(OpenVpnEngineTest, ConfusePortMovesWhenTaken) {
    // The engine starts from 8010: taken by this socket, or already by another program.
    test_support::LoopbackSocket holder(true, false, 8010);
    ASSERT_NE(IsPortInUse(8010), 0u);
    PlaceFakes();
    ConnectAnswer params = WithConfuse(L"tcp");
    ASSERT_TRUE(engine.Start(&params, L"alice", L"secret"));
    ASSERT_TRUE(WaitForStarts("ovpn", 1));
    std::string tunnel = module.Lines("tunnel-args.txt").at(0);
    size_t at = tunnel.find("<-l><") + 5;
    std::string port = tunnel.substr(at, tunnel.find('>', at) - at);
    EXPECT_NE(port, "8010");
    EXPECT_GE(std::stoi(port), 1025);
    EXPECT_LE(std::stoi(port), 33792);
    EXPECT_NE(module.Lines("ovpn-args.txt").at(0).find("<--remote><127.0.0.1><" + port + ">"),
              std::string::npos);
    engine.Stop();
}

}  // namespace
