/*
 * Table tests for the text helpers: size formatting, boolean and integer parsing, trimming,
 * replacing, splitting, a mail-shape check, lowercasing, percent-encoding, and printf-style
 * formatting into wide strings. Each row pairs an input with the exact output expected, and the
 * input is streamed into the failure message so a failing row names itself.
 */
#include "app/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatSize, UnitsAreChosenByStrictComparison) {
    struct Case {
        double bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.00 Byte"},          {512, L"512.00Byte"},        {1024, L"1024.00Byte"},
        {1536, L"1.50KB"},          {1048576, L"1024.00KB"},     {1572864, L"1.50MB"},
        {1073741824, L"1024.00MB"}, {-3221225472.0, L"-3.00GB"}, {-1, L"-1.00Byte"},
    };
    // A value equal to 1024 stays in the smaller unit: 1024 gives 1024.00Byte and 1048576 gives
    // 1024.00KB. Only values above 1024 move up a unit, so 1536 / 1024 gives 1.50KB. Negative
    // sizes are scaled by their magnitude, and zero alone gets a space before Byte.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(ParseBool, OnlyOneOnAndTrueInAnyCase) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"1", true},   {"on", true},  {"On", true},   {"TRUE", true},   {"true", true},
        {"", false},   {"0", false},  {"off", false}, {"false", false}, {"yes", false},
        {" 1", false}, {"1 ", false}, {"2", false},
    };
    // A case-insensitive match of 1, on or true, with no trimming, so surrounding spaces, yes and
    // 2 all read as false.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBool(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(TrimSpaces, RemovesOnlyPlainSpacesAtBothEnds) {
    // Tabs and newlines are kept; only the plain space character is trimmed.
    EXPECT_EQ(TrimSpaces(std::string("\tx ")), "\tx");
    EXPECT_EQ(TrimSpaces(std::string("  a b  ")), "a b");
    EXPECT_EQ(TrimSpaces(std::string("   ")), "");
    EXPECT_EQ(TrimSpaces(std::string("")), "");
    EXPECT_EQ(TrimSpaces(std::wstring(L" \u4e2d\u6587\n ")), L"\u4e2d\u6587\n");
}

TEST(ReplaceAll, NeverSearchesInsertedText) {
    // Scanning resumes after the inserted text, so replacing a with aa in aa gives aaaa rather
    // than looping forever.
    EXPECT_EQ(ReplaceAll(L"aa", L"a", L"aa"), L"aaaa");
    EXPECT_EQ(ReplaceAll(L"x__PROXY__y__PROXY__", L"__PROXY__", L"PROXY 1:2"),
              L"xPROXY 1:2yPROXY 1:2");
    // An empty pattern leaves the text unchanged.
    EXPECT_EQ(ReplaceAll(L"abc", L"", L"z"), L"abc");
    EXPECT_EQ(ReplaceAll(L"", L"a", L"z"), L"");
    EXPECT_EQ(ReplaceAll(L"abab", L"ab", L""), L"");
}

TEST(SplitAny, KeepsEveryPieceIncludingEmptyOnes) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* delimiters;
        Pieces pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
    };
    for (const Case& c : cases) {
        // The list starts with kept to show that SplitAny appends to the list rather than clearing
        // it.
        Pieces list{"kept"};
        SplitAny(c.text, c.delimiters, list);
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(list, expected) << c.text;
    }
}

TEST(LooksLikeMail, NeedsMoreThanFourCharactersADotAndAnAt) {
    // a@b. has exactly four characters and fails on length alone. .x@yz passes with its dot before
    // the @.
    EXPECT_FALSE(LooksLikeMail(L"a@b."));
    EXPECT_TRUE(LooksLikeMail(L"a@b.cn"));
    EXPECT_TRUE(LooksLikeMail(L".x@yz"));
    EXPECT_FALSE(LooksLikeMail(L"someone.example.com"));
    EXPECT_FALSE(LooksLikeMail(L"someone@example"));
}

TEST(LowerAsciiAndIntToText, Basics) {
    // Only A to Z change; the non-ASCII letter stays as it is.
    EXPECT_EQ(LowerAscii(L"HTTP://Web.Example.COM/\u00c4"), L"http://web.example.com/\u00c4");
    // The most negative 32-bit value is written as an expression, and it prints without overflow.
    EXPECT_EQ(IntToText(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(IntToText(0), L"0");
}

TEST(PercentEncode, KeepsUnreservedBytesAndTheOnesAskedFor) {
    EXPECT_EQ(PercentEncode("aZ09-._~"), "aZ09-._~");
    // Bytes outside the unreserved set become uppercase %XX escapes, so the two UTF-8 bytes of the
    // u-umlaut become two escapes.
    EXPECT_EQ(PercentEncode("p&w=1 \xc3\xbc/"), "p%26w%3D1%20%C3%BC%2F");
    // The second argument lists extra characters kept as they are, here the slash.
    EXPECT_EQ(PercentEncode("/opt/my apps/", "/"), "/opt/my%20apps/");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(TextToLong, ReadsLeadingNumberLikeAtolWithThirtyTwoBits) {
    // Leading whitespace, including tab and newline, and a sign are accepted, and parsing stops at
    // the first non-digit, so 1.9 gives 1. Values out of range clamp to the 32-bit limits instead
    // of wrapping.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -42", -42},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
        {"1.9", 1},
        {"\t\n5", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToLong(std::string_view(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(TextToLong(std::wstring_view(L"  300 Mbps")), 300);
}

TEST(FormatText, PercentSTakesWideStringsAndHasNoLengthLimit) {
    EXPECT_EQ(FormatText(L"%s=%d", L"port", 1080), L"port=1080");
    EXPECT_EQ(FormatText(L"[%c]", L'\u4e2d'), L"[\u4e2d]");
    EXPECT_EQ(FormatText(L"%hs|%S", "narrow", "too"), L"narrow|too");
    // %% gives a literal percent sign, so the s after it is plain text.
    EXPECT_EQ(FormatText(L"%ls %5.1f %%s", L"wide", 2.25), L"wide   2.2 %s");
    EXPECT_EQ(FormatText(L"%-4s|", L"ab"), L"ab  |");

    // 100000 characters plus one non-ASCII character. The size is compared exactly, so any
    // truncation would show.
    std::wstring longText(100000, L'x');
    longText += L"\u6587";
    std::wstring formatted = FormatText(L"<%s>", longText.c_str());
    EXPECT_EQ(formatted.size(), longText.size() + 2);
    EXPECT_EQ(formatted, L"<" + longText + L">");
}

// A narrow argument is UTF-8 text whatever the locale: under the C locale the C library
// could not convert it and used to grow its buffer to a gigabyte before giving up.
TEST(FormatText, NarrowArgumentsAreUtf8InAnyLocale) {
    EXPECT_EQ(FormatText(L"<%hs>", "\xe4\xb8\xad"), L"<\u4e2d>");
    // An invalid UTF-8 byte becomes U+FFFD, while the rest of the argument is kept.
    EXPECT_EQ(FormatText(L"<%S|%hs>", "ascii", "bad\xff"), L"<ascii|bad\uFFFD>");
    EXPECT_EQ(FormatText(L"<%hc%C>", 'a', '\xe4'), L"<a\uFFFD>");  // a lone byte above 0x7F
}

}  // namespace
