// The settings files and arguments the tunnel mode gives its real helpers, for the kinds of
// connection parameters the service sends.

#include <gtest/gtest.h>

#include "engine/tunnel_engine.h"
#include "tunnel_test_support.h"

namespace {

using namespace test_support;

// {socks} and {tunnel} stand for the ports the engine found.
constexpr char kPlainSettings[] =
    R"({"server": "203.0.113.5","server_port": 8388,"local_address": "127.0.0.1","local_port": )"
    R"({socks},"password": "k","timeout": 120,"method": "aes-256-cfb","protocol": "origin",)"
    R"("protocol_param": "","obfs": "plain","obfs_param": "","redirect": "","dns_ipv6": false,)"
    R"("fast_open": false,"workers": 1})";

// The expected settings file text, with {socks} and {tunnel} still in place, and the arguments the
// tunnel helper must get.
struct SettingsCase {
    const char* name;
    ConnectAnswer params;
    std::string socksSettings;
    // The tunnel's arguments after its program; empty when no tunnel runs.
    std::vector<std::string> tunnelArguments;
};

ConnectAnswer Bridged(ObfsSettings bridge, const std::wstring& bridgeHost) {
    ConnectAnswer answer = DirectAnswer(L"203.0.113.5", Obfs(8388, L"k"));
    answer.bridge.push_back(bridge);
    answer.bridgeHost = bridgeHost;
    return answer;
}

ConnectAnswer WithNode(ObfsSettings node) {
    return DirectAnswer(L"203.0.113.5", node);
}

// A node with every field changed from the default, so a field written into the wrong key shows up
// in the comparison.
ObfsSettings FullNode() {
    ObfsSettings node = Obfs(443, L"s", L"chacha20-ietf-poly1305");
    node.timeout = 60;
    node.protocol = L"auth_aes128_md5";
    node.proParam = L"p1";
    node.obfs = L"tls1.2_ticket_auth";
    node.obfsParam = L"cdn.example";
    node.redirect = L"r.example";
    node.dnsIpV6 = true;  // never used: "dns_ipv6" stays false
    node.direct = true;
    return node;
}

std::vector<SettingsCase> Cases() {
    return {
        {"NodeWithoutBridge", WithNode(Obfs(8388, L"k")), kPlainSettings, {}},
        {"EveryFieldInItsPlace",
         WithNode(FullNode()),
         R"({"server": "203.0.113.5","server_port": 443,"local_address": "127.0.0.1",)"
         R"("local_port": {socks},"password": "s","timeout": 60,"method": )"
         R"("chacha20-ietf-poly1305","protocol": "auth_aes128_md5","protocol_param": "p1",)"
         R"("obfs": "tls1.2_ticket_auth","obfs_param": "cdn.example","redirect": )"
         R"("r.example","dns_ipv6": false,"fast_open": false,"workers": 1})",
         {}},
        {"QuotesAndBackslashesAreEscaped",
         WithNode(Obfs(8388, L"a\"b\\c", L"rc4-md5")),
         R"({"server": "203.0.113.5","server_port": 8388,"local_address": "127.0.0.1",)"
         R"("local_port": {socks},"password": "a\"b\\c","timeout": 120,"method": "rc4-md5",)"
         R"("protocol": "origin","protocol_param": "","obfs": "plain","obfs_param": "",)"
         R"("redirect": "","dns_ipv6": false,"fast_open": false,"workers": 1})",
         {}},
        {"ControlCharactersAndLettersBeyondAscii",
         WithNode(Obfs(8388, L"\u00fc\tx\n")),
         "{\"server\": \"203.0.113.5\",\"server_port\": 8388,\"local_address\": "
         "\"127.0.0.1\",\"local_port\": {socks},\"password\": \"\xc3\xbc\\u0009x\\u000a\","
         "\"timeout\": 120,\"method\": \"aes-256-cfb\",\"protocol\": \"origin\","
         "\"protocol_param\": \"\",\"obfs\": \"plain\",\"obfs_param\": \"\",\"redirect\": "
         "\"\",\"dns_ipv6\": false,\"fast_open\": false,\"workers\": 1}",
         {}},
        {"ThroughABridge",
         Bridged(Obfs(9001, L"bk", L"aes-128-cfb"), L"127.0.0.31"),
         R"({"server": "127.0.0.1","server_port": {tunnel},"local_address": "127.0.0.1",)"
         R"("local_port": {socks},"password": "k","timeout": 120,"method": "aes-256-cfb",)"
         R"("protocol": "origin","protocol_param": "","obfs": "plain","obfs_param": "",)"
         R"("redirect": "","dns_ipv6": false,"fast_open": false,"workers": 1})",
         {"-s", "127.0.0.31", "-p", "9001", "-b", "127.0.0.1", "-l", "{tunnel}", "-k", "bk", "-m",
          "aes-128-cfb", "-L", "203.0.113.5:8388", "-u"}},
        {"BridgeValuesWithSpacesStayOneArgument",
         Bridged(Obfs(9001, L"a b\" -c 'x'", L"aes-128-cfb"), L"127.0.0.31"),
         R"({"server": "127.0.0.1","server_port": {tunnel},"local_address": "127.0.0.1",)"
         R"("local_port": {socks},"password": "k","timeout": 120,"method": "aes-256-cfb",)"
         R"("protocol": "origin","protocol_param": "","obfs": "plain","obfs_param": "",)"
         R"("redirect": "","dns_ipv6": false,"fast_open": false,"workers": 1})",
         {"-s", "127.0.0.31", "-p", "9001", "-b", "127.0.0.1", "-l", "{tunnel}", "-k",
          "a b\" -c 'x'", "-m", "aes-128-cfb", "-L", "203.0.113.5:8388", "-u"}},
    };
}

