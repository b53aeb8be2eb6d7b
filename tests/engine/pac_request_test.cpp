/*
 * Feeds ParsePacRequest whole or partial request bytes and checks its verdict together with what
 * it stores in PacRequest. kIncomplete means more bytes are needed, kComplete an answerable GET or
 * POST, and kNotSupported another method such as PUT or DELETE. The target is recorded even when
 * the verdict is kIncomplete, and bodyExpected counts the body bytes still missing.
 */
#include "engine/pac_request.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    std::string received;
    PacParseResult result;
    const char* target;
    int32_t bodyExpected;
};

TEST(PacRequestTest, ParsesHeadsAsTheyArrive) {
    const std::string post = "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    // Worked cases: with Content-Length 5 and "ab" received, bodyExpected is 5 - 2 = 3. A leading
    // empty line is not skipped, and a head whose blank line lies past 4096 bytes or after a NUL
    // byte stays incomplete, though its target is already read.
    const ParseCase cases[] = {
        {"get", "GET /proxy.pac HTTP/1.1\r\nHost: a\r\n\r\n", PacParseResult::kComplete,
         "/proxy.pac", 0},
        {"bare line ends, any case", "gEt /a HTTP/1.0\n\n", PacParseResult::kComplete, "/a", 0},
        {"head not ended yet", "GET /proxy.pac HTTP/1.1\r\nHost: a\r\n",
         PacParseResult::kIncomplete, "/proxy.pac", 0},
        {"request line not ended", "GET /proxy.pac", PacParseResult::kIncomplete, "", 0},
        {"empty first line", "\nGET / HTTP/1.1\n\n", PacParseResult::kIncomplete, "", 0},
        {"no target", "GET\r\n\r\n", PacParseResult::kIncomplete, "", 0},
        {"other method", "PUT /proxy.pac HTTP/1.1\r\n\r\n", PacParseResult::kNotSupported, "", 0},
        {"other method without target", "DELETE\r\n\r\n", PacParseResult::kNotSupported, "", 0},
        {"get ignores its length", "GET /a HTTP/1.1\r\nContent-Length: 9\r\n\r\n",
         PacParseResult::kComplete, "/a", 0},
        {"post waits for its body", post + "ab", PacParseResult::kIncomplete, "/x", 3},
        {"post with its body", post + "abcde", PacParseResult::kComplete, "/x", 0},
        {"length header in any case", "POST /x HTTP/1.1\r\ncontent-LENGTH:2\r\n\r\nab",
         PacParseResult::kComplete, "/x", 0},
        {"nothing past the first 4096 bytes",
         "GET /a HTTP/1.1\r\nX: " + std::string(5000, 'a') + "\r\n\r\n",
         PacParseResult::kIncomplete, "/a", 0},
        {"nothing past a NUL byte", std::string("GET /a HTTP/1.1\r\n\0\r\n\r\n", 22),
         PacParseResult::kIncomplete, "/a", 0},
    };
    for (const ParseCase& c : cases) {
        PacRequest request;
        EXPECT_EQ(ParsePacRequest(c.received, request), c.result) << c.name;
        EXPECT_EQ(request.target, c.target) << c.name;
        EXPECT_EQ(request.bodyExpected, c.bodyExpected) << c.name;
    }
}

// headLength counts the bytes up to and including the blank line, here with bare \n line ends, so
// the body starts at that offset; the two bytes "ab" are not part of it.
TEST(PacRequestTest, RecordsTheHeadLengthForTheBody) {
    PacRequest request;
    std::string head = "POST /x HTTP/1.1\nContent-Length: 4\n\n";
    ASSERT_EQ(ParsePacRequest(head + "ab", request), PacParseResult::kIncomplete);
    EXPECT_EQ(request.method, PacMethod::kPost);
    EXPECT_EQ(request.contentLength, 4);
    EXPECT_EQ(request.headLength, head.size());
}

}  // namespace
