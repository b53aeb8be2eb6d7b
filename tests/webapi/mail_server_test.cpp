// The mail reader against a real dovecot, over POP3 and IMAP, plain and TLS.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "app/strings.h"
#include "support/dovecot_fixture.h"
#include "support/loopback_socket.h"
#include "support/temp_folder.h"
#include "webapi/mail_search.h"
#include "webapi/mail_util.h"

namespace {

using test_support::DovecotFixture;

// Every fixture account has this password; the refused-login test tries "wrong" instead.
const std::string kPassword = "s3cret";
// The body expected from the configuration message in "second" and from the repaired one in
// "quoted", each compared with CRLF appended.
const std::wstring kProfile =
    L"<profile><mail protocal=\"pop3\" host=\"mail.example.com\"/>"
    L"<server server=\"203.0.113.5\"/><domain url=\"example.com\"/></profile>";

// Extra headers must each end in CRLF; the blank line that separates headers from the body follows
// them.
std::string Message(const std::string& subject, const std::string& contentType,
                    const std::string& body, const std::string& extraHeaders = "") {
    return "From: service@example.com\r\nTo: box@example.com\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: " + contentType + "\r\n" + extraHeaders +
           "\r\n" + body;
}

// One mailbox per situation; each user's messages in mailbox order.
struct Mailbox {
    std::string user;
    std::vector<std::string> messages;
};

std::vector<Mailbox> FixtureMailboxes() {
    const std::string profile = WideToUtf8(kProfile);
    // kProfile in quoted-printable: "=3D" before each quote and a soft break inside the host.
    // After repair it reads as kProfile plus CRLF.
    const std::string qpProfile =
        "<profile><mail protocal=3D\"pop3\" host=3D\"mail.exa=\r\nmple.com\"/>"
        "<server server=3D\"203.0.113.5\"/><domain url=3D\"example.com\"/></profile>\r\n";
    // Has no mail element, so the acceptor in the faults test, which looks for "<mail ", refuses
    // it.
    const std::string incomplete =
        "<profile><server server=\"203.0.113.5\"/><domain url=\"example.com\"/></profile>";
    // Larger than kMaxMailMessageBytes, so the reader skips this message without offering it.
    const std::string huge(kMaxMailMessageBytes + 4096, 'x');
    // "second" holds three messages and only the middle one has the exact subject. "faults" holds,
    // in order: no headers, too big, base64, text/html, incomplete, and finally complete.
    return {
        {"second",
         {Message("Hello", "text/plain", "first\r\n"),
          Message("VpnConfig", "text/plain; charset=\"utf-8\"", profile + "\r\n"),
          Message("vpnconfig", "text/plain", "third\r\n")}},
        {"quoted",
         {Message("VpnConfig", "text/plain; charset=utf-8", qpProfile,
                  "Content-Transfer-Encoding: quoted-printable\r\n")}},
        {"faults",
         {"VpnConfig\r\nthis message has no header at all\r\n",
          Message("VpnConfig", "text/plain", huge + "\r\n"),
          Message("VpnConfig", "text/plain", "PHByb2ZpbGUvPg==\r\n",
                  "Content-Transfer-Encoding: base64\r\n"),
          Message("VpnConfig", "text/html", profile + "\r\n"),
          Message("VpnConfig", "text/plain", incomplete + "\r\n"),
          Message("VpnConfig", "text/plain", profile + "\r\n")}},
    };
}

struct Transport {
    const char* name;
    const wchar_t* protocal;
    bool useSSL;
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const Transport& transport, std::ostream* out) {
    *out << transport.name;
}

class MailServerTest : public testing::TestWithParam<Transport> {
protected:
    // Each test starts its own dovecot in its own folder_ and fills the mailboxes again, so no
    // test sees changes made by another.
    void SetUp() override {
        std::vector<test_support::MailAccount> accounts;
        for (const Mailbox& box : FixtureMailboxes()) {
            accounts.push_back({box.user, kPassword});
        }
        std::string error;
        ASSERT_TRUE(dovecot_.Start(accounts, &error)) << error;
        for (const Mailbox& box : FixtureMailboxes()) {
            for (size_t i = 0; i < box.messages.size(); ++i) {
                // Dovecot numbers new messages in the order of the time in their names.
                dovecot_.AddMessage(
                    box.user,
                    std::to_string(1700000000 + i) + ".M" + std::to_string(i) + "P1.tervane",
                    box.messages[i]);
            }
        }
    }

    // Holds only the scheme and host; the port is passed separately.
    std::string Url() const {
        return WideToUtf8(MailboxUrl(GetParam().protocal, GetParam().useSSL, L"127.0.0.1"));
    }
    // Uses the same exact "imap" test as MailboxUrl, so the port always matches the protocol the
    // URL selects.
    int32_t Port() const {
        const test_support::MailPorts& ports = dovecot_.Ports();
        const bool imap = std::wstring(GetParam().protocal) == L"imap";
        return imap ? (GetParam().useSSL ? ports.imaps : ports.imap)
                    : (GetParam().useSSL ? ports.pop3s : ports.pop3);
    }
    // Every body handed to the acceptor, which accepts those containing `wanted`.
    bool Search(const std::string& user, const std::string& password, const std::wstring& wanted,
                std::vector<std::wstring>& seen) {
        // Returns true once the acceptor accepts a body. Each body offered is recorded in seen, in
        // order, before the check.
        return FindConfigMail(Url(), user, password, Port(), [&](const std::wstring& body) {
            seen.push_back(body);
            return body.find(wanted) != std::wstring::npos;
        });
    }

