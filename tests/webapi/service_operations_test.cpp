/*
 * Tests the service operations against the shared fixture simulator. ServerList, ServerPing,
 * MakeConnect, GetBilling and FreeConnect each send one form; its exact body is checked, and the
 * answer is read back through the matching parser. Report builds a connection report that matches
 * the simulator's account and location. The tests without the fixture give hand-written answers to
 * the parsers to pin down defaults, skipped elements and how numbers are read.
 */
#include "webapi/service_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "nodes/server_list_parser.h"
#include "operation_fixture.h"
#include "webapi/connect_answer.h"

namespace {

using test_support::kCommon;
using test_support::OperationTest;

class ServiceOperations : public OperationTest {
protected:
    // Protocol, bridge address and the connected flag are left at their defaults for each test to
    // set.
    static ConnectionReport Report() {
        ConnectionReport report;
        report.account = L"alice";
        report.password = L"secret1";
        report.session = L"S-42";
        report.clientIp = L"198.51.100.7";
        report.remoteIp = L"127.0.0.11";
        return report;
    }
};

TEST_F(ServiceOperations, ServerListSendsTheAccountAndFillsTheCatalogue) {
    ApiResponse response;
    ASSERT_TRUE(ServerList(L"", response));  // an empty account is still sent
    std::string path;
    EXPECT_EQ(OnlyRequest(&path), std::string(kCommon) + "&account=");
    EXPECT_EQ(path, "/Win/1.1/ServerList");
    NodeCatalogue catalogue;
    // Nodes are keyed by IP and take their type, and their code unless they have their own, from
    // the enclosing server element. The measured delay starts at -1. The private list's node goes
    // to privateNodes, not to nodes or groups.
    ASSERT_TRUE(Read(response, ParseServerList, catalogue));
    ASSERT_EQ(catalogue.groups.size(), 1u);
    EXPECT_EQ(catalogue.groups[0].name, L"Deutschland");
    ASSERT_EQ(catalogue.nodes.size(), 2u);
    const NodeRecord& berlin = catalogue.nodes.at(L"127.0.0.11");
    EXPECT_EQ(berlin.name, L"Berlin \u00FC");
    EXPECT_EQ(berlin.code, L"de");
    EXPECT_EQ(berlin.type, L"overseas");
    EXPECT_EQ(berlin.load, 12);
    EXPECT_TRUE(berlin.bridgeable);
    EXPECT_EQ(berlin.pingPort, 7011);
    EXPECT_EQ(berlin.delay.load(), -1);
    EXPECT_EQ(catalogue.nodes.at(L"127.0.0.12").code, L"xx");
    EXPECT_EQ(catalogue.nodes.at(L"127.0.0.12").pingHost, L"h.example");
    ASSERT_EQ(catalogue.privateNodes.size(), 1u);
    EXPECT_EQ(catalogue.privateNodes[0].expire, 3600);
    EXPECT_EQ(catalogue.privateNodes[0].pingPort, 0);
    EXPECT_EQ(catalogue.privateNodes[0].type, L"private");
}

// This form has no common parameters and no rand, so it is compared whole. Each host is followed
// by an encoded space, including the last. The third host has no bridge in the simulator and is
// missing from the delays.
TEST_F(ServiceOperations, ServerPingSendsBareHostListEndingWithASpace) {
    ApiResponse response;
    ASSERT_TRUE(ServerPing(L"127.0.0.11", {L"127.0.0.31", L"127.0.0.32", L"127.0.0.33"}, response));
    auto requests = sim_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Win/1.1/ServerPing");
    EXPECT_EQ(requests[0].body, "remote=127.0.0.11&hosts=127.0.0.31%20127.0.0.32%20127.0.0.33%20");
    PingAnswer answer;
    ASSERT_TRUE(Read(response, ParsePingAnswer, answer));
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.delays,
              (std::map<std::wstring, int32_t>{{L"127.0.0.31", 40}, {L"127.0.0.32", 75}}));

