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

// Only well-formed UTF-8 decodes to characters; every byte of anything else is one U+FFFD,
// so no decoded text holds a surrogate or a value above U+10FFFF.
TEST(Conversions, IllFormedUtf8BecomesReplacementCharactersOnly) {
    const std::wstring r(1, L'\uFFFD');
    const struct {
        const char* bytes;
        std::wstring text;
    } cases[] = {
        {"\xf4\xab\x90\x94", r + r + r + r},                  // would be 0x12B414
        {"\xf4\x90\x80\x80", r + r + r + r},                  // 0x110000
        {"\xf8\x88\x80\x80\x80", r + r + r + r + r},          // an old 5-byte form
        {"\xc0\xaf|\xe0\x80\xaf", r + r + L"|" + r + r + r},  // overlong forms of "/"
        {"\xed\xa0\x80", r + r + r},                          // a surrogate
        {"\x80x\xbf", r + L"x" + r},                          // stray continuation bytes
        {"\xe5\xb2x", r + r + L"x"},                          // a sequence cut short
        {"\xf4\x8f\xbf\xbf\xef\xbf\xbd\xc2\x80", L"\U0010FFFF\uFFFD\u0080"},  // edges
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << c.bytes;
    }
    // Every two-byte input decodes to valid characters.
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const char bytes[] = {static_cast<char>(first), static_cast<char>(second)};
            for (wchar_t c : Utf8ToWide(std::string_view(bytes, 2))) {
                ASSERT_TRUE(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) << first << " " << second;
            }
        }
    }
}

TEST(Conversions, CharactersWithoutAUtf8FormBecomeQuestionMarks) {
    std::wstring text = L"a";
    text.push_back(static_cast<wchar_t>(0x110000));
    text.push_back(static_cast<wchar_t>(0xDFFF));
    text += L"\U0010FFFF";
    EXPECT_EQ(WideToUtf8(text), "a??\xf4\x8f\xbf\xbf");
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
