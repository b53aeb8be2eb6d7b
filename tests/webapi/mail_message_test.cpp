/*
 * Checks ReadConfigMessage, which accepts only a top-level text/plain message whose subject is
 * exactly "VpnConfig". It returns the body as received with only surrounding spaces trimmed, with
 * no transfer decoding. It also covers RepairMailBody, which undoes soft line breaks and the
 * encoded equals before quotes, and MailboxUrl, which builds a URL from protocol, TLS flag and
 * host.
 */
#include "webapi/mail_message.h"

#include <gtest/gtest.h>

#include <string>

#include "webapi/mail_search.h"

namespace {

// The base64 case shows the body is not decoded and keeps its inner characters, while the first
// case keeps its trailing CRLF. A multipart message is refused even when its inner part is
// text/plain.
TEST(MailMessageTest, OnlyTextPlainWithTheExactSubjectIsTheConfigMessage) {
    struct Case {
        const char* name;
        std::string raw;
        bool isConfig;
        std::wstring body;
    } cases[] = {
        {"charset parameter",
         "Subject: VpnConfig\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n<a/>\r\n", true,
         L"<a/>\r\n"},
        {"body kept as received, only spaces trimmed",
         "Subject: VpnConfig\r\nContent-Type: text/plain\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n  PGEvPg==  ",
         true, L"PGEvPg=="},
        {"non-ASCII body", "Subject: VpnConfig\r\nContent-Type: text/plain\r\n\r\n\xE4\xB8\xAD",
         true, L"\x4E2D"},
        {"subject in other letter case", "Subject: vpnconfig\r\nContent-Type: text/plain\r\n\r\nx",
         false, L""},
        {"subject with more text", "Subject: VpnConfig 2\r\nContent-Type: text/plain\r\n\r\nx",
         false, L""},
        {"no subject", "Content-Type: text/plain\r\n\r\nx", false, L""},
        {"html", "Subject: VpnConfig\r\nContent-Type: text/html\r\n\r\nx", false, L""},
        {"no content type", "Subject: VpnConfig\r\n\r\nx", false, L""},
        {"multipart",
         "Subject: VpnConfig\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
         "Content-Type: text/plain\r\n\r\nx\r\n--b--\r\n",
         false, L""},
        {"not MIME at all", "VpnConfig text/plain\r\nno headers here", false, L""},
        {"empty", "", false, L""},
        {"binary", std::string("\0\xff\r\n\r\n\x01--", 9), false, L""},
    };
    for (const Case& c : cases) {
        std::wstring body;
        EXPECT_EQ(ReadConfigMessage(c.raw, &body), c.isConfig) << c.name;
        EXPECT_EQ(body, c.body) << c.name;
    }
}

// 19999 levels of multipart, each part opening the next boundary.
TEST(MailMessageTest, DeeplyNestedPartsAreNotDescended) {
    std::string raw = "Subject: x\r\nContent-Type: multipart/mixed; boundary=b0\r\n\r\n";
    for (int level = 1; level < 20000; ++level) {
        raw += "--b" + std::to_string(level - 1) + "\r\nContent-Type: multipart/mixed; boundary=b" +
               std::to_string(level) + "\r\n\r\n";
    }
    std::wstring body;
    // The subject alone already makes the answer false; the test also checks that reading this
    // many nested parts returns at all.
    EXPECT_FALSE(ReadConfigMessage(raw, &body));
}

// Soft breaks ("=" before CRLF) are removed first, and then "=3D" directly before a quote becomes
// "=". Example: url=3=\r\nD"x" first becomes url=3D"x" and then url="x". "=3D" not followed by a
// quote, and "=" before a bare LF, are left alone.
TEST(MailMessageTest, RepairUndoesSoftBreaksAndEncodedEqualsBeforeQuotes) {
    struct Case {
        std::wstring body;
        std::wstring repaired;
    } cases[] = {
        {L"<mail host=3D\"mail.exa=\r\nmple.com\"/>", L"<mail host=\"mail.example.com\"/>"},
        {L"<server httpPort=3D\"80\" context=3D\"/api=\r\n\"/>",
         L"<server httpPort=\"80\" context=\"/api\"/>"},
        // The encoded sign is split by the soft break; removing breaks first rejoins it.
        {L"<domain url=3=\r\nD\"x\"/>", L"<domain url=\"x\"/>"},
        {L"a=3Db =3D \"c\" =\n", L"a=3Db =3D \"c\" =\n"},
        {L"<p a=\"1\">plain</p>\r\n", L"<p a=\"1\">plain</p>\r\n"},
    };
    for (const Case& c : cases) {
        // Each wide character is narrowed one by one for the failure message; all the case bodies
        // are ASCII.
        EXPECT_EQ(RepairMailBody(c.body), c.repaired) << std::string(c.body.begin(), c.body.end());
    }
}

// Only the exact lower-case "imap" gives imap or imaps; any other protocol, including "IMAP" and
// the empty string, gives pop3 or pop3s.
TEST(MailMessageTest, MailboxUrlFromProtocolTlsAndHost) {
    struct Case {
        std::wstring protocal;
        bool useSSL;
        std::wstring url;
    } cases[] = {
        {L"imap", false, L"imap://mail.example.com"}, {L"imap", true, L"imaps://mail.example.com"},
        {L"pop3", false, L"pop3://mail.example.com"}, {L"pop3", true, L"pop3s://mail.example.com"},
        {L"IMAP", true, L"pop3s://mail.example.com"}, {L"", false, L"pop3://mail.example.com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailboxUrl(c.protocal, c.useSSL, L"mail.example.com"), c.url);
    }
}

}  // namespace
