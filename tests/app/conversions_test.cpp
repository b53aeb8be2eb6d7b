#include <gtest/gtest.h>

#include "app/strings.h"

namespace {

const std::wstring kChinese = L"\u5c9a\u821f\u52a0\u901f\u5668";  // five CJK characters
const std::string kChineseUtf8 = "\xe5\xb2\x9a\xe8\x88\x9f\xe5\x8a\xa0\xe9\x80\x9f\xe5\x99\xa8";

TEST(Conversions, Utf8RoundTripsAndEmptyStaysEmpty) {
    EXPECT_EQ(WideToUtf8(kChinese), kChineseUtf8);
    EXPECT_EQ(Utf8ToWide(kChineseUtf8), kChinese);
    EXPECT_EQ(Utf8ToWide("plain"), L"plain");
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(AnsiToWide(""), L"");
    EXPECT_EQ(WideToOem(L""), "");
    const std::wstring astral = L"\U0001F600 ok";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(astral)), astral);
}

TEST(Conversions, OemAndAnsiAreUtf8HereAndNeverTruncate) {
    // Three bytes per character: more than two bytes per character still converts in full.
    EXPECT_EQ(WideToOem(kChinese), kChineseUtf8);
    EXPECT_EQ(AnsiToWide(kChineseUtf8), kChinese);
}

TEST(Conversions, UnconvertibleInputBecomesReplacementCharacters) {
    // A lone surrogate has no UTF-8 form; invalid UTF-8 bytes have no wide form.
    std::wstring loneSurrogate = L"a";
    loneSurrogate.push_back(static_cast<wchar_t>(0xD800));
    loneSurrogate += L"b";
    EXPECT_EQ(WideToOem(loneSurrogate), "a?b");
    EXPECT_EQ(Utf8ToWide("a\xff\xfe"
                         "b"),
              L"a\uFFFD\uFFFDb");
    EXPECT_EQ(Utf8ToWide("end\xe5\xb2"), L"end\uFFFD\uFFFD");  // cut in the middle of a character
}

TEST(Conversions, AnsiToWideIntoBufferOnlyWhenItFits) {
    std::wstring buffer = L"old";
    EXPECT_FALSE(AnsiToWide("abcd", buffer, 4));  // four characters and the terminator need 5
    EXPECT_EQ(buffer, L"old");
    EXPECT_TRUE(AnsiToWide("abcd", buffer, 5));
    EXPECT_EQ(buffer, L"abcd");
}

TEST(Conversions, Utf8ToGbkConvertsForReal) {
    std::string text = "a" + kChineseUtf8.substr(0, 6);  // "a" and two characters
    Utf8ToGbk(text);
    EXPECT_EQ(text, "a\xe1\xb0\xd6\xdb");
    std::string empty;
    Utf8ToGbk(empty);
    EXPECT_EQ(empty, "");
}

}  // namespace