// Lets gtest print a case by its name.
void PrintTo(const SettingsCase& settings, std::ostream* out) {
    *out << settings.name;
}

class TunnelSettings : public TunnelModeTest, public ::testing::WithParamInterface<SettingsCase> {};

// ReplaceAll and IntToText work on wide strings, so the text goes through UTF-16 and back. For
// example, with the SOCKS port at 1080, "local_port": {socks} becomes "local_port": 1080.
std::string WithPorts(std::string text, const TunnelEngine& engine) {
    text = WideToUtf8(ReplaceAll(Utf8ToWide(text), L"{socks}", IntToText(engine.SocksPort())));
    return WideToUtf8(ReplaceAll(Utf8ToWide(text), L"{tunnel}", IntToText(engine.TunnelPort())));
}

TEST_P(TunnelSettings, HelpersGetExactlyTheseSettings) {
    const SettingsCase& settings = GetParam();
    InstallAll();
    TunnelEngine& engine = engine_;
    // The whole test depends on a started chain; without one, there are no settings files or
    // processes to compare.
    ASSERT_TRUE(engine.Start(&settings.params, L"alice", L"secret", false));

    EXPECT_EQ(SettingsFile("config.json"), WithPorts(settings.socksSettings, engine));
    // The proxy settings use \r\n between lines, with none after the last, and forward to the
    // SOCKS port the engine found.
    EXPECT_EQ(SettingsFile("privoxy.cfg"),
              "listen-address 127.0.0.1:" + std::to_string(engine.HttpPort()) +
                  "\r\nshow-on-task-bar 0\r\nactivity-animation 0\r\nforward-socks5 / "
                  "127.0.0.1:" +
                  std::to_string(engine.SocksPort()) + " .\r\nhide-console");

    std::vector<int> socks = Running(names::kSocksClient);
    ASSERT_EQ(socks.size(), 1u);
    // ArgumentsOf reads /proc cmdline, so these are the exact arguments with the program path
    // first.
    EXPECT_EQ(ArgumentsOf(socks[0]),
              (std::vector<std::string>{Helper(names::kSocksClient).string(), "-c",
                                        ModulePath("config.json").string()}));
    std::vector<int> proxy = Running(names::kHttpProxy);
    ASSERT_EQ(proxy.size(), 1u);
    EXPECT_EQ(ArgumentsOf(proxy[0]),
              (std::vector<std::string>{Helper(names::kHttpProxy).string(), "--no-daemon",
                                        ModulePath("privoxy.cfg").string()}));
    std::vector<int> tunnel = Running(names::kTunnel);
    // An empty argument list in a case means no tunnel may be running.
    if (settings.tunnelArguments.empty()) {
        EXPECT_TRUE(tunnel.empty());
    } else {
        ASSERT_EQ(tunnel.size(), 1u);
        std::vector<std::string> expected{Helper(names::kTunnel).string()};
        for (const std::string& argument : settings.tunnelArguments) {
            // Placeholders are replaced in each argument separately, so "{tunnel}" becomes the
            // engine's tunnel port.
            expected.push_back(WithPorts(argument, engine));
        }
        EXPECT_EQ(ArgumentsOf(tunnel[0]), expected);
    }
}

// The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Parameters, TunnelSettings, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
