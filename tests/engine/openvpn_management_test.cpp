// OpenVPN's management interface as the safe mode uses it: quoting, the lines it answers, and
// the connection over a local socket.

#include "engine/openvpn_management.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

TEST(OpenVpnManagementTest, QuotesValuesAsOneParameter) {
    // Each value is wrapped in double quotes, and each quote or backslash inside gets a backslash
    // before it; an empty value becomes just the two quotes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"alice", "\"alice\""},
        {"two words", "\"two words\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto& [value, quoted] : cases) {
        EXPECT_EQ(ManagementQuote(value), quoted) << value;
    }
}

TEST(OpenVpnManagementTest, RecognisesTheCredentialRequestAndTheVerbosity) {
    // Only the request for the 'Auth' username and password counts, also with text after it;
    // private key prompts and failure notices do not.
    EXPECT_TRUE(IsAuthCredentialRequest(">PASSWORD:Need 'Auth' username/password"));
    EXPECT_TRUE(IsAuthCredentialRequest(">PASSWORD:Need 'Auth' username/password SC:1,Pin"));
    EXPECT_FALSE(IsAuthCredentialRequest(">PASSWORD:Need 'Private Key' password"));
    EXPECT_FALSE(IsAuthCredentialRequest(">PASSWORD:Verification Failed: 'Auth'"));
    // Verbosity is accepted as one or two digits after "SUCCESS: verb=" and nothing more. No
    // digits, trailing text, three digits or an ERROR line all fail and leave the output empty.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"SUCCESS: verb=3", "3"},    {"SUCCESS: verb=11", "11"}, {"SUCCESS: verb=", ""},
        {"SUCCESS: verb=3; rm", ""}, {"SUCCESS: verb=123", ""},  {"ERROR: verb", ""},
    };
    for (const auto& [line, digits] : answers) {
        std::string verbosity;
        EXPECT_EQ(ParseVerbosityAnswer(line, verbosity), !digits.empty()) << line;
        EXPECT_EQ(verbosity, digits) << line;
    }
}

// A listening socket standing in for OpenVPN's management interface.
class FakeInterface {
public:
    explicit FakeInterface(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The copy stops one byte short, and the zeroed address keeps the path terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
    }
    ~FakeInterface() {
        for (int fd : {peer_, fd_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    bool Accept() {
        timeval limit{5, 0};
        // The five-second timeout bounds accept on the listening socket and, once set on the peer,
        // each recv in ReceiveUntil.
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        peer_ = accept(fd_, nullptr, nullptr);
        setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        return peer_ >= 0;
    }
    void Send(const std::string& text) const {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE in the test.
        ssize_t ignored = send(peer_, text.data(), text.size(), MSG_NOSIGNAL);
        (void)ignored;
    }
    // What arrived until `end` was seen (or five seconds passed).
    std::string ReceiveUntil(const std::string& end) const {
        std::string received;
        char buffer[256];
        while (received.find(end) == std::string::npos) {
            ssize_t got = recv(peer_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            received.append(buffer, static_cast<size_t>(got));
        }
        return received;
    }
    void Hangup() {
        close(peer_);
        // Marking the peer closed keeps the destructor from closing it again.
        peer_ = -1;
    }

private:
    int fd_;
    int peer_ = -1;
};

TEST(OpenVpnManagementTest, AnswersLinesOverTheSocketAndDropsOverlongOnes) {
    test_support::TempFolder folder;
    const std::string path = (folder.Path() / "ovpn.sock").string();
    std::vector<std::string> seen;
    OpenVpnManagement management;
    // Started before the program listens: the connection waits for the socket.
    ASSERT_TRUE(management.Start(path, [&seen](const std::string& line) {
        seen.push_back(line);
        // Only "ping" gets an answer; an empty string sends nothing back.
        return line == "ping" ? std::string("pong\n") : std::string();
    }));
    FakeInterface program(path);
    ASSERT_TRUE(program.Accept());
    // The 5000 x's run into the first ping and make one overlong line, which is dropped
    // unanswered. ">INFO:hello" reaches the handler without its \r. The last ping arrives split
    // over two sends and is joined. So exactly one pong comes back, and the handler sees two
    // lines.
    program.Send(std::string(5000, 'x') + "ping\r\n>INFO:hello\r\npi");
    program.Send("ng\r\n");
    EXPECT_EQ(program.ReceiveUntil("\n"), "pong\n");
    program.Hangup();
    management.Stop();
    EXPECT_EQ(seen, (std::vector<std::string>{">INFO:hello", "ping"}));
}

TEST(OpenVpnManagementTest, StopEndsAWaitForAProgramThatNeverListens) {
    test_support::TempFolder folder;
    OpenVpnManagement management;
    ASSERT_TRUE(management.Start((folder.Path() / "never.sock").string(),
                                 [](const std::string&) { return std::string(); }));
    auto started = std::chrono::steady_clock::now();
    management.Stop();
    // Stop must end the wait for the never-created socket within a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

}  // namespace