    // An empty host list or an empty remote address fails before sending, so the request count
    // stays at 1.
    EXPECT_FALSE(ServerPing(L"127.0.0.11", {}, response));
    EXPECT_FALSE(ServerPing(L"", {L"127.0.0.31"}, response));
    EXPECT_EQ(sim_->Requests().size(), 1u);
}

// The body keeps this parameter order. kProtocolSafe is sent as 1, and the empty deviceId is still
// sent. Each connect element the simulator holds becomes one settings entry, with attributes it
// lacks left at their defaults.
TEST_F(ServiceOperations, MakeConnectReportsTheConnectionAndReadsItsParameters) {
    ConnectionReport report = Report();
    report.protocol = kProtocolSafe;
    report.bridgeIp = L"127.0.0.31";
    ApiResponse response;
    ASSERT_TRUE(MakeConnect(report, response));
    std::string path;
    EXPECT_EQ(OnlyRequest(&path), std::string(kCommon) +
                                      "&account=alice&password=secret1&protocol=1&session=S-42"
                                      "&deviceId=&clientIp=198.51.100.7&remoteIp=127.0.0.11"
                                      "&bridgeIp=127.0.0.31");
    EXPECT_EQ(path, "/Win/1.0/MakeConnect");
    ConnectAnswer answer;
    ASSERT_TRUE(Read(response, ParseConnectAnswer, answer));
    EXPECT_EQ(answer.result, 0);
    ASSERT_EQ(answer.bridge.size(), 1u);
    EXPECT_EQ(answer.bridge[0].obfProt, 8388);
    EXPECT_EQ(answer.bridge[0].method, L"aes-256-cfb");  // default kept
    ASSERT_EQ(answer.confuse.size(), 1u);
    EXPECT_EQ(answer.confuse[0].method, L"chacha20");
    EXPECT_TRUE(answer.confuse[0].dnsIpV6);
    ASSERT_EQ(answer.openvpn.size(), 1u);
    EXPECT_EQ(answer.openvpn[0].port, 1194);
    EXPECT_EQ(answer.openvpn[0].connect, L"udp");
    ASSERT_EQ(answer.shadowvpn.size(), 1u);
    EXPECT_EQ(answer.shadowvpn[0].secret, L"sv");

    // Without an account, MakeConnect refuses the report.
    report.account.clear();
    EXPECT_FALSE(MakeConnect(report, response));
}

// GetBilling orders its parameters differently from MakeConnect and sends the empty bridgeIp and
// connected=0 as well. FreeConnect sends only the account and session, under version 1.1.
TEST_F(ServiceOperations, BillingAndFreeConnectSendTheirTemplates) {
    ConnectionReport report = Report();
    report.protocol = kProtocolSafe;
    report.connected = false;
    ApiResponse response;
    ASSERT_TRUE(GetBilling(report, response));
    std::string path;
    EXPECT_EQ(OnlyRequest(&path),
              std::string(kCommon) +
                  "&account=alice&password=secret1&session=S-42&deviceId=&clientIp=198.51.100.7"
                  "&remoteIp=127.0.0.11&bridgeIp=&connected=0&protocol=1");
    EXPECT_EQ(path, "/Win/1.0/GetBilling");
    // Result starts at -1 so that the 0 read later proves the parser set it.
    BillingAnswer billing{-1};
    ASSERT_TRUE(Read(response, ParseBillingAnswer, billing));
    EXPECT_EQ(billing.result, 0);
    EXPECT_DOUBLE_EQ(billing.traffic, 1572864.0);
    EXPECT_EQ(billing.duration, 86400);
    EXPECT_EQ(billing.billingType, 1);

    ASSERT_TRUE(sim_->Reset());
    ASSERT_TRUE(FreeConnect(L"alice", L"S-42", response));
    EXPECT_EQ(OnlyRequest(&path), std::string(kCommon) + "&account=alice&session=S-42");
    EXPECT_EQ(path, "/Win/1.1/FreeConnect");
}

