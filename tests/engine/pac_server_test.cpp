/*
 * Runs a real PacServer on a free loopback port and talks raw HTTP to it. Only "GET /proxy.pac" is
 * answered, with the proxy.pac file from the module folder. Any other target gets 404, POST gets
 * 501 once its body has arrived, and other methods or a missing target get no answer. The number
 * given to the constructor is a time-out that bounds how long a silent client stays connected, and
 * Stop closes open connections after which Start may be called again.
 */
#include "engine/pac_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pac_test_support.h"

namespace {

using test_support::Exchange;
using test_support::ReadUntilClosed;

constexpr char kPacText[] = "function FindProxyForURL(u, h) { return \"PROXY 127.0.0.1:1080\"; }";
// The server's answers use bare \n line ends, so expected answers are written the same way.
constexpr char kNotFound[] = "HTTP/1.1 404 Not Found\nContent-Length: 0\n\n";

class PacServerTest : public test_support::ModuleFolderTest {
protected:
    std::unique_ptr<platform::TcpConnection> Connect() {
        return platform::TcpConnection::Connect("127.0.0.1", PacPort());
    }
};

// Builds the exact bytes the server sends for a file; for example, kPacText plus 5000 spaces gives
// a Content-Length of the text's size plus 5000.
std::string OkAnswer(const std::string& body) {
    return "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(body.size()) +
           "\nContent-Type: application/x-ns-proxy-autoconfig\nConnection: Close\n\n" + body;
}

// With the port set to 0, Start refuses instead of choosing a port itself.
TEST_F(PacServerTest, DoesNotStartWithoutAPort) {
    PacServer server;
    SetPacPort(0);
    EXPECT_FALSE(server.Start());
}

// The other listener still holds the port, so the server cannot listen there and Start returns
// false.
TEST_F(PacServerTest, DoesNotStartOnAPortInUse) {
    platform::TcpListener other;
    ASSERT_TRUE(other.Listen(0));
    SetPacPort(other.Port());
    PacServer server;
    EXPECT_FALSE(server.Start());
}

TEST_F(PacServerTest, ServesTheGeneratedFileAndNothingElse) {
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    // Before proxy.pac exists, a request for it gets 404, not an error or a dropped connection.
    EXPECT_EQ(Exchange(PacPort(), "GET /proxy.pac HTTP/1.1\r\n\r\n"), kNotFound);

    // A file larger than one send, as well as the secrets beside it.
    std::string pac = kPacText + std::string(5000, ' ');
    test_support::WriteTextFile(ModulePath("proxy.pac"), pac);
    test_support::WriteTextFile(ModulePath("config.db"), "secret");
    test_support::WriteTextFile(ModulePath("proxy/proxy.pac"), "template");
    EXPECT_EQ(Exchange(PacPort(), "GET /proxy.pac HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
              OkAnswer(pac));
    // Only the exact target "/proxy.pac" matches: no path is normalized, no query is stripped, a
    // relative target is refused, and neither the secrets nor the template beside the file are
    // served.
    for (const char* target :
         {"/config.db", "/../config.db", "/proxy/proxy.pac", "/", "/proxy.pac/../config.db",
          "/./proxy.pac", "proxy.pac", "/proxy.pac?x=1"}) {
        EXPECT_EQ(Exchange(PacPort(), std::string("GET ") + target + " HTTP/1.1\r\n\r\n"),
                  kNotFound)
            << target;
    }
}

TEST_F(PacServerTest, AnswersAHeadSplitOverSeveralReceivesOnce) {
    test_support::WriteTextFile(ModulePath("proxy.pac"), kPacText);
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    auto connection = Connect();
    ASSERT_TRUE(connection);
    // The pieces split the method, the version and a \r\n pair, and each pause lets a piece arrive
    // as its own receive; the answer must come exactly once, after the final blank line.
    for (const char* piece : {"GE", "T /proxy.pac HT", "TP/1.1\r\nHost: a\r", "\n", "\r\n"}) {
        ASSERT_TRUE(connection->SendAll(piece, strlen(piece), 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(ReadUntilClosed(*connection), OkAnswer(kPacText));
}

TEST_F(PacServerTest, AnswersPostWithNotImplementedOnceItsBodyArrived) {
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    auto connection = Connect();
    ASSERT_TRUE(connection);
    std::string head = "POST /proxy.pac HTTP/1.1\r\nContent-Length: 3000\r\n\r\n";
    ASSERT_TRUE(connection->SendAll(head.data(), head.size(), 1000));
    char byte = 0;
    // A return of -1 within 200 ms means nothing was sent yet, so the server waits for all 3000
    // body bytes before answering.
    EXPECT_EQ(connection->Receive(&byte, 1, 200), -1) << "answered before the body came";
    std::string body(3000, 'b');
    ASSERT_TRUE(connection->SendAll(body.data(), body.size(), 1000));
    EXPECT_EQ(ReadUntilClosed(*connection), "HTTP/1.1 501 Not Implemented\nContent-Length: 0\n\n");
}

TEST_F(PacServerTest, NeverAnswersOtherMethodsOrAMissingTarget) {
    test_support::WriteTextFile(ModulePath("proxy.pac"), kPacText);
    // A 1000 ms time-out lets the server close each unanswered connection well within the 5000 ms
    // that ReadUntilClosed waits, so an empty string means nothing was sent before the close.
    PacServer server(1000);
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    for (const char* request : {"PUT /proxy.pac HTTP/1.1\r\n\r\n", "GET\r\n\r\n"}) {
        auto connection = Connect();
        ASSERT_TRUE(connection);
        ASSERT_TRUE(connection->SendAll(request, strlen(request), 1000));
        // Nothing comes back; the connection ends when the client gives up or time runs out.
        EXPECT_EQ(ReadUntilClosed(*connection), "") << request;
    }
}

TEST_F(PacServerTest, DropsSilentClientsAndOversizedHeads) {
    test_support::WriteTextFile(ModulePath("proxy.pac"), kPacText);
    // A silent client is dropped after the request time-out.
    {
        PacServer server(300);
        ASSERT_TRUE(test_support::StartOnFreePort(server));
        auto silent = Connect();
        ASSERT_TRUE(silent);
        char byte = 0;
        // A return of 0 means the server closed the connection; the 300 ms time-out keeps this
        // well under the 5000 ms wait.
        EXPECT_EQ(silent->Receive(&byte, 1, 5000), 0);
    }
    // An oversized head is dropped as soon as it passes the limit, long before a minute.
    PacServer server(60000);
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    auto connection = Connect();
    ASSERT_TRUE(connection);
    // The head passes 4096 bytes without ending; with a 60000 ms time-out, a close within the 5000
    // ms wait can only come from the size limit. The SendAll result is not checked because the
    // server may close mid-send.
    std::string head = "GET /proxy.pac HTTP/1.1\r\nX: " + std::string(5000, 'a');
    connection->SendAll(head.data(), head.size(), 1000);
    char byte = 0;
    EXPECT_EQ(connection->Receive(&byte, 1, 5000), 0);
}

TEST_F(PacServerTest, ListensOnTheLoopbackAddressOnly) {
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    EXPECT_TRUE(platform::TcpConnection::Connect("127.0.0.1", PacPort()));
    EXPECT_FALSE(platform::TcpConnection::Connect("127.0.0.2", PacPort()));
}

TEST_F(PacServerTest, StopEndsOpenConnectionsAndStartsAgain) {
    test_support::WriteTextFile(ModulePath("proxy.pac"), kPacText);
    PacServer server(60000);
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    auto idle = Connect();
    ASSERT_TRUE(idle);
    // A half-sent head keeps the connection open mid-request, so Stop has to close it (Receive
    // returns 0) and stop listening (Connect fails).
    ASSERT_TRUE(idle->SendAll("GET /pro", 8, 1000));
    server.Stop();
    char byte = 0;
    EXPECT_EQ(idle->Receive(&byte, 1, 5000), 0);
    EXPECT_FALSE(Connect());

    // The same server object starts again, and an HTTP/1.0 request with bare \n line ends is still
    // answered.
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    EXPECT_EQ(Exchange(PacPort(), "GET /proxy.pac HTTP/1.0\n\n"), OkAnswer(kPacText));
}

TEST_F(PacServerTest, ServesManyClientsAtOnce) {
    test_support::WriteTextFile(ModulePath("proxy.pac"), kPacText);
    PacServer server;
    ASSERT_TRUE(test_support::StartOnFreePort(server));
    // Forty threads connect at once, each writing only its own slot in answers, and every one of
    // them must get the full answer.
    std::vector<std::string> answers(40);
    std::vector<std::thread> clients;
    for (std::string& answer : answers) {
        clients.emplace_back(
            [&answer] { answer = Exchange(PacPort(), "GET /proxy.pac HTTP/1.1\n\n"); });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    for (const std::string& answer : answers) {
        EXPECT_EQ(answer, OkAnswer(kPacText));
    }
}

}  // namespace