    test_support::TempFolder folder_;
    // Declared after folder_, so the folder exists when dovecot starts and outlives it on
    // teardown.
    DovecotFixture dovecot_{folder_.Path()};
};

TEST_P(MailServerTest, ListingGivesEveryMessageWithItsSizeInMailboxOrder) {
    const std::vector<Mailbox> boxes = FixtureMailboxes();
    CMailUtil mailbox(Url(), "second", kPassword, Port());
    MailListing listing;
    ASSERT_TRUE(mailbox.List(listing)) << dovecot_.Output();
    // Sizes are the byte lengths of the messages as added. For IMAP the keys are UIDs, which this
    // fresh mailbox is expected to number 1 to 3.
    MailListing::Entry expected[] = {{"1", std::to_string(boxes[0].messages[0].size())},
                                     {"2", std::to_string(boxes[0].messages[1].size())},
                                     {"3", std::to_string(boxes[0].messages[2].size())}};
    EXPECT_EQ(listing.Entries(),
              std::vector<MailListing::Entry>(std::begin(expected), std::end(expected)));
}

TEST_P(MailServerTest, OnlyTheSecondOfThreeIsTheConfigurationAndNothingIsChanged) {
    const std::vector<std::string> before = dovecot_.MessageFiles("second");
    std::vector<std::wstring> seen;
    // Refusing every body walks the whole mailbox: the wrong-case subject is never offered.
    EXPECT_FALSE(Search("second", kPassword, L"not in any body", seen));
    EXPECT_EQ(seen, std::vector<std::wstring>{kProfile + L"\r\n"});
    seen.clear();
    EXPECT_TRUE(Search("second", kPassword, L"<profile>", seen));
    // The search stops at the first body it accepts.
    EXPECT_EQ(seen.size(), 1u);
    // The message files are compared before and after to show the search neither deletes nor flags
    // anything.
    EXPECT_EQ(dovecot_.MessageFiles("second"), before) << "a message was deleted or flagged";
}

TEST_P(MailServerTest, QuotedPrintableBodyIsRepairedBeforeItIsOffered) {
    std::vector<std::wstring> seen;
    EXPECT_TRUE(Search("quoted", kPassword, L"<profile>", seen));
    // The acceptor only ever sees the repaired body, never the encoded one.
    EXPECT_EQ(seen, std::vector<std::wstring>{kProfile + L"\r\n"});
}

TEST_P(MailServerTest, UnreadableMessagesAreSkippedAndTheSearchGoesOn) {
    const std::vector<std::string> before = dovecot_.MessageFiles("faults");
    std::vector<std::wstring> seen;
    // Not MIME, too big and text/html are never offered; the base64 body comes as received
    // (the soft-break repair takes its last "=" with the line end) and the incomplete profile is
    // refused by the acceptor, which takes the last one.
    EXPECT_TRUE(Search("faults", kPassword, L"<mail ", seen));
    const std::wstring incomplete =
        L"<profile><server server=\"203.0.113.5\"/><domain url=\"example.com\"/></profile>\r\n";
    // The acceptor takes the sixth message, so three bodies are offered in all.
    EXPECT_EQ(seen,
              (std::vector<std::wstring>{L"PHByb2ZpbGUvPg=", incomplete, kProfile + L"\r\n"}));
    EXPECT_EQ(dovecot_.MessageFiles("faults"), before) << "a message was deleted or flagged";
}

TEST_P(MailServerTest, RefusedLoginListsNothing) {
    std::vector<std::wstring> seen;
    // A wrong password and an unknown user both fail before any body is offered; seen is shared
    // across both calls.
    EXPECT_FALSE(Search("second", "wrong", L"<profile>", seen));
    EXPECT_FALSE(Search("nobody-here", kPassword, L"<profile>", seen));
    EXPECT_TRUE(seen.empty());
}

// The four combinations of protocol and TLS; each name becomes the suffix of a test name.
INSTANTIATE_TEST_SUITE_P(
    Transports, MailServerTest,
    testing::Values(Transport{"Pop3", L"pop3", false}, Transport{"Pop3s", L"pop3", true},
                    Transport{"Imap", L"imap", false}, Transport{"Imaps", L"imap", true}),
    [](const testing::TestParamInfo<Transport>& param) { return std::string(param.param.name); });

TEST(MailTimeLimitTest, AServerThatNeverAnswersIsGivenUp) {
    // This socket accepts connections and never answers.
    test_support::LoopbackSocket silent(true);
    ASSERT_NE(silent.Port(), 0);
    const MailTimeLimits limits{2, 2, 10};
    for (const wchar_t* protocal : {L"pop3", L"imap"}) {
        for (bool useSSL : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            bool offered = false;
            // Every combination of protocol and TLS meets the same silent server, under the limits
            // set above.
            EXPECT_FALSE(FindConfigMail(
                WideToUtf8(MailboxUrl(protocal, useSSL, L"127.0.0.1")), "u", "p", silent.Port(),
                [&](const std::wstring&) { return offered = true; }, limits));
            // The stall limit ends it; the bound only has to tell that from hanging.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
            // The acceptor sets offered, so false here means no body ever reached it.
            EXPECT_FALSE(offered);
        }
    }
}

}  // namespace
