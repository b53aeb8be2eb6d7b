// The main window's last resort when it ends: requests that hang are cut short.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/strings.h"
#include "platform/tcp_server.h"
#include "platform/thread.h"
#include "webapi/http_transport.h"

namespace {

TEST(RequestAbort, ARequestToAServerThatNeverAnswersEndsOnceAborted) {
    platform::TcpListener silent;
    ASSERT_TRUE(silent.Listen(0));
    std::unique_ptr<platform::TcpConnection> held;
    platform::Thread acceptor = platform::Thread::Start([&] { held = silent.Accept(); });
    const std::wstring url = L"http://127.0.0.1:" + IntToText(silent.Port()) + L"/";
    int32_t status = -1;
    platform::Thread request =
        platform::Thread::Start([&] { status = HttpRequest(url, nullptr, L"GET", 0); });
    ASSERT_TRUE(acceptor.Wait(5000));
    EXPECT_FALSE(request.Wait(300));  // the server keeps it waiting

    const auto start = std::chrono::steady_clock::now();
    SetRequestsAborted(true);
    EXPECT_TRUE(request.Wait(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(status, 0);
    // While aborted no new request goes out.
    EXPECT_EQ(HttpRequest(url, nullptr, L"GET", 1), 0);
    SetRequestsAborted(false);
    silent.Interrupt();
}

}  // namespace
