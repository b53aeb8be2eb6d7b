#include <gtest/gtest.h>

#include "platform/net_probe.h"
#include "platform/tcp_server.h"

namespace {

constexpr uint32_t kOtherLoopback = 0x7F000105;  // 127.0.1.5, host byte order
constexpr uint32_t kProbeTimeoutMs = 2000;

// A listener on another loopback address answers there and nowhere else; addresses outside
// the loopback network are refused.
TEST(TcpListener, ListensOnTheLoopbackAddressItIsGivenOnly) {
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0, kOtherLoopback));
    uint32_t given = 0;
    uint32_t usual = 0;
    ASSERT_TRUE(platform::ParseIPv4("127.0.1.5", given));
    ASSERT_TRUE(platform::ParseIPv4("127.0.0.1", usual));
    EXPECT_GE(platform::TcpConnectTime(given, listener.Port(), kProbeTimeoutMs), 0);
    EXPECT_EQ(platform::TcpConnectTime(usual, listener.Port(), kProbeTimeoutMs), -1);

    platform::TcpListener outside;
    EXPECT_FALSE(outside.Listen(0, 0x0A000001));  // 10.0.0.1
    EXPECT_EQ(outside.Port(), 0);
}

}  // namespace
