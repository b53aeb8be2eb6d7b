/*
 * Checks OfferLoopbackRedirect, which returns a loopback URL whose path is a token. One GET of
 * that path answers 302 with the target. Parse splits the returned URL into port and path, and Get
 * sends a raw HTTP GET and reads until the connection ends. EndLoopbackRedirects is called at the
 * end of each offer test, after which the port refuses connections.
 */
#include "main/loopback_redirect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/strings.h"
#include "platform/tcp_server.h"

namespace {

struct Address {
    uint16_t port = 0;
    std::string path;
};

Address Parse(const std::wstring& local) {
    const std::string text = WideToUtf8(local);
    const std::string prefix = "http://127.0.0.1:";
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    const size_t slash = text.find('/', prefix.size());
    return {static_cast<uint16_t>(std::stoi(text.substr(prefix.size(), slash - prefix.size()))),
            text.substr(slash)};
}

// The whole answer to a GET of `path`; empty when the connection was refused.
std::string Get(uint16_t port, const std::string& path) {
    auto connection = platform::TcpConnection::Connect("127.0.0.1", port);
    if (connection == nullptr) {
        return std::string();
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    EXPECT_TRUE(connection->SendAll(request.data(), request.size(), 5000));
    std::string answer;
    char buffer[1024];
    int count = 0;
    // Reads until Receive returns zero or less, meaning the peer closed, an error, or 5000 passing
    // with no data.
    while ((count = connection->Receive(buffer, sizeof(buffer), 5000)) > 0) {
        answer.append(buffer, static_cast<size_t>(count));
    }
    return answer;
}

constexpr wchar_t kTarget[] =
    L"http://127.0.0.1:9/Win/1.0/Redirect?GoTo=Home&account=ann&password=s%20cret&rand=0";

TEST(LoopbackRedirect, TheFirstRightRequestIsRedirectedAndTheAddressCloses) {
    const std::wstring local = OfferLoopbackRedirect(kTarget);
    // The password in the target must not appear in the address that is handed out.
    EXPECT_EQ(local.find(L"password"), std::wstring::npos);
    const Address address = Parse(local);
    EXPECT_GE(address.path.size(), 33u);  // an unguessable token

    // A wrong path is answered with 404 and does not use up the offer, because the right path is
    // still redirected afterwards.
    const std::string wrong = Get(address.port, "/guess");
    EXPECT_EQ(wrong.rfind("HTTP/1.1 404", 0), 0u) << wrong;

    const std::string answer = Get(address.port, address.path);
    EXPECT_EQ(answer.rfind("HTTP/1.1 302", 0), 0u) << answer;
    EXPECT_NE(answer.find("Location: " + WideToUtf8(kTarget) + "\r\n"), std::string::npos);

    ASSERT_TRUE(EndLoopbackRedirects(5000));
    // Once ended, the connection is refused, so Get returns empty.
    EXPECT_EQ(Get(address.port, address.path), "");
}

TEST(LoopbackRedirect, AnOfferNobodyTakesClosesAtTheEndOfItsLife) {
    // An offer with a lifetime of 50. It is polled up to 200 times, 20 ms apart, until connecting
    // fails.
    const Address address = Parse(OfferLoopbackRedirect(kTarget, 50));
    for (int i = 0; i < 200 && platform::TcpConnection::Connect("127.0.0.1", address.port); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(platform::TcpConnection::Connect("127.0.0.1", address.port), nullptr);
    EXPECT_TRUE(EndLoopbackRedirects(5000));
}

TEST(LoopbackRedirect, ATargetThatCouldSplitTheHeaderIsRefused) {
    // A target containing CR LF, and an empty target, are both refused with an empty address.
    EXPECT_EQ(OfferLoopbackRedirect(L"http://x/\r\nSet-Cookie: a=b"), L"");
    EXPECT_EQ(OfferLoopbackRedirect(L""), L"");
}

}  // namespace
