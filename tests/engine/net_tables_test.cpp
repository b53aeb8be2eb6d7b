/*
 * Feeds hand-written route and TCP table text to the parsers, checking which rows survive and
 * which default route is chosen. It then checks the port helpers against real loopback sockets and
 * the default-route helpers against this machine's own routes. The table tests need no network,
 * while the IPv6 port test skips itself where no IPv6 loopback exists.
 */
#include <gtest/gtest.h>

#include "engine/net_table_parser.h"
#include "engine/ports.h"
#include "support/loopback_socket.h"

namespace {

constexpr char kRouteHeading[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTable, FirstDefaultRouteWinsAndOddLinesAreSkipped) {
    std::string text = std::string(kRouteHeading) +
                       "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                       "garbage line\n"
                       "eth1\tZZZZ\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                       "\n"
                       "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                       "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0";
    // Of the six lines after the header, the garbage line, the eth1 line whose destination ZZZZ is
    // not hex, and the blank line are dropped, which leaves eth0, wlan0 and eth0.
    std::vector<RouteRow> rows = ParseRouteTable(text);
    ASSERT_EQ(rows.size(), 3u);
    const RouteRow* route = FindDefaultRoute(rows);
    ASSERT_NE(route, nullptr);
    // wlan0 is picked although its metric of 600 is above the later eth0's 100: the first default
    // route in table order wins, not the lowest metric.
    EXPECT_EQ(route->interfaceName, "wlan0");
    EXPECT_EQ(DottedAddress(route->gateway), "192.168.2.1");

    rows = ParseRouteTable(std::string(kRouteHeading) +
                           "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
    EXPECT_EQ(FindDefaultRoute(rows), nullptr);
    EXPECT_TRUE(ParseRouteTable("").empty());
    EXPECT_TRUE(ParseRouteTable(std::string(4096, '\t')).empty());
}

TEST(TcpTable, EveryRowGivesItsLocalPortAndState) {
    const char text[] =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n"
        "   0: 00000000:1F40 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0    "
        "    0 353 1 0000000000000000 100 0 0 10 0\n"
        "   1: 0100007F:9C40 0100007F:1F40 06 00000000:00000000 03:00000F9D 00000000     0    "
        "    0 0 3 0000000000000000\n"
        "   2: nonsense\n"
        "   3: 0100007F:FFFFF 0100007F:1F40 01\n"
        "   4: 0100007F:0050 0100007F:1F40 00\n";
    // Rows 0 and 1 are kept and the other three are dropped: row 2 has no address fields, row 3's
    // port FFFFF has five hex digits, and row 4 has state 00.
    std::vector<TcpRow> rows = ParseTcpTable(text);
    ASSERT_EQ(rows.size(), 2u);
    // Ports are read as hex, so 1F40 gives 8000 and 9C40 gives 40000.
    EXPECT_EQ(rows[0].localPort, 8000);
    EXPECT_EQ(rows[0].state, 0x0Au);
    EXPECT_EQ(rows[1].localPort, 40000);
    EXPECT_EQ(rows[1].state, 0x06u);  // time-wait counts too
}

TEST(Ports, ABoundPortIsInUseAndFindFreePortMovesAwayFromIt) {
    test_support::LoopbackSocket listener(true);
    ASSERT_NE(listener.Port(), 0);
    EXPECT_NE(IsPortInUse(listener.Port()), 0u);
    uint16_t other = FindFreePort(listener.Port());
    EXPECT_NE(other, listener.Port());
    EXPECT_GE(other, 1025);
    EXPECT_LE(other, 33792);
    EXPECT_EQ(IsPortInUse(other), 0u);
    EXPECT_EQ(FindFreePort(other), other);  // a free start port is kept
}

// Another program listening over IPv6 would keep the helper from listening on the port.
TEST(Ports, AnIPv6ListenerTakesThePortToo) {
    test_support::LoopbackSocket listener(true, true);
    if (listener.Port() == 0) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    EXPECT_NE(IsPortInUse(listener.Port()), 0u);
    EXPECT_NE(FindFreePort(listener.Port()), listener.Port());
}

TEST(Ports, DefaultRouteOfThisMachineIsConsistent) {
    std::wstring gateway = DefaultGatewayAddress();
    int32_t index = DefaultRouteInterface();
    // The gateway and the interface index must agree: either both report a default route or
    // neither does.
    EXPECT_EQ(gateway.empty(), index == -1);
}

}  // namespace