// The simulator holds the answer for 15 s, and the elapsed-time bounds show that the call gives up
// at about ten seconds.
TEST_F(ServiceOperations, FreeConnectGivesUpAfterTenSeconds) {
    ASSERT_TRUE(sim_->Inject({"FreeConnect", "", 200, "", 15000, false, "", false}));
    ApiResponse response;
    EXPECT_FALSE(FreeConnect(L"alice", L"S-42", response));
    EXPECT_GE(response.elapsed, 9000);
    EXPECT_LT(response.elapsed, 14000);
}

// Only the first element of each kind is read, so the second bridge's obfProt=1 is ignored. Unset
// or unreadable numbers become 0, text fields keep their defaults, and an absent kind leaves its
// vector empty.
TEST(ConnectAnswer, ElementsAreReadOnceWithDefaultsForWhatIsMissing) {
    ConnectAnswer answer;
    ASSERT_TRUE(ParseConnectAnswer(
        "<root result=\"3\"><bridge/><bridge obfProt=\"1\"/><openvpn port=\"x\"/></root>", answer));
    EXPECT_EQ(answer.result, 3);
    ASSERT_EQ(answer.bridge.size(), 1u);
    const ObfsSettings& bridge = answer.bridge[0];
    EXPECT_EQ(bridge.obfProt, 0);
    EXPECT_EQ(bridge.timeout, 120);
    EXPECT_EQ(bridge.method, L"aes-256-cfb");
    EXPECT_EQ(bridge.protocol, L"origin");
    EXPECT_EQ(bridge.obfs, L"plain");
    EXPECT_FALSE(bridge.direct);
    EXPECT_TRUE(answer.confuse.empty());
    ASSERT_EQ(answer.openvpn.size(), 1u);
    EXPECT_EQ(answer.openvpn[0].port, 0);
    EXPECT_TRUE(answer.shadowvpn.empty());

    ConnectAnswer bare;
    EXPECT_TRUE(ParseConnectAnswer("<root result=\"0\"/>", bare));
    EXPECT_TRUE(bare.bridge.empty() && bare.openvpn.empty());
}

// A number is read as its leading decimal digits: "0x1" gives 0 and "9ms" gives 9. A later ping
// for the same host overwrites the earlier one. Elements missing host or delay, or named
// otherwise, are skipped. A present but empty delay counts as 0.
TEST(PingAnswer, IncompleteAndForeignElementsAreSkipped) {
    PingAnswer answer;
    ASSERT_TRUE(ParsePingAnswer(
        "<root result=\"0x1\"><ping host=\"a\" delay=\"5\"/><ping host=\"a\" delay=\"9ms\"/>"
        "<ping host=\"b\"/><ping delay=\"3\"/><pong host=\"c\" delay=\"1\"/>"
        "<ping host=\"\xE4\xB8\xAD\" delay=\"\"/></root>",
        answer));
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.delays, (std::map<std::wstring, int32_t>{{L"a", 9}, {L"\u4E2D", 0}}));
}

// Reals are read like strtod and integers like atoi: "1.5e3xyz" gives 1500, "12abc" gives 12 and
// "" gives 0. An absent attribute leaves the field as it was.
TEST(BillingAnswer, RealsAndIntegersAsTheCLibraryReadsThem) {
    BillingAnswer answer{-1, 5.0, 6, 7};
    ASSERT_TRUE(ParseBillingAnswer(
        "<root result=\"0\" traffic=\"1.5e3xyz\" duration=\"12abc\" billingType=\"\"/>", answer));
    EXPECT_EQ(answer.result, 0);
    EXPECT_DOUBLE_EQ(answer.traffic, 1500.0);
    EXPECT_EQ(answer.duration, 12);
    EXPECT_EQ(answer.billingType, 0);
    ASSERT_TRUE(ParseBillingAnswer("<root/>", answer));
    EXPECT_EQ(answer.duration, 12);  // absent: unchanged
}

}  // namespace
