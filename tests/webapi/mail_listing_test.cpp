/*
 * Table-driven checks of three parsers: POP3 listing lines, IMAP FETCH listing lines, and the body
 * literal of an IMAP FETCH. Each case gives the input, whether parsing should succeed, and the
 * exact entries or message expected, in order. The first two parsers fill a fresh MailListing, and
 * Entries() is compared as key/value pairs.
 */
#include "webapi/mail_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<MailListing::Entry>;

struct ListingCase {
    const char* name;
    std::string answer;
    bool parsed;
    Entries entries;
};

// The answer is split only at CRLF. Each line is trimmed and then split at its first space, so "3
// 77 x" gives value " 77 x". Lines with no space or nothing left after trimming are skipped. A
// later duplicate key is dropped. The call fails only for an empty or all-space answer.
TEST(MailListingTest, Pop3AnswerFollowsTheLineRules) {
    const ListingCase cases[] = {
        {"plain", "1 120\r\n2 4000\r\n", true, {{"1", "120"}, {"2", "4000"}}},
        {"spaces trimmed, value keeps inner spaces",
         "  1 120  \r\n3  77 x\r\n",
         true,
         {{"1", "120"}, {"3", " 77 x"}}},
        {"junk: short, no space, empty pieces",
         "\r\n7\r\n12\r\nabc\r\n \r\n9 9\r\n",
         true,
         {{"9", "9"}}},
        {"later duplicate key dropped", "1 10\r\n1 20\r\n2 30", true, {{"1", "10"}, {"2", "30"}}},
        {"bare LF is not a separator", "1 10\n2 20\r\n", true, {{"1", "10\n2 20"}}},
        {"order is the server's, not sorted", "10 1\r\n9 2\r\n", true, {{"10", "1"}, {"9", "2"}}},
        {"nothing but spaces fails", "    ", false, {}},
        {"empty fails", "", false, {}},
        {"only junk succeeds with nothing listed", "x\r\n", true, {}},
    };
    // A new listing for each case keeps entries from one case out of the next.
    for (const ListingCase& c : cases) {
        MailListing listing;
        EXPECT_EQ(ParseListingAnswer(c.answer, listing), c.parsed) << c.name;
        EXPECT_EQ(listing.Entries(), c.entries) << c.name;
    }
}

// Keys are UIDs and values are RFC822.SIZE, in either order. Lines with a non-numeric sequence
// number, a malformed UID, a missing parenthesis or no UID are skipped. The last line counts even
// without CRLF.
TEST(MailListingTest, ImapAnswerKeysByUid) {
    const ListingCase cases[] = {
        {"uid and size",
         "* 1 FETCH (UID 7 RFC822.SIZE 120)\r\n* 2 FETCH (RFC822.SIZE 55 UID 9)\r\n",
         true,
         {{"7", "120"}, {"9", "55"}}},
        {"unsolicited and broken lines skipped",
         "* 3 EXISTS\r\n* 1 FETCH (FLAGS (\\Seen))\r\n* x FETCH (UID 1 RFC822.SIZE 2)\r\n"
         "* 2 FETCH (UID 1x RFC822.SIZE 2)\r\n* 3 FETCH (UID 4 RFC822.SIZE 2\r\n"
         "* 4 FETCH (UID 5 RFC822.SIZE 6)",
         true,
         {{"5", "6"}}},
        {"duplicate uid keeps the first",
         "* 1 FETCH (UID 3 RFC822.SIZE 1)\r\n"
         "* 2 FETCH (UID 3 RFC822.SIZE 2)\r\n",
         true,
         {{"3", "1"}}},
        {"spaces only", "  ", false, {}},
    };
    for (const ListingCase& c : cases) {
        MailListing listing;
        EXPECT_EQ(ParseImapListingAnswer(c.answer, listing), c.parsed) << c.name;
        EXPECT_EQ(listing.Entries(), c.entries) << c.name;
    }
}

// The literal is taken by its announced byte count, not by scanning for lines. In the first case
// {12} covers exactly "Subject: x\r\n", and in the second {18} covers exactly "* 2 FETCH (x
// {5}\r\n". Too few bytes, a size over maxBytes (50 > 49), a non-numeric or overflowing size, or
// no FETCH line gives false and an empty message.
TEST(MailListingTest, ImapFetchLiteralIsTakenByItsAnnouncedSize) {
    // The untagged and tagged status lines come before any FETCH, so they must not be read as the
    // literal.
    const std::string greeting = "* OK ready\r\nA001 OK done\r\n";
    struct Case {
        const char* name;
        std::string stream;
        size_t maxBytes;
        bool found;
        std::string message;
    } cases[] = {
        {"whole literal, closing parenthesis excluded",
         greeting + "* 3 FETCH (UID 3 BODY[] {12}\r\nSubject: x\r\n)\r\nA004 OK\r\n", 100, true,
         "Subject: x\r\n"},
        {"literal holding protocol-looking lines",
         "* 1 FETCH (UID 1 BODY[] {18}\r\n* 2 FETCH (x {5}\r\n)\r\n", 100, true,
         "* 2 FETCH (x {5}\r\n"},
        {"cut short", "* 1 FETCH (UID 1 BODY[] {50}\r\nshort\r\n", 100, false, ""},
        {"over the cap", "* 1 FETCH (UID 1 BODY[] {50}\r\n" + std::string(60, 'a'), 49, false, ""},
        {"size not a number", "* 1 FETCH (UID 1 BODY[] {5x}\r\nabcde)\r\n", 100, false, ""},
        {"absurd size", "* 1 FETCH (UID 1 BODY[] {99999999999999999999}\r\nab", 100, false, ""},
        {"no fetch line", greeting, 100, false, ""},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(ExtractImapFetchLiteral(c.stream, c.maxBytes, message), c.found) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

}  // namespace
